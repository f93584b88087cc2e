#include "run/config_reader.h"

#include <cerrno>
#include <optional>

#include "platform/dos_error.h"
#include "platform/root_rules.h"
#include "platform/system_types.h"
#include "run/plain_words.h"

namespace quilltop {

std::optional<FileFailure> RefuseUntrustedConfig(SystemCalls& sys, TextReader& reader) {
  FileStatus st;
  if (reader.Status(st) != 0) {
    int err = errno;
    return FailureFromErrno(sys, err, FileRole::kConfig, FileOp::kOpen, reader.path());
  }
  std::string why = UntrustedConfiguration(sys, st);
  if (why.empty()) return std::nullopt;
  return FileFailure{kDosAccessDenied, EACCES, FileRole::kConfig, FileOp::kOpen, reader.path(), why};
}

RunConfig ReadConfig(SystemCalls& sys, Screens& screens) {
  screens.ShowProgress(4, "Reading quilltop.cfg");
  TextReader reader(sys, FileRole::kConfig, 4096);
  reader.ReadAsBoardText();  // written on Linux, Windows or DOS, the same ten values
  if (std::optional<FileFailure> failure = reader.Open(kConfigName)) {
    // What the rules for root refuse (another user's link, other hard links)
    // is refused as an untrusted file is, not shown as a missing one.
    if (IsRefusal(*failure)) throw FileError(*failure);
    screens.StopConfigMissing(PlainWords(*failure, sys.CurrentDirectory()));
  }
  if (std::optional<FileFailure> refusal = RefuseUntrustedConfig(sys, reader)) throw FileError(*refusal);
  RunConfig config = ParseConfig(reader);
  reader.Close();
  return config;
}

}  // namespace quilltop
