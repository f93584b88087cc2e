// The command line of the built program: the two questions it answers, and
// that anything else is refused before any file is touched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/nobody.h"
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
  // The snapshot comes last, after both files are written: taken earlier it would lack them, and
  // every later comparison would fail.
  void SetUp() override {
    WriteFile(dir_ / "Quilltop.cfg", ConfigText({"members.log", "Y", "newmem.ans", "Y", "newmem.asc", "Y",
                                                  "newmem.rip", "Y", "newmem.bbs", "DATE"}));
    WriteFile(dir_ / "members.log", "");
    before_ = Listing();
  }

  // Maps each name to the file's bytes, so comparing two listings shows a file that was added,
  // removed or changed. The map sorts by name, which makes the order the directory is read in
  // irrelevant.
  std::map<std::string, std::string> Listing() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      files[entry.path().filename().string()] = ReadFile(entry.path().string());
    }
    return files;
  }

  // Starts the program inside the configured board, so an argument wrongly taken for a run would
  // have files to work on and show up in the listing.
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
    // Stops the test here, because back() on an empty string is undefined.
    ASSERT_FALSE(r.out.empty()) << arg;
    EXPECT_EQ(r.out.back(), '\n') << arg;
    // Picks out -V by its second character and --version by its third. For -h, arg[2] is the
    // terminating NUL, still inside the string, so it falls to the help branch.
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
      {"-C"}, {"-C", ""}, {"--directory="}, {"-C", ".", "-C", "."}, {"--check", "--check"}, {"--check", "-h"},
      {"--log-encoding"}, {"--log-encoding=utf8"}, {"--log-encoding=CP437"}, {"--log-encoding", "cp437"},
      {"--log-encoding=cp437", "--check", "--log-encoding=cp437"},
      {"--strict", "--strict"}, {"-v", "--verbose"}, {"--verbose", "--verbose"}, {"-v", "-h"}, {"-vv"},
      {"--strict=yes"},
  };
  for (const std::vector<std::string>& args : lines) {
    std::string shown;
    // The quotes keep an empty argument visible: {"-C", ""} is shown as '-C' ''.
    for (const std::string& arg : args) shown += "'" + arg + "' ";
    ProgramResult r = Run(args);
    EXPECT_EQ(r.status, 64) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << ": " << r.err;
    // With exactly one newline counted above, a newline as the last byte means one whole line, and
    // a size over 1 rules out a blank one.
    EXPECT_TRUE(!r.err.empty() && r.err.back() == '\n' && r.err.size() > 1) << shown << ": " << r.err;
    EXPECT_EQ(Listing(), before_) << shown;
  }
}

// -C names the board's directory, as make -C does: the run works there
// whatever directory it was started in.
TEST_F(CommandLineTest, DirectoryOptionRunsInTheBoardsDirectory) {
  const std::vector<std::vector<std::string>> forms = {
      {"-C", dir_.path()}, {"-C" + dir_.path()}, {"--directory=" + dir_.path()}, {"--directory", dir_.path()}};
  for (const std::vector<std::string>& args : forms) {
    // A new empty directory for each form, so a count of zero entries afterwards proves that
    // nothing was written where the run started.
    TempDir elsewhere;
    ProgramOptions options;
    options.args = args;
    ProgramResult r = RunQuilltop(elsewhere.path(), options);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
    EXPECT_TRUE(testing::FileExists(dir_ / "Ans.dat")) << args[0];
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere.path()), {}), 0) << args[0];
    // Without this the next form would pass on the file this one left.
    std::filesystem::remove(dir_ / "Ans.dat");
  }
}

TEST_F(CommandLineTest, DirectoryThatCannotBeEnteredTouchesNothing) {
  struct Case {
    std::string directory;
    bool unprivileged;
    int status;
    std::string out;
    std::string reason;
  };
  // The first two cases share status 3 and the same message on standard output; only the reason on
  // standard error tells them apart.
  const Case cases[] = {
      {dir_ / "nosuch", false, 3, "Runtime error 003 at 0007:0090.\r\n", "No such file or directory"},
      {dir_ / "members.log", false, 3, "Runtime error 003 at 0007:0090.\r\n", "Not a directory"},
      {dir_ / "locked", true, 5, "Runtime error 005 at 0007:0090.\r\n", "Permission denied"},
  };
  ASSERT_EQ(::mkdir((dir_ / "locked").c_str(), 0700), 0);
  // Taken again because the new directory is now part of the listing.
  before_ = Listing();
  for (const Case& c : cases) {
    ProgramOptions options;
    options.args = {"-C", c.directory};
    testing::Nobody nobody;
    // Root may enter a directory whatever its mode, so the refusal can only be seen after giving
    // up root.
    if (c.unprivileged && ::geteuid() == 0) {
      options.binary = testing::ReachableQuilltopBinary();
      options.inChild = [nobody] {
        // Ends the child rather than running on as root; 122 matches no expected status, so the
        // case fails visibly.
        if (!nobody.Become()) _exit(122);
      };
    }
    ProgramResult r = RunQuilltop(dir_.path(), options);
    EXPECT_EQ(r.status, c.status) << c.directory;
    EXPECT_EQ(r.out, c.out) << c.directory;
    EXPECT_EQ(r.err, "quilltop: cannot enter " + c.directory + ": " + c.reason + "\n");
    EXPECT_EQ(Listing(), before_) << c.directory;
  }
}

}  // namespace
}  // namespace quilltop
