// A failed file operation on its way up to the run-time error exit.
#pragma once

#include <stdexcept>
#include <string>

#include "system/dos_error.h"
#include "system/file_facts.h"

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
  FileFailure(int code, SystemFailure why, FileRole role, FileOp op, std::string path, std::string reason = {},
              std::string words = {})
      : code(code),
        why(std::move(why)),
        role(role),
        op(op),
        path(std::move(path)),
        reason(std::move(reason)),
        words(std::move(words)) {}

  int code = 0;       // DOS error number, the run's exit status
  SystemFailure why;  // the system's failure behind it, for the plain-words line
  FileRole role = FileRole::kBulletin;
  FileOp op = FileOp::kOpen;
  std::string path;  // as resolved on disk
  // Where the system's message for `why` would not say why: the reason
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

// The FileFailure of a failed request: its DOS number for the operation (or
// `code` where the caller knows better), with the refusal's reason where the
// rules for root refused it, and only there: a reason goes with access
// denied alone.
FileFailure Failure(const SystemFailure& why, FileRole role, FileOp op, std::string path, int code = 0);
// The same with a reason of the caller's own in place of the refusal's:
// for a failure the program finds itself.
FileFailure FailureOf(const SystemFailure& why, FileRole role, FileOp op, std::string path, int code = 0,
                      std::string reason = {});
// Access denied for a reason of the program's own (`reason`), or with the
// whole plain-words line given (`words`).
FileFailure Refusal(FileRole role, FileOp op, std::string path, std::string reason, std::string words = {});

class FileError : public std::runtime_error {
 public:
  explicit FileError(FileFailure failure) : std::runtime_error("file operation failed"), failure_(std::move(failure)) {}
  const FileFailure& failure() const { return failure_; }

 private:
  FileFailure failure_;
};

}  // namespace quilltop
