// Windows has no root that takes a board user's identity: a run has the
// rights of whoever started it (the sysop, a scheduled task's account), and
// the system's access lists decide what it may open. So the rules for a run
// that stays root have nothing to hold there, and the run never uses them.
#include "platform/root_rules.h"

namespace quilltop {

bool TakeDirectoryOwner(SystemCalls&) { return false; }
std::string UntrustedConfiguration(SystemCalls&, const FileStatus&) { return {}; }

int RootRules::Open(const char* path, int flags, mode_t mode) { return next_.Open(path, flags, mode); }
ssize_t RootRules::ReadLink(const char* path, char* buf, std::size_t size) { return next_.ReadLink(path, buf, size); }
int RootRules::OpenDirectoryToWrite(const char* path) { return next_.OpenDirectoryToWrite(path); }
std::string RootRules::TakeRefusal() { return {}; }

}  // namespace quilltop
