// What the POSIX side of the ending signals (ending_signals.h) adds: the
// signals themselves, and the terminal the handler resets.
#pragma once

#include <signal.h>

#include "system/file.h"

namespace quilltop {

// The signals the handler ends the process for.
sigset_t EndingSignalSet();

// The terminal that the handler gives its default rendition back; no file
// for none. Withdrawn before the terminal is closed, so that the handler
// never writes to a descriptor number that a file may have taken over.
void SetSignalTerminal(const File& terminal);

}  // namespace quilltop
