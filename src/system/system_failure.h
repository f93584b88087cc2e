// Why a request to the system failed, as the program's own value: what
// went wrong in the program's words (FailureKind), which the pieces above
// act on and the DOS number is told by (dos_error.h), and the system's own
// code for it, kept only to print the system's message. Each side makes
// its failures from its own codes (the C library's error numbers on POSIX,
// Win32 codes on Windows) and says their words.
#pragma once

#include <string>
#include <utility>

namespace quilltop {

// What went wrong, in the program's words. Each kind stands for the codes
// of each system that mean it; a code that means none of them is kOther,
// whose DOS number the operation decides.
enum class FailureKind {
  kNone,             // nothing failed
  kNotFound,         // no file or directory of that name
  kNotADirectory,    // a part of the path that must be a directory is none
  kNameTooLong,      // a name or path longer than the system takes
  kLinkNotFollowed,  // a symbolic link where none may be, or too many of them
  kTooManyOpen,      // no file can be opened: the process's or the system's are all taken
  kDenied,           // access denied, or the operation not permitted
  kIsADirectory,     // a directory where a file must be
  kReadOnly,         // a file system that takes no write
  kBusy,             // a file or device in use that may not be changed now
  kExists,           // a new file's name that something already has
  kBadHandle,        // a file that is not open as the call needs it
  kNoMemory,
  kInvalid,             // a request the system does not take for that file
  kNoOneAtTheOtherEnd,  // a FIFO opened without waiting that no one reads
  kNoDevice,            // no such device: a drive without its disk
  kNotSameDevice,       // a rename across file systems
  kNoRoom,              // the disk, the file's size limit or a quota is full
  kWouldWait,           // a request that would have to wait: a lock another holds
  kTooLarge,            // a size or offset beyond what the program can hold
  kInputOutput,         // a fault of the device the file is on
  kNotSupported,        // a request the system or its file system does not know
  kOther,
};

struct SystemFailure {
  FailureKind kind = FailureKind::kNone;
  // The system's own code (the C library's error number on POSIX, a Win32
  // code on Windows): for its words, and nothing else.
  int code = 0;
  // Where the rules for a run that stays root refused the request, their
  // reason (the kind is then kDenied).
  std::string refusal;

  explicit operator bool() const { return kind != FailureKind::kNone; }
  bool Is(FailureKind k) const { return kind == k; }
  bool IsNotFound() const { return Is(FailureKind::kNotFound); }
  bool IsNotADirectory() const { return Is(FailureKind::kNotADirectory); }
  bool IsFifoWithNoReader() const { return Is(FailureKind::kNoOneAtTheOtherEnd); }
  bool IsNameTaken() const { return Is(FailureKind::kExists); }
  bool IsDenied() const { return Is(FailureKind::kDenied); }

  // The system's message for it, as the plain-words line says it. Each
  // side's own.
  std::string Words() const;

  // A failure of the kind that the program finds itself, told as the
  // system would tell it (the side gives it the code it has for that kind).
  // Each side's own.
  static SystemFailure Of(FailureKind kind);
  // Access denied by the rules for root, for `reason`.
  static SystemFailure Refused(std::string reason) {
    SystemFailure failure = Of(FailureKind::kDenied);
    failure.refusal = std::move(reason);
    return failure;
  }
  // The failures the program finds itself.
  static SystemFailure NotFound() { return Of(FailureKind::kNotFound); }
  static SystemFailure DirectoryNotFile() { return Of(FailureKind::kIsADirectory); }
  static SystemFailure NoDirectory() { return Of(FailureKind::kNotADirectory); }
  static SystemFailure AccessDenied() { return Of(FailureKind::kDenied); }
  static SystemFailure TooLarge() { return Of(FailureKind::kTooLarge); }
  static SystemFailure NoMemory() { return Of(FailureKind::kNoMemory); }
  static SystemFailure InputOutput() { return Of(FailureKind::kInputOutput); }
  static SystemFailure LinkNotFollowed() { return Of(FailureKind::kLinkNotFollowed); }
  static SystemFailure HeldByAnother() { return Of(FailureKind::kWouldWait); }
  static SystemFailure NoRoom() { return Of(FailureKind::kNoRoom); }
};

// The failure that the C or C++ library just reported (an fopen, a
// stream), for the tools that write through the standard library; none
// where the library told no failure of the system's (a short write that
// set no number). Each side's own.
SystemFailure LibraryFailure();

}  // namespace quilltop
