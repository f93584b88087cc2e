#include "platform/dos_error.h"

#include <cerrno>

namespace quilltop {

// A disk quota used up stores no more than a full disk does.
int DosErrorOfSystemOwn(int err) { return err == EDQUOT ? kDosDiskWrite : 0; }

}  // namespace quilltop
