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

#include "system/system_calls.h"

namespace quilltop {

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
PathFacts LookAtOpen(SystemCalls& sys, const File& file);

// Why the process may not read or write `path` with its own identity (for
// --check's report); no failure where it may. A directory that
// `CreateDeniedIn` lets files be made in must also be searchable.
SystemFailure ReadDenied(SystemCalls& sys, const std::string& path);
SystemFailure WriteDenied(SystemCalls& sys, const std::string& path);
SystemFailure CreateDeniedIn(SystemCalls& sys, const std::string& dir);

// Opens `path` without waiting (a FIFO with no one at the other end opens
// at once, or fails as no one there), the made file readable and writable
// by all the umask allows. Reads and writes of it would not wait either
// until SystemCalls::LetWait. No file, with `failure` set, when it cannot be
// opened.
File OpenWithoutWaiting(SystemCalls& sys, const std::string& path, OpenFor purpose, SystemFailure& failure);
// Opens a file without a name in `dir` to read and write, which goes when
// it is closed; no file where the system makes no such file (then a named
// one is made and removed).
File OpenUnnamedScratch(SystemCalls& sys, const std::string& dir);
// Whether a name stands in its directory (a link as itself, not followed).
bool NameExists(SystemCalls& sys, const std::string& path);

// Opens a file to look at its bytes: without waiting (a FIFO with no writer
// opens at once) and through the rules for root as any open to read. No
// file when it cannot be opened.
File OpenToLook(SystemCalls& sys, const std::string& path);
// Opens an existing file as a run's create would write it, and closes it
// again: nothing is made, truncated or changed. The failure, with the
// refusal's reason where the rules for root refused it; none when it
// opened.
SystemFailure TryOpenToWrite(SystemCalls& sys, const std::string& path);
// Opens the directory `dir` to make, replace and remove files in
// (SystemCalls::OpenDirectoryToWrite); no file where it cannot be, with
// the failure (the rules for root's reason in its refusal) in `failure`.
File OpenDirectoryToWriteIn(SystemCalls& sys, const std::string& dir, SystemFailure& failure);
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
SystemFailure MoveTo(SystemCalls& sys, const File& file, std::uint64_t offset);
// Where the open file's reading point stands; nothing where it cannot be
// told (a pipe, a terminal).
std::optional<std::uint64_t> ReadingPoint(SystemCalls& sys, const File& file);
// Reads `count` bytes at the reading point into `into`, in as many reads as
// it takes, to the end of the file at most; `got` says how many came.
SystemFailure ReadFully(SystemCalls& sys, const File& file, void* into, std::size_t count, std::size_t& got);
// Up to `size` bytes at `offset` of an open file: fewer at its end, or
// where the move or a read fails.
std::string ReadAt(SystemCalls& sys, const File& file, std::uint64_t offset, std::size_t size);

}  // namespace quilltop
