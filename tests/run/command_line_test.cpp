// The command line of the built program: the two questions it answers, and
// that anything else is refused before any file is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::ConfigText;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunQuilltop;
using testing::TempDir;
using testing::WriteFile;

// A board that a run would write four bulletins and five working files in.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "Quilltop.cfg", ConfigText({"members.log", "Y", "newmem.ans", "Y", "newmem.asc", "Y",
                                                  "newmem.rip", "Y", "newmem.bbs", "DATE"}));
    WriteFile(dir_ / "members.log", "");
    before_ = Listing();
  }

  std::map<std::string, std::string> Listing() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      files[entry.path().filename().string()] = ReadFile(entry.path().string());
    }
    return files;
  }

  ProgramResult Run(std::vector<std::string> args) {
    ProgramOptions options;
    options.args = std::move(args);
    return RunQuilltop(dir_.path(), options);
  }

  TempDir dir_;
  std::map<std::string, std::string> before_;
};

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput) {
  for (const char* arg : {"-h", "--help", "-V", "--version"}) {
    ProgramResult r = Run({arg});
    EXPECT_EQ(r.status, 0) << arg;
    EXPECT_EQ(r.err, "") << arg;
    EXPECT_EQ(Listing(), before_) << arg;
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << arg;
    ASSERT_FALSE(r.out.empty()) << arg;
    EXPECT_EQ(r.out.back(), '\n') << arg;
    if (arg[1] == 'V' || arg[2] == 'v') {
      EXPECT_EQ(r.out, "quilltop 1.04\n") << arg;
    } else {
      EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
    }
  }
}

TEST_F(CommandLineTest, AnythingElseIsOneUsageLineAndStatus64) {
  const std::vector<std::vector<std::string>> lines = {
      {"-x"}, {"--helpx"}, {"help"}, {""}, {"--"}, {"-h", "-V"}, {"--version", "extra"}, {"Quilltop.cfg"},
  };
  for (const std::vector<std::string>& args : lines) {
    std::string shown = args[0] + (args.size() > 1 ? " " + args[1] : "");
    ProgramResult r = Run(args);
    EXPECT_EQ(r.status, 64) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << ": " << r.err;
    EXPECT_TRUE(!r.err.empty() && r.err.back() == '\n' && r.err.size() > 1) << shown << ": " << r.err;
    EXPECT_EQ(Listing(), before_) << shown;
  }
}

}  // namespace
}  // namespace quilltop
