// Files and failures in the POSIX side's own terms: a File's descriptor,
// and the failure an errno value stands for. For the POSIX side's pieces
// (the seam, the console, the rules for root) and the POSIX tests, which
// hand pipes and descriptors of their own to the shared pieces.
#pragma once

#include "system/file.h"
#include "system/system_failure.h"

namespace quilltop {

// The descriptor inside an open file; -1 where it holds none.
inline int DescriptorOf(const File& file) { return file.IsOpen() ? file.Handle().descriptor : -1; }

// A descriptor opened elsewhere, as a File that the real system closes
// when it goes; no file for a negative one (an open that failed).
File OwnedDescriptor(int fd);
// A descriptor that another keeps open, as a File that never closes it.
inline File BorrowedDescriptor(int fd) { return File::Borrowed(FileHandle{fd}); }

// The failure that the errno value `number` tells, with its kind in the
// program's words.
SystemFailure FailureOfErrno(int number);
// The failure a POSIX call just reported in errno.
SystemFailure LastErrnoFailure();

}  // namespace quilltop
