// One run at a time in a directory.
//
// A board's cron job and its events may start runs in the same directory at
// the same moment. The runs share the working files and Regs.dat, so two at
// once could leave a complete page holding the other run's lines. A run
// therefore holds an exclusive lock from its start to its end, and a second
// run waits for it before it draws or opens anything else. On Linux the lock
// is a flock on the current directory; Windows locks no directory, so there
// it is a LockFileEx on Quilltop.cfg in it (directory_lock_windows.cpp).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/system_calls.h"

namespace quilltop {

// "10 minutes", "1 minute", "30 seconds", "250 milliseconds".
std::string DurationWords(std::chrono::milliseconds duration);

// Takes the lock, waiting silently for up to `limit` while another run holds
// it, and asking `stop` between looks whether to give up waiting. Returns
// the descriptor that holds the lock (the lock goes when it is closed, at
// the latest when the process ends), -1 where there is nothing to hold it
// on (see OpenLockTarget); nothing when `stop` said so. Where the file
// system keeps no locks (some network file systems), the run goes on
// without one. A run that is still held off when the wait is over is a
// FileError with DOS's lock violation (33), as is a directory that cannot
// be opened, with its own number.
std::optional<int> LockCurrentDirectory(SystemCalls& sys, std::chrono::milliseconds limit,
                                        const std::function<bool()>& stop);

// What the lock is taken on, opened: the current directory on Linux (a
// failure thrown as FileError); Quilltop.cfg on Windows, -1 when it cannot be
// opened, for then the run stops at its configuration before it makes any
// file.
int OpenLockTarget(SystemCalls& sys);

}  // namespace quilltop
