// A run under an address-space limit (ulimit -v) ends with 0 or with 203,
// never by a signal or an abort, and leaves every page the earlier one or a
// complete new one and no temporary page: as root in a board of root's, and
// as the board's user. The test tries a coarse sample of limits; the sweep
// of every limit in steps of 4 KiB is scripts/memory-sweep.sh, which CI runs.
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/member_block.h"
#include "support/nobody.h"
#include "support/program_run.h"

// A build under AddressSanitizer reserves far more address space than these
// limits leave; its program cannot even start under them.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLTOP_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLTOP_ADDRESS_SANITIZER 1
#endif
#endif

namespace quilltop {
namespace {

using testing::ConfigText;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const std::array<std::string, 4> kPages = {"NEWMEM.ANS", "NEWMEM.ASC", "NEWMEM.RIP", "NEWMEM.BBS"};

std::string Earlier(const std::string& page) { return "the earlier " + page + "\r\n"; }

// The limits tried, in KiB: closely where the program first gets far enough
// to open files, more loosely above.
std::vector<long> Limits() {
  std::vector<long> limits;
  for (long kib = 5 * 1024; kib < 8 * 1024; kib += 16) limits.push_back(kib);
  for (long kib = 8 * 1024; kib <= 16 * 1024; kib += 512) limits.push_back(kib);
  return limits;
}

struct LimitCase {
  const char* name;
  bool asBoardUser;
  // With `-C DIR`, as cron lines give it, --check, or --strict, whose look
  // at the board comes before the run: the command line is read under the
  // limit too.
  std::vector<std::string> args;
  // The member log's name on disk, which Quilltop.cfg names MEMBERS.LOG: in
  // another case, it is found by listing the directory.
  std::string logOnDisk = "MEMBERS.LOG";
};

std::ostream& operator<<(std::ostream& os, const LimitCase& c) { return os << c.name; }

class AddressSpaceLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(AddressSpaceLimit, EndsWith203OrCompletesAndNeverTearsAPage) {
#ifdef QUILLTOP_ADDRESS_SANITIZER
  GTEST_SKIP() << "built under AddressSanitizer";
#endif
  const bool asBoardUser = GetParam().asBoardUser;
  if (asBoardUser && geteuid() != 0) GTEST_SKIP() << "needs root, to be the board's user";
  testing::Nobody user;
  TempDir board;
  std::string log;
  for (const char* name : {"Olga Hart", "Doug Smith", "Ann Lee"}) {
    testing::AppendMemberBlock(log, {.date = "02/19/93", .name = name, .amount = "$5.00"});
  }
  WriteFile(board / GetParam().logOnDisk, log);
  WriteFile(board / "Quilltop.cfg",
            ConfigText({"MEMBERS.LOG", "Y", kPages[0], "Y", kPages[1], "Y", kPages[2], "Y", kPages[3], "BOTH"}));
  int runs = 0;
  for (long kib : Limits()) {
    for (const std::string& page : kPages) WriteFile(board / page, Earlier(page));
    if (asBoardUser) {
      for (const auto& entry : std::filesystem::directory_iterator(board.path())) {
        ASSERT_EQ(chown(entry.path().c_str(), user.uid, user.gid), 0);
      }
      ASSERT_EQ(chown(board.path().c_str(), user.uid, user.gid), 0);
    }
    testing::ProgramOptions options;
    if (asBoardUser) options.binary = testing::ReachableQuilltopBinary();
    for (const std::string& arg : GetParam().args) options.args.push_back(arg == "DIR" ? board.path() : arg);
    options.inChild = [kib, asBoardUser, user] {
      if (asBoardUser && !user.Become()) _exit(122);
      rlimit limit{static_cast<rlim_t>(kib) * 1024, static_cast<rlim_t>(kib) * 1024};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(121);
    };
    testing::ProgramResult r = testing::RunQuilltop(board.path(), options);
    if (r.status == 127) continue;  // the limit leaves no room to start the program at all
    ++runs;
    const std::string what = "ulimit -v " + std::to_string(kib);
    EXPECT_EQ(r.signal, 0) << what << ": " << r.err;
    EXPECT_TRUE(r.status == 0 || r.status == 203) << what << ": status " << r.status << ": " << r.err;
    for (const std::string& page : kPages) {
      const std::string bytes = ReadFile(board / page);
      if (bytes != Earlier(page)) {
        EXPECT_NE(bytes.find("Ann Lee"), std::string::npos) << what << ": " << page;
      }
    }
    EXPECT_EQ(testing::DotFiles(board.path()), std::vector<std::string>{}) << what;
  }
  EXPECT_GT(runs, 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, AddressSpaceLimit,
                         ::testing::Values(LimitCase{"AsRoot", false, {}}, LimitCase{"AsTheBoardsUser", true, {}},
                                           LimitCase{"WithTheDirectoryGiven", false, {"-C", "DIR"}},
                                           LimitCase{"Check", false, {"--check"}},
                                           LimitCase{"Strict", false, {"--strict"}},
                                           LimitCase{"ALogNamedInAnotherCase", false, {}, "members.log"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilltop
