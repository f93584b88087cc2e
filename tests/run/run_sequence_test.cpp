// Which configuration lines select the ANSI bulletin, seen from outside: the
// collect stage that runs creates the working file Ans.dat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/member_block.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::ConfigText;
using testing::FileExists;
using testing::RunQuilltop;
using testing::TempDir;
using testing::WriteFile;

struct SelectCase {
  const char* flag;
  const char* mode;
  bool runs;
};

// Blanks after the listing are no part of it, as DOS and Windows give
// blanks at the end of a name no meaning.
TEST(RunSequenceTest, OnlyAYFlagAndAnExactListingModeRunTheStages) {
  const SelectCase cases[] = {
      {"Y", "DATE", true},   {"yes", "date", true}, {"y", "Both", true},   {"Y", "amount", true},
      {" Y", "DATE", false}, {"No", "DATE", false}, {"", "DATE", false},   {"Y", "DATE ", true},
      {"Y", "date\t", true}, {"Y", " DATE", false}, {"Y", "DATES", false}, {"Y", "", false},
  };
  for (const SelectCase& c : cases) {
    TempDir dir;
    WriteFile(dir / "Quilltop.cfg",
              ConfigText({"members.log", c.flag, "newmem.ans", "N", "", "N", "", "N", "", c.mode}));
    WriteFile(dir / "members.log", "");
    testing::ProgramResult r = RunQuilltop(dir.path());
    std::string name = std::string("flag '") + c.flag + "', mode '" + c.mode + "'";
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(FileExists(dir / "Ans.dat"), c.runs) << name;
  }
}

// A Quilltop.cfg written on Linux, with LF line ends, makes the same pages
// as its CR LF twin.
TEST(RunSequenceTest, LinuxLineEndsInTheConfigurationGiveTheSamePages) {
  const std::vector<std::string> lines = {"members.log", "Y",          "newmem.ans", "Y",          "newmem.asc",
                                          "Y",           "newmem.rip", "Y",          "newmem.bbs", "BOTH"};
  std::string lfOnly;
  for (const std::string& line : lines) lfOnly += line + "\n";
  std::vector<std::string> pages[2];
  for (int pass = 0; pass < 2; ++pass) {
    TempDir dir;
    WriteFile(dir / "Quilltop.cfg", pass == 0 ? ConfigText(lines) : lfOnly);
    WriteFile(dir / "members.log", testing::MemberBlock({.date = "02/19/93", .name = "Olga Hart", .amount = "$5"}));
    testing::ProgramResult r = RunQuilltop(dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* page : {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs"}) {
      pages[pass].push_back(testing::ReadFile(dir / page));
    }
  }
  EXPECT_EQ(pages[1], pages[0]);
}

}  // namespace
}  // namespace quilltop
