// The standard streams as a caller left them. A caller that closed one
// (`>&-`, a daemon's descriptors) leaves its number free, and the first file
// the run opens would take it: the lock file as descriptor 1 would receive
// the pages meant for standard output. The POSIX entry therefore gives each
// closed one back before the run opens anything. (On Windows a
// standard stream is the handle the process was given for it, which no
// file the run opens takes over.)
#pragma once

namespace quilltop {

// Opens each of standard input, output and error that is closed on the null
// device, read and write: input reads as empty, output goes nowhere. Where
// the null device cannot be opened (a bare chroot), the root directory holds
// the number instead, through which every read and write fails as on a
// closed stream.
void OpenClosedStandardStreams();

}  // namespace quilltop
