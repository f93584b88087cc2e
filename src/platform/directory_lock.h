// One run at a time in a directory.
//
// A board's cron job and its events may start runs in the same directory at
// the same moment. The runs share the working files and Regs.dat, so two at
// once could leave a complete page holding the other run's lines. A run
// therefore holds an exclusive lock while it writes, and a second run waits
// for it before it writes anything.
//
// The lock is held on a file of its own in the directory, named by the
// caller, which only those who may write the directory may open: a lock that
// any user could take (a flock on the directory, or on a file that every
// user may read) would let a user who may not touch the board hold off its
// runs. It is a flock, or where the file system keeps none (some network
// ones) a write lock on the file's records; on Windows a LockFileEx.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/file_error.h"
#include "platform/system_calls.h"

namespace quilltop {

// "10 minutes", "1 minute", "30 seconds", "250 milliseconds".
std::string DurationWords(std::chrono::milliseconds duration);

// Takes the lock on `lockFile` (a name in the current directory), waiting silently for up to `limit` while another run holds
// it, and asking `stop` between looks whether to give up waiting. Returns
// the descriptor that holds the lock (the lock goes when it is closed, at
// the latest when the process ends); -1 where the file system keeps no lock
// of either kind, with `unheld` saying that runs here are not kept apart;
// nothing when `stop` said so. A run that is still held off when the wait is
// over is a FileError with DOS's lock violation (33); a lock file that cannot
// be opened or made is one with its own number, and one that is not a
// regular file is refused as access denied. Without `create`, only a lock
// file that is there and can be opened is locked, and -1 with `unheld` empty
// says that there is none: a board's first run makes it, once it has found
// the board sound, and every later run waits before it does anything else.
std::optional<int> LockCurrentDirectory(SystemCalls& sys, const char* lockFile, std::chrono::milliseconds limit,
                                        const std::function<bool()>& stop, std::string& unheld, bool create = true);

// The lock file, opened for writing, made where there is none yet (with
// `create`): write only (WriteOnlyMode), for its owner and, where they may
// write the directory, its group and every user, so that no user who
// cannot write it can open it to take a lock. A failure is thrown as FileError;
// without `create`, -1 where it cannot be opened.
int OpenLockTarget(SystemCalls& sys, const char* lockFile, bool create = true);

// What a run would meet at the lock file before its first write, looked at
// without making, opening or locking anything (for --check, which --strict
// runs while its run holds the lock): the failure that opening the lock file
// that is there, or making one where there is none, would meet; nothing
// where the run could open or make it.
std::optional<FileFailure> LockFileFailure(SystemCalls& sys, const char* lockFile);

}  // namespace quilltop
