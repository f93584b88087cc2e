// Windows has no root that takes a board user's identity: a run has the
// rights of whoever started it (the sysop, a scheduled task's account), and
// the system's access lists decide what it may open. So a run uses the
// system as it is, with no rules for a run that stays root.
#include "platform/root_rules.h"

namespace quilltop {

SystemCalls& EnterBoardAsOwnerWhenRoot(SystemCalls& system, std::unique_ptr<SystemCalls>&,
                                       const std::string& directory) {
  EnterRunDirectory(system, directory);
  return system;
}

}  // namespace quilltop
