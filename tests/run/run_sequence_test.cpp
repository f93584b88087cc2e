// Which configuration lines select the ANSI bulletin, seen from outside: the
// collect stage that runs creates the working file Ans.dat.
#include <gtest/gtest.h>

#include <string>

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

TEST(RunSequenceTest, OnlyAYFlagAndAnExactListingModeRunTheStages) {
  const SelectCase cases[] = {
      {"Y", "DATE", true},   {"yes", "date", true},   {"y", "Both", true},  {"Y", "amount", true},
      {" Y", "DATE", false}, {"No", "DATE", false},   {"", "DATE", false},  {"Y", "DATE ", false},
      {"Y", " DATE", false}, {"Y", "DATES", false},   {"Y", "", false},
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

}  // namespace
}  // namespace quilltop
