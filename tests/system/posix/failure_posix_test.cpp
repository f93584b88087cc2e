// The POSIX side's failures: each errno value as the kind the program acts
// on, the one a failure the program finds itself is told with, and the
// system's own words for it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "system/posix/file_posix.h"

namespace quilltop {
namespace {

// Goes from number to kind. Several numbers share one kind, such as ENOSPC, EFBIG and EDQUOT under
// kNoRoom, so the code and the words are checked too: they must still tell which number it was.
TEST(FailurePosix, EachErrnoIsTheKindItMeans) {
  struct Case {
    int number;
    FailureKind kind;
  };
  // On Linux EAGAIN and EWOULDBLOCK are one number, as are ENOTSUP and EOPNOTSUPP; a switch over
  // errno values cannot name both of a pair there. EPIPE and EINTR have no kind of their own and
  // come out as kOther, which still counts as a failure.
  for (const Case& c : {
           Case{ENOENT, FailureKind::kNotFound},
           Case{ENOTDIR, FailureKind::kNotADirectory},
           Case{ENAMETOOLONG, FailureKind::kNameTooLong},
           Case{ELOOP, FailureKind::kLinkNotFollowed},
           Case{EMFILE, FailureKind::kTooManyOpen},
           Case{ENFILE, FailureKind::kTooManyOpen},
           Case{EACCES, FailureKind::kDenied},
           Case{EPERM, FailureKind::kDenied},
           Case{EISDIR, FailureKind::kIsADirectory},
           Case{EROFS, FailureKind::kReadOnly},
           Case{ETXTBSY, FailureKind::kBusy},
           Case{EBUSY, FailureKind::kBusy},
           Case{EEXIST, FailureKind::kExists},
           Case{EBADF, FailureKind::kBadHandle},
           Case{ENOMEM, FailureKind::kNoMemory},
           Case{EINVAL, FailureKind::kInvalid},
           Case{ENXIO, FailureKind::kNoOneAtTheOtherEnd},
           Case{ENODEV, FailureKind::kNoDevice},
           Case{EXDEV, FailureKind::kNotSameDevice},
           Case{ENOSPC, FailureKind::kNoRoom},
           Case{EFBIG, FailureKind::kNoRoom},
           Case{EDQUOT, FailureKind::kNoRoom},
           Case{EAGAIN, FailureKind::kWouldWait},
           Case{EWOULDBLOCK, FailureKind::kWouldWait},
           Case{EOVERFLOW, FailureKind::kTooLarge},
           Case{EIO, FailureKind::kInputOutput},
           Case{ENOTSUP, FailureKind::kNotSupported},
           Case{EOPNOTSUPP, FailureKind::kNotSupported},
           Case{EPIPE, FailureKind::kOther},
           Case{EINTR, FailureKind::kOther},
       }) {
    const SystemFailure failure = FailureOfErrno(c.number);
    EXPECT_TRUE(failure) << c.number;
    // Compared as int so that a mismatch prints two plain numbers.
    EXPECT_EQ(static_cast<int>(failure.kind), static_cast<int>(c.kind)) << std::strerror(c.number);
    EXPECT_EQ(failure.code, c.number);
    EXPECT_EQ(failure.Words(), std::strerror(c.number));
  }
}

// A failure the program finds itself is told with the errno the system
// gives it, in the system's words.
TEST(FailurePosix, AFailureTheProgramFindsIsToldAsTheSystemTellsIt) {
  struct Case {
    SystemFailure failure;
    int number;
  };
  // Where a kind covers several numbers, this table fixes the one chosen for it: NoRoom carries
  // ENOSPC, not EFBIG, and AccessDenied carries EACCES, not EPERM.
  for (const Case& c : {Case{SystemFailure::NotFound(), ENOENT}, Case{SystemFailure::DirectoryNotFile(), EISDIR},
                        Case{SystemFailure::NoDirectory(), ENOTDIR}, Case{SystemFailure::AccessDenied(), EACCES},
                        Case{SystemFailure::TooLarge(), EOVERFLOW}, Case{SystemFailure::NoMemory(), ENOMEM},
                        Case{SystemFailure::InputOutput(), EIO}, Case{SystemFailure::LinkNotFollowed(), ELOOP},
                        Case{SystemFailure::HeldByAnother(), EWOULDBLOCK}, Case{SystemFailure::NoRoom(), ENOSPC},
                        Case{SystemFailure::Of(FailureKind::kExists), EEXIST},
                        Case{SystemFailure::Of(FailureKind::kNotSupported), ENOTSUP}}) {
    EXPECT_EQ(c.failure.code, c.number) << std::strerror(c.number);
    // The way back: the chosen number must map to the kind it came from, or the same failure would
    // be treated differently when the system reports it.
    EXPECT_EQ(FailureOfErrno(c.number).kind, c.failure.kind) << std::strerror(c.number);
    EXPECT_EQ(c.failure.Words(), std::strerror(c.number));
  }
  // kNone makes a value that tests false, the same as success.
  EXPECT_FALSE(SystemFailure::Of(FailureKind::kNone));
  // A refusal counts as a denial with EACCES, and carries its own reason beside the code.
  const SystemFailure refused = SystemFailure::Refused("root follows only its own links");
  EXPECT_TRUE(refused.IsDenied());
  EXPECT_EQ(refused.code, EACCES);
  EXPECT_EQ(refused.refusal, "root follows only its own links");
}

// The library's failure is the errno it left; none where it left none.
TEST(FailurePosix, ALibraryFailureIsTheErrnoItLeft) {
  // Set by hand in place of a failing library call. LibraryFailure takes what errno holds when it
  // is called, so nothing that might change errno may come between.
  errno = ENOSPC;
  EXPECT_TRUE(LibraryFailure().Is(FailureKind::kNoRoom));
  // Needed because errno keeps its last value: without the reset, ENOSPC would still be there.
  errno = 0;
  EXPECT_FALSE(LibraryFailure());
}

}  // namespace
}  // namespace quilltop
