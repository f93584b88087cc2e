#include "platform/directory_lock.h"
#include "platform/system_types.h"

namespace quilltop {

// Windows locks byte ranges of files, not directories; every run of a board
// reads its Quilltop.cfg, so the lock is held on that file. Flock locks a
// byte far past its end, so that reading it is never held off
// (windows_system_calls.cpp).
int OpenLockTarget(SystemCalls& sys) { return sys.Open("Quilltop.cfg", O_RDONLY, 0); }

}  // namespace quilltop
