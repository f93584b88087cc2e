#include "platform/open_flags.h"

#include "platform/system_types.h"

namespace quilltop {

// No open waits on Windows: the flags are the purpose's alone.
int OpenFlags(OpenFor purpose) {
  switch (purpose) {
    case OpenFor::kRead: return O_RDONLY;
    case OpenFor::kCreate: return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenFor::kWrite: return O_WRONLY | O_CREAT;
    case OpenFor::kWriteExisting: return O_WRONLY;
  }
  return O_RDONLY;
}

}  // namespace quilltop
