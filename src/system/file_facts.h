// What the floors above ask the system about files, in the program's own
// words: what stands at a path, whether the run may read or
// write it, an open file's size, the bytes at an offset, and the failures
// of such requests as values.
//
// They are told over SystemCalls, so that a test's fake answers them as it
// answers the rest of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "system/dos_error.h"
#include "system/system_calls.h"

namespace quilltop {

// The standard streams, as the handles SystemCalls reads and writes them by.
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Why a request to the system failed: the system's own number for it
// (carried into the FileFailure, whose plain words say it) and, where the
// rules for a run that stays root refused it, their reason.
struct SystemFailure {
  bool failed = false;  // false: the request did what it was asked
  int number = 0;
  std::string refusal;

  explicit operator bool() const { return failed; }
  bool IsNotFound() const;          // no file or directory of that name
  bool IsNotADirectory() const;     // a part of the path that must be a directory is none
  bool IsFifoWithNoReader() const;  // a FIFO opened without waiting that no one reads
  bool IsNameTaken() const;         // a new file's name that something already has
  bool IsDenied() const;            // refused: access denied, or the operation not permitted
  // The system's message for it, as the plain-words line says it.
  std::string Words() const;

  // The failure the system told with `number`.
  static SystemFailure Of(int number);
  // The failures the program finds itself, told as the system tells them.
  static SystemFailure NotFound();          // a name that can name no file
  static SystemFailure DirectoryNotFile();  // a directory where a file must be
  static SystemFailure NoDirectory();       // no directory where one must be
  static SystemFailure AccessDenied();      // refused
  static SystemFailure TooLarge();          // a size or offset beyond what the program can hold
  static SystemFailure NoMemory();
  static SystemFailure InputOutput();      // a fault of the device the file is on
  static SystemFailure LinkNotFollowed();  // a symbolic link where none is followed
  static SystemFailure HeldByAnother();    // a lock another holds, as a try that would wait for it says
};

// The failure that the request just made of the system reported: a call
// of SystemCalls that said it failed, or one of the C or C++ library (an
// fopen, a stream) for the tools that write through the standard library.
// `refusal` is the rules for root's reason that the call gave, if any.
SystemFailure LastFailure(std::string refusal = {});

// Which file a name stands for: two names of one file have the same
// identity.
struct FileIdentity {
  std::uint64_t device;
  std::uint64_t inode;
  bool operator==(const FileIdentity&) const = default;
};

// What a path or an open file is.
enum class PathKind {
  kMissing,  // nothing there, or it could not be looked at (see the failure)
  kRegular,
  kDirectory,
  kDevice,  // a character device: a terminal, /dev/null
  kOther,   // a FIFO, a socket, a block device
};

struct PathFacts {
  PathKind kind = PathKind::kMissing;
  FileIdentity identity{};
  std::uint64_t size = 0;
  std::uint64_t names = 0;  // the file's hard links
  SystemFailure failure;    // why it could not be looked at

  bool Exists() const { return kind != PathKind::kMissing; }
};

// What stands at `path`, links followed.
PathFacts LookAt(SystemCalls& sys, const std::string& path);
// What an open file is.
PathFacts LookAtOpen(SystemCalls& sys, int fd);

// Why the process may not read or write `path` with its own identity (for
// --check's report); no failure where it may. A directory that
// `CreateDeniedIn` lets files be made in must also be searchable.
SystemFailure ReadDenied(SystemCalls& sys, const std::string& path);
SystemFailure WriteDenied(SystemCalls& sys, const std::string& path);
SystemFailure CreateDeniedIn(SystemCalls& sys, const std::string& dir);

// What an open without waiting is for.
enum class OpenFor {
  kRead,
  kCreate,                 // to write, made where missing and emptied where not
  kWrite,                  // to write, made where missing, its bytes kept
  kWriteExisting,          // to write where it exists: nothing made or emptied
  kWriteExistingNotALink,  // as kWriteExisting, never through a symbolic link
  kCreateNewNotALink,      // to write, made new: never over a name that is taken, nor through a link
};

// Opens `path` without waiting (a FIFO with no one at the other end opens
// at once, or fails as no one there), the made file readable and writable
// by all the umask allows. Reads and writes of it would not wait either
// until BlockFromNowOn. -1 with `failure` set when it cannot be opened.
int OpenWithoutWaiting(SystemCalls& sys, const std::string& path, OpenFor purpose, SystemFailure& failure);
// Gives the open file `fd` the group of the file looked at as `existing`,
// which a page that root replaces keeps: it may be the group the board's
// programs read the page through. A Windows file has no group: nothing
// changes there.
SystemFailure KeepGroupOf(SystemCalls& sys, int fd, const FileStatus& existing);
// Lets the reads and writes of a file opened without waiting wait as usual.
// Nothing to do on Windows, where no open waits.
SystemFailure BlockFromNowOn(SystemCalls& sys, int fd);
// Opens a file without a name in `dir` to read and write, which goes when
// it is closed; -1 where the system makes no such file (then a named one
// is made and removed). Each system's own (files_*.cpp).
int OpenUnnamedScratch(SystemCalls& sys, const std::string& dir);
// Whether a name stands in its directory (a link as itself, not followed).
bool NameExists(SystemCalls& sys, const std::string& path);

// Opens a file to look at its bytes: without waiting (a FIFO with no writer
// opens at once) and through the rules for root as any open to read. -1
// when it cannot be opened.
int OpenToLook(SystemCalls& sys, const std::string& path);
// Opens an existing file as a run's create would write it, and closes it
// again: nothing is made, truncated or changed. The failure, with the
// refusal's reason where the rules for root refused it; none when it
// opened.
SystemFailure TryOpenToWrite(SystemCalls& sys, const std::string& path);
// Opens the directory `dir` to make, replace and remove files in
// (SystemCalls::OpenDirectoryToWrite); -1 where it cannot be, with the
// rules for root's reason in `refusal` (where given) when they refused it.
int OpenDirectoryToWriteIn(SystemCalls& sys, const std::string& dir, std::string* refusal = nullptr);
// The file a create of `path` would open: each symbolic link at the end of
// the path replaced by its target, a relative target taken from the link's
// own directory. Empty when the links cannot be followed (a loop, a link
// that cannot be read, on Windows any link); a plain create then meets the
// same trouble. There,
// `refusal` (where given) takes the rules for root's reason when they
// refused to read a link.
std::string FollowLinks(SystemCalls& sys, std::string path, std::string* refusal = nullptr);
// Whether the rules for root let the run make and replace files in `dir`:
// their reason where they do not, else empty (also where `dir` cannot be
// opened for another reason, which the write itself then reports).
std::string RulesRefuseToWriteIn(SystemCalls& sys, const std::string& dir);

// Moves the open file's reading point to `offset` from its start.
SystemFailure MoveTo(SystemCalls& sys, int fd, std::uint64_t offset);
// Where the open file's reading point stands; nothing where it cannot be
// told (a pipe, a terminal).
std::optional<std::uint64_t> ReadingPoint(SystemCalls& sys, int fd);
// One read of at most `count` bytes into `into`: how many came (0 at the
// end), or -1 when the read failed.
inline std::ptrdiff_t ReadSome(SystemCalls& sys, int fd, void* into, std::size_t count) {
  return static_cast<std::ptrdiff_t>(sys.Read(fd, into, count));
}
// Reads `count` bytes at the reading point into `into`, in as many reads as
// it takes, to the end of the file at most; `got` says how many came.
SystemFailure ReadFully(SystemCalls& sys, int fd, void* into, std::size_t count, std::size_t& got);
// Up to `size` bytes at `offset` of an open file: fewer at its end, or
// where the move or a read fails.
std::string ReadAt(SystemCalls& sys, int fd, std::uint64_t offset, std::size_t size);
// Closes an open file.
SystemFailure CloseFile(SystemCalls& sys, int fd);

// Makes `path` the current directory.
SystemFailure EnterDirectory(SystemCalls& sys, const std::string& path);

}  // namespace quilltop
