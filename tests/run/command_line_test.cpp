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
  // The snapshot comes last, so before_ holds just the configuration and an empty member log.
  // Whatever a run then adds, removes or rewrites makes a later Listing() differ from it.
  void SetUp() override {
    WriteFile(dir_ / "Quilltop.cfg", ConfigText({"members.log", "Y", "newmem.ans", "Y", "newmem.asc", "Y", "newmem.rip",
                                                 "Y", "newmem.bbs", "DATE"}));
    WriteFile(dir_ / "members.log", "");
    before_ = Listing();
  }

  // Maps each entry's name to its full contents, so comparing two maps shows a new, missing or
  // changed file. The iterator does not descend, so what lies inside a subdirectory is not seen.
  std::map<std::string, std::string> Listing() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      files[entry.path().filename().string()] = ReadFile(entry.path().string());
    }
    return files;
  }

  // Starts the program in the board's own directory, where a configuration is ready: an argument
  // wrongly accepted would leave files that Listing() shows.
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
    // These texts end their lines in a bare LF, whereas the run-time error messages expected
    // further down end in CR LF.
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << arg;
    // Fatal, because back() on an empty string is undefined.
    ASSERT_FALSE(r.out.empty()) << arg;
    EXPECT_EQ(r.out.back(), '\n') << arg;
    // Index 1 picks out -V and index 2 picks out --version. For "-h", index 2 is the terminating
    // NUL, so the read stays inside the string.
    if (arg[1] == 'V' || arg[2] == 'v') {
      EXPECT_EQ(r.out, "quilltop 1.04\n") << arg;
    } else {
      EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
    }
  }
}

// Each refused line says which argument and why, then the usage line.
TEST_F(CommandLineTest, AnythingElseIsOneUsageLineAndStatus64) {
  const std::string usage =
      "usage: quilltop [-C DIR] [--check] [--log-encoding=cp437] [--strict] [-v] | --help | --version\n";
  struct Case {
    std::vector<std::string> args;
    std::string words;
  };
  // The words name the option as it was typed: -v then --verbose gives "--verbose repeats -v", but
  // --verbose twice gives "is given twice". In the last case the escape byte comes back as '?'
  // while the printable "[2J" stays.
  const Case cases[] = {
      {{"-x"}, "unknown option -x"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--helpx"}, "unknown option --helpx"},
      {{"help"}, "unknown argument help"},
      {{""}, "unknown argument '' (an empty one)"},
      {{"--"}, "unknown option --"},
      {{"-h", "-V"}, "-h is given alone, with no other argument"},
      {{"--version", "extra"}, "--version is given alone, with no other argument"},
      {{"Quilltop.cfg"}, "unknown argument Quilltop.cfg"},
      {{"-C"}, "-C needs a directory"},
      {{"-C", ""}, "-C needs a directory"},
      {{"--directory"}, "--directory needs a directory"},
      {{"--directory="}, "--directory needs a directory"},
      {{"-C", ".", "-C", "."}, "-C is given twice"},
      {{"-C", ".", "--directory=."}, "--directory repeats -C"},
      {{"--check", "--check"}, "--check is given twice"},
      {{"--check", "-h"}, "-h is given alone, with no other argument"},
      {{"--log-encoding"}, "--log-encoding takes cp437"},
      {{"--log-encoding=utf8"}, "--log-encoding takes cp437"},
      {{"--log-encoding=CP437"}, "--log-encoding takes cp437"},
      {{"--log-encoding", "cp437"}, "--log-encoding takes cp437"},
      {{"--log-encoding=cp437", "--check", "--log-encoding=cp437"}, "--log-encoding=cp437 is given twice"},
      {{"--strict", "--strict"}, "--strict is given twice"},
      {{"-v", "--verbose"}, "--verbose repeats -v"},
      {{"--verbose", "--verbose"}, "--verbose is given twice"},
      {{"-v", "-h"}, "-h is given alone, with no other argument"},
      {{"-vv"}, "unknown option -vv"},
      {{"--strict=yes"}, "--strict takes no value"},
      {{"--bad\x1b[2J"}, "unknown option --bad?[2J"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The quotes keep an empty argument visible in a failure message: {"-C", ""} is shown as '-C'
    // ''.
    for (const std::string& arg : c.args) shown += "'" + arg + "' ";
    ProgramResult r = Run(c.args);
    EXPECT_EQ(r.status, 64) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(r.err, "quilltop: " + c.words + "\n" + usage) << shown;
    EXPECT_EQ(Listing(), before_) << shown;
  }
}

// -C names the board's directory, as make -C does: the run works there
// whatever directory it was started in.
TEST_F(CommandLineTest, DirectoryOptionRunsInTheBoardsDirectory) {
  // Both spellings, each with the directory joined to the option and as an argument of its own.
  const std::vector<std::vector<std::string>> forms = {{"-C", dir_.path()},
                                                       {"-C" + dir_.path()},
                                                       {"--directory=" + dir_.path()},
                                                       {"--directory", dir_.path()}};
  for (const std::vector<std::string>& args : forms) {
    // A new empty directory for each form, so a single entry in it afterwards means the run worked
    // where it was started.
    TempDir elsewhere;
    ProgramOptions options;
    options.args = args;
    ProgramResult r = RunQuilltop(elsewhere.path(), options);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
    EXPECT_TRUE(testing::FileExists(dir_ / "Ans.dat")) << args[0];
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere.path()), {}), 0) << args[0];
    // Without this, the file left by the first form would satisfy the check for the later ones.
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
  // The number in the run-time error is the exit status padded to three digits, as 3 gives 003.
  const Case cases[] = {
      {dir_ / "nosuch", false, 3, "Runtime error 003 at 0007:0090.\r\n", "No such file or directory"},
      {dir_ / "members.log", false, 3, "Runtime error 003 at 0007:0090.\r\n", "Not a directory"},
      {dir_ / "locked", true, 5, "Runtime error 005 at 0007:0090.\r\n", "Permission denied"},
  };
  ASSERT_EQ(::mkdir((dir_ / "locked").c_str(), 0700), 0);
  // The new directory is an entry too, so the snapshot from SetUp() would no longer match.
  before_ = Listing();
  for (const Case& c : cases) {
    ProgramOptions options;
    options.args = {"-C", c.directory};
    testing::Nobody nobody;
    // Root passes the mode check on a 0700 directory, so the child must give up root before
    // permission can be denied.
    if (c.unprivileged && ::geteuid() == 0) {
      options.binary = testing::ReachableQuilltopBinary();
      options.inChild = [nobody] {
        // Status 122 matches no case, so a failed change of user fails the test instead of passing
        // as a refusal.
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
