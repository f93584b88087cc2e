#include "platform/dos_error.h"

namespace quilltop {

// Windows tells no failure that the shared table has no name for: each of
// its codes becomes an errno that the standard library names
// (windows/error_windows.cpp).
int DosErrorOfSystemOwn(int) { return 0; }

}  // namespace quilltop
