#include "platform/file_error.h"

#include <system_error>

namespace quilltop {

FileFailure Failure(const SystemFailure& why, FileRole role, FileOp op, std::string path, int code) {
  return FailureOf(why, role, op, std::move(path), code,
                   static_cast<std::errc>(why.number) == std::errc::permission_denied ? why.refusal : std::string());
}

FileFailure FailureOf(const SystemFailure& why, FileRole role, FileOp op, std::string path, int code,
                      std::string reason) {
  return FileFailure(code != 0 ? code : DosErrorFromErrno(why.number, op), why.number, role, op, std::move(path),
                     std::move(reason));
}

FileFailure Refusal(FileRole role, FileOp op, std::string path, std::string reason, std::string words) {
  return FileFailure(kDosAccessDenied, static_cast<int>(std::errc::permission_denied), role, op, std::move(path),
                     std::move(reason), std::move(words));
}

}  // namespace quilltop
