// The POSIX side's failures (system_failure.h, posix/file_posix.h): each
// errno value told as the kind it means, its words the C library's, and a
// descriptor made a File.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "system/posix/file_posix.h"
#include "system/system_calls.h"

namespace quilltop {
namespace {

struct ErrnoKind {
  int number;
  FailureKind kind;
};

// Each errno value the program tells apart, and its kind. Where a kind has
// more than one, the first is the one the program gives a failure of that
// kind that it finds itself (SystemFailure::Of). Linux gives EAGAIN and
// EWOULDBLOCK, ENOTSUP and EOPNOTSUPP one number each; other systems may
// not.
constexpr ErrnoKind kKinds[] = {
    {ENOENT, FailureKind::kNotFound},
    {ENOTDIR, FailureKind::kNotADirectory},
    {ENAMETOOLONG, FailureKind::kNameTooLong},
    {ELOOP, FailureKind::kLinkNotFollowed},
    {EMFILE, FailureKind::kTooManyOpen},
    {ENFILE, FailureKind::kTooManyOpen},
    {EACCES, FailureKind::kDenied},
    {EPERM, FailureKind::kDenied},
    {EISDIR, FailureKind::kIsADirectory},
    {EROFS, FailureKind::kReadOnly},
    {ETXTBSY, FailureKind::kBusy},
    {EBUSY, FailureKind::kBusy},
    {EEXIST, FailureKind::kExists},
    {EBADF, FailureKind::kBadHandle},
    {ENOMEM, FailureKind::kNoMemory},
    {EINVAL, FailureKind::kInvalid},
    {ENXIO, FailureKind::kNoOneAtTheOtherEnd},
    {ENODEV, FailureKind::kNoDevice},
    {EXDEV, FailureKind::kNotSameDevice},
    {ENOSPC, FailureKind::kNoRoom},
    {EFBIG, FailureKind::kNoRoom},
    {EDQUOT, FailureKind::kNoRoom},
    {EWOULDBLOCK, FailureKind::kWouldWait},
    {EAGAIN, FailureKind::kWouldWait},
    {EOVERFLOW, FailureKind::kTooLarge},
    {EIO, FailureKind::kInputOutput},
    {ENOTSUP, FailureKind::kNotSupported},
    {EOPNOTSUPP, FailureKind::kNotSupported},
};

FailureKind KindOfErrno(int number) {
  for (const ErrnoKind& each : kKinds) {
    if (each.number == number) return each.kind;
  }
  return FailureKind::kOther;
}

}  // namespace

std::string SystemFailure::Words() const { return std::strerror(code); }

// A kind that no errno value stands for (kOther) keeps the number 0.
SystemFailure SystemFailure::Of(FailureKind kind) {
  if (kind == FailureKind::kNone) return {};
  const auto found = std::find_if(std::begin(kKinds), std::end(kKinds),
                                  [kind](const ErrnoKind& each) { return each.kind == kind; });
  return SystemFailure{kind, found != std::end(kKinds) ? found->number : 0, {}};
}

SystemFailure FailureOfErrno(int number) { return SystemFailure{KindOfErrno(number), number, {}}; }

SystemFailure LastErrnoFailure() { return FailureOfErrno(errno); }

// A library call that failed but set no errno (a short fwrite, a stream's
// error flag) has told no failure of the system's.
SystemFailure LibraryFailure() {
  const int number = errno;
  return number == 0 ? SystemFailure{} : FailureOfErrno(number);
}

File OwnedDescriptor(int fd) {
  if (fd < 0) return File();
  return File(RealSystemCalls(), FileHandle{fd});
}

}  // namespace quilltop
