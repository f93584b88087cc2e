// A failed file operation on its way up to the run-time error exit.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/dos_error.h"

namespace quilltop {

// Which of the program's files an operation was on. Together with the
// operation it names the place of the failure in the run-time error message.
enum class FileRole {
  kConfig,       // Quilltop.cfg
  kMemberLog,    // the member log at logPath
  kWorkingFile,  // Ans.dat, Asc.dat, Rip.dat, Wc.dat
  kRegs,         // Regs.dat
  kBulletin,     // a bulletin at its path
  kReversal,     // a working file read backwards into Regs.dat
  kDirectory,    // the current directory: its owner and its lock
};

struct FileFailure {
  FileFailure() = default;
  FileFailure(int code, int sysErrno, FileRole role, FileOp op, std::string path, std::string reason = {},
              std::string words = {})
      : code(code), sysErrno(sysErrno), role(role), op(op), path(std::move(path)), reason(std::move(reason)),
        words(std::move(words)) {}

  int code = 0;       // DOS error number, the run's exit status
  int sysErrno = 0;   // the system's errno behind it, for the plain-words line
  FileRole role = FileRole::kBulletin;
  FileOp op = FileOp::kOpen;
  std::string path;   // as resolved on disk
  // Where the system's message for sysErrno would not say why: the reason
  // that stands in its place, or the whole plain-words line.
  std::string reason;
  std::string words;
};

// Whether a failure is a refusal that says why (a rule for root, a file that
// must be a regular file), rather than the system's own failure: access
// denied with a reason.
inline bool IsRefusal(const FileFailure& failure) {
  return failure.code == kDosAccessDenied && !failure.reason.empty();
}

class FileError : public std::runtime_error {
 public:
  explicit FileError(FileFailure failure)
      : std::runtime_error("file operation failed"), failure_(std::move(failure)) {}
  const FileFailure& failure() const { return failure_; }

 private:
  FileFailure failure_;
};

}  // namespace quilltop
