/*
 * Turns the system's answers on entering a directory and on trusting an open configuration file
 * into FileFailure values, the first thrown, the second returned.
 */
#include "platform/root_rules.h"

#include "platform/text_file.h"
#include "system/file_facts.h"

namespace quilltop {

void EnterRunDirectory(SystemCalls& sys, const std::string& path) {
  if (path.empty()) return;
  if (SystemFailure entered = sys.ChangeDirectory(path)) {
    throw FileError(Failure(entered, FileRole::kDirectory, FileOp::kEnter, path));
  }
}

std::optional<FileFailure> RefuseUntrustedConfiguration(SystemCalls& sys, TextReader& reader, const std::string& name) {
  FileStatus st;
  // The status comes from the open file, not from a new look at its name, so the verdict concerns
  // the file the reader holds.
  if (SystemFailure unseen = sys.OpenFileStatus(reader.file(), st)) {
    return Failure(unseen, FileRole::kConfig, FileOp::kOpen, reader.path());
  }
  std::string why = sys.UntrustedToActOn(st, name);
  if (why.empty()) return std::nullopt;
  return Refusal(FileRole::kConfig, FileOp::kOpen, reader.path(), std::move(why));
}

}  // namespace quilltop
