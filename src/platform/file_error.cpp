#include "platform/file_error.h"

namespace quilltop {

// A reason is the rules for root's, given with the refusal they made
// (SystemFailure::Refused), which is access denied; a failure of any other
// kind says nothing of theirs.
FileFailure Failure(const SystemFailure& why, FileRole role, FileOp op, std::string path, int code) {
  return FailureOf(why, role, op, std::move(path), code, why.IsDenied() ? why.refusal : std::string());
}

FileFailure FailureOf(const SystemFailure& why, FileRole role, FileOp op, std::string path, int code,
                      std::string reason) {
  return FileFailure(code != 0 ? code : DosErrorOf(why, op), why, role, op, std::move(path), std::move(reason));
}

FileFailure Refusal(FileRole role, FileOp op, std::string path, std::string reason, std::string words) {
  return FileFailure(kDosAccessDenied, SystemFailure::AccessDenied(), role, op, std::move(path), std::move(reason),
                     std::move(words));
}

}  // namespace quilltop
