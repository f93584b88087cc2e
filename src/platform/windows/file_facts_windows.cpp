// The requests of file_facts.h that each system answers in its own way:
// Windows'.
#include "platform/file_facts.h"

#include "platform/file_status.h"
#include "platform/system_types.h"

namespace quilltop {

// Who else may read a Windows file is its access list's to say, which a new
// file takes from its directory: there is no group to give it.
SystemFailure KeepGroupOf(SystemCalls&, int, const FileStatus&) { return {}; }

// An open on Windows never waits (open_flags_windows.cpp), so there is
// nothing to let wait again.
SystemFailure BlockFromNowOn(SystemCalls&, int) { return {}; }

// Windows makes no file without a name: the caller makes one under a
// temporary name and deletes it at once, which the open handle outlives
// (every handle here shares deletion).
int OpenUnnamedScratch(SystemCalls&, const std::string&) { return -1; }

// No run stays root on Windows, whose runs keep the rights of whoever
// started them (root_rules_windows.cpp): a configuration file is refused
// by no rule of its owner's.
std::optional<FileFailure> RefuseUntrustedConfiguration(SystemCalls&, TextReader&, const std::string&) {
  return std::nullopt;
}

// A link is never followed by hand on Windows, whose side has no call that
// reads one: a path that ends in one (a symbolic link, a junction) cannot
// be followed here, and any other is its own file.
std::string FollowLinks(SystemCalls& sys, std::string path, std::string*) {
  FileStatus st;
  if (sys.NameStatus(path.c_str(), &st) != 0 || !IsLink(st)) return path;
  return {};
}

}  // namespace quilltop
