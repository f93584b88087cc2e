// The modes of the files a whole run leaves: what it makes follows the umask
// as any program's files do (working files, Regs.dat and new bulletins
// alike), and a bulletin it replaces keeps the mode it had. Run as root in a
// board of root's (the rules for root make the files) and as an ordinary
// user in a board of that user's.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/member_block.h"
#include "support/nobody.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::ConfigText;
using testing::TempDir;
using testing::WriteFile;

struct ModeCase {
  const char* name;
  mode_t umask;
  bool asNobody;  // else as the tests run: root, where CI runs them
  mode_t made;    // the mode of every file the run makes
};

std::ostream& operator<<(std::ostream& os, const ModeCase& c) { return os << c.name; }

class FileModes : public ::testing::TestWithParam<ModeCase> {};

constexpr mode_t kReplacedMode = 0604;  // the earlier ASCII bulletin's, which no umask gives

TEST_P(FileModes, FollowTheUmaskAndAReplacedBulletinKeepsItsMode) {
  const ModeCase& c = GetParam();
  testing::Nobody nobody;
  if (c.asNobody && geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
  TempDir dir;
  WriteFile(dir / "MEMBERS.LOG", testing::MemberBlock({.date = "02/19/93", .name = "Ann Lee", .amount = "$5.00"}));
  WriteFile(dir / "Quilltop.cfg", ConfigText({"MEMBERS.LOG", "Y", "NEWMEM.ANS", "Y", "NEWMEM.ASC", "Y", "NEWMEM.RIP",
                                              "Y", "NEWMEM.BBS", "DATE"}));
  WriteFile(dir / "NEWMEM.ASC", "the earlier page\r\n");
  ASSERT_EQ(chmod((dir / "NEWMEM.ASC").c_str(), kReplacedMode), 0);
  testing::ProgramOptions options;
  if (c.asNobody) {
    for (const char* name : {".", "MEMBERS.LOG", "Quilltop.cfg", "NEWMEM.ASC"}) {
      ASSERT_EQ(chown((dir / name).c_str(), nobody.uid, nobody.gid), 0) << name;
    }
    options.binary = testing::ReachableQuilltopBinary();
  }
  options.inChild = [&c, nobody] {
    umask(c.umask);
    if (c.asNobody && !nobody.Become()) _exit(122);
  };

  testing::ProgramResult result = testing::RunQuilltop(dir.path(), options);

  ASSERT_EQ(result.status, 0) << result.out << result.err;
  for (const char* name :
       {"Ans.dat", "Asc.dat", "Rip.dat", "Wc.dat", "Regs.dat", "NEWMEM.ANS", "NEWMEM.RIP", "NEWMEM.BBS"}) {
    struct stat st;
    ASSERT_EQ(stat((dir / name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 07777, c.made) << name;
  }
  struct stat replaced;
  ASSERT_EQ(stat((dir / "NEWMEM.ASC").c_str(), &replaced), 0);
  EXPECT_EQ(replaced.st_mode & 07777, kReplacedMode);
  EXPECT_NE(testing::ReadFile(dir / "NEWMEM.ASC").find("Ann Lee"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileModes,
                         ::testing::Values(ModeCase{"Umask022", 022, false, 0644},
                                           ModeCase{"Umask077", 077, false, 0600},
                                           ModeCase{"Umask022AsAnOrdinaryUser", 022, true, 0644},
                                           ModeCase{"Umask077AsAnOrdinaryUser", 077, true, 0600}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilltop
