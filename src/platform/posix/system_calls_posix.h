// The calls that only the POSIX side makes: the flags of an open file; the
// reading of a symbolic link, which its own file facts use to follow a
// page's links (posix/file_facts_posix.cpp) and its rules for root to walk
// a path (posix/root_rules_posix.h); the process's file mode creation mask,
// which a new file's mode is less (posix/file_status_posix.cpp); and the
// group a page root replaces keeps (KeepGroupOf, file_facts.h). Windows
// reads no link and keeps no such flags, mask or group, so the shared
// SystemCalls names none of them.
//
// Unlike PosixIdentity and PosixLocks, which stand beside the seam, they
// extend SystemCalls, for a caller must reach them through the one system
// it holds: the rules for root refuse another user's link in ReadLink, and
// a test's fake stages a file's flags, so that the POSIX calls made on a
// SystemCalls must be that system's own, not the process's. PosixCallsOf
// finds them there.
#pragma once

#include <cstddef>
#include <string>

#include "platform/system_calls.h"
#include "platform/system_calls_decorator.h"

namespace quilltop {

// The symbolic links a path may pass through before the system gives up on
// it with ELOOP, as Linux counts them: the limit of every walk that follows
// links by hand.
inline constexpr int kMaxLinkHops = 40;

// Each call does what its POSIX namesake (fcntl, readlink, readlinkat,
// umask, fchown) does and fails as the calls of SystemCalls do; ReadLink's
// `refusal` is as theirs.
class PosixSystemCalls : public SystemCalls {
 public:
  // fcntl with an int argument (F_GETFL, F_SETFL).
  virtual int Fcntl(int fd, int cmd, int arg) = 0;
  virtual ssize_t ReadLink(const char* path, char* buf, std::size_t size, std::string* refusal) = 0;
  virtual ssize_t ReadLinkAt(int dirFd, const char* name, char* buf, std::size_t size) = 0;
  virtual mode_t CreationMask() = 0;  // the process's file mode creation mask, left as it is
  // Gives the open file `fd` the group of the file looked at as
  // `existing` (KeepGroupOf, file_facts.h).
  virtual int KeepGroup(int fd, const struct stat& existing) = 0;
};

// The POSIX calls of `sys`: its own where it is a PosixSystemCalls, else
// those of the system it decorates, for a decorator of the shared calls
// alone (SystemCallsDecorator) cannot change them and passes them on as it
// would any call it leaves alone. Every system on the POSIX side stands on
// the real one, which is a PosixSystemCalls; one that does not is a fault
// of the program's, thrown as std::logic_error.
PosixSystemCalls& PosixCallsOf(SystemCalls& sys);

// A decorator on the POSIX side: every call, the shared ones and the POSIX
// ones, goes on to the system decorated, so that the decorator overrides
// only the calls it changes.
class PosixSystemCallsDecorator : public SystemCallsForwarding<PosixSystemCalls> {
 public:
  explicit PosixSystemCallsDecorator(SystemCalls& next)
      : SystemCallsForwarding(next), nextPosix_(PosixCallsOf(next)) {}

  int Fcntl(int fd, int cmd, int arg) override { return nextPosix_.Fcntl(fd, cmd, arg); }
  ssize_t ReadLink(const char* path, char* buf, std::size_t size, std::string* refusal) override {
    return nextPosix_.ReadLink(path, buf, size, refusal);
  }
  ssize_t ReadLinkAt(int dirFd, const char* name, char* buf, std::size_t size) override {
    return nextPosix_.ReadLinkAt(dirFd, name, buf, size);
  }
  mode_t CreationMask() override { return nextPosix_.CreationMask(); }
  int KeepGroup(int fd, const struct stat& existing) override { return nextPosix_.KeepGroup(fd, existing); }

 protected:
  PosixSystemCalls& nextPosix_;  // next_'s POSIX calls
};

}  // namespace quilltop
