// Running the built quilltop program in a test: in a directory, with an
// optional standard input, capturing its standard output and error.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quilltop::testing {

struct ProgramResult {
  int status = -1;  // exit status when it exited
  int signal = 0;   // the signal that ended it, 0 when it exited
  std::string out;  // standard output
  std::string err;  // standard error
};

struct ProgramOptions {
  std::vector<std::string> args;  // after the program name
  std::string input;              // standard input
  // Where set, a file (relative to the run's directory) that is opened for
  // reading as the standard input instead.
  std::string inputFile;
  // Run in the child after fork, before exec (e.g. setrlimit, setuid).
  std::function<void()> inChild;
  // The program to run; empty: the built one.
  std::string binary;
  // Where set, the child calls it in place of running a program and exits
  // with what it returns: the program's entry with a fake system
  // (support/program_entry.h).
  std::function<int()> entry;
};

// The path of the built program (set by the build).
std::string QuilltopBinary();

// A copy of the built program that every user can reach and run, for the
// runs that drop to another user: the checkout may lie under a directory
// that only its owner may enter (root's home, a mktemp -d folder). Made
// once per test process, in a directory of its own that goes with it.
std::string ReachableQuilltopBinary();

// Runs quilltop in `dir` without a controlling terminal (a new session),
// as a board event or cron would.
ProgramResult RunQuilltop(const std::string& dir, const ProgramOptions& options = {});

// A fresh temporary directory, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A temporary directory that is the process's current directory while it
// lives, for pieces that work on names relative to it as a run does; the
// directory that was current before is current again afterwards.
class CurrentTempDir : public TempDir {
 public:
  CurrentTempDir();
  ~CurrentTempDir();

 private:
  std::filesystem::path home_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);  // throws when missing
bool FileExists(const std::string& path);

// The entries of a directory with the bytes of each regular file, anything
// else as "<not a regular file>", and a file the test may not read as "<not
// readable>" (the run's lock file is write-only, which none but root reads):
// to tell what a run wrote, made or lost.
std::map<std::string, std::string> DirectoryFiles(const std::string& dir);

// The dot files in a directory ("." and ".." aside): what a run may leave
// behind besides its own files, the temporary bulletins among them.
std::vector<std::string> DotFiles(const std::string& dir);

// A Quilltop.cfg of ten CR LF lines.
std::string ConfigText(const std::vector<std::string>& lines);

}  // namespace quilltop::testing
