// The system calls the program makes, behind one interface, so that a test
// can swap in a fake for any of them or make a chosen call fail.
//
// Nothing else in the program calls the file system, the process's identity
// or the memory hook directly. The interface is the same on both systems,
// each side answering every call in its own terms (a call that asks for
// what one system has and the other has not is answered there as "nothing
// to do"); the build takes one side: posix/system_calls_posix.cpp or
// windows/system_calls_windows.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "system/system_types.h"

namespace quilltop {

// The symbolic links a path may pass through before the system gives up on
// it (ELOOP), as Linux counts them: the limit of every walk that follows
// links by hand.
inline constexpr int kMaxLinkHops = 40;

// What a try at the board's lock found.
enum class BoardLockFound {
  kTaken,
  kHeldByAnotherRun,
  kNotKeptHere,  // the file system keeps no lock of any kind the system has
};

// What the tries at the board's lock on one open file have found of its
// file system, for the next try: kept by the caller, read and written by the
// system alone. The POSIX side has two kinds of lock and notes here that
// the file system keeps none of the first kind, so that later tries take
// the second.
struct BoardLockTries {
  bool secondKind = false;
};

// A call that fails gives -1 (or nullptr) and leaves the failure's number
// in errno: a std::errc value, which both systems give (the Windows side
// turns Win32's codes into them). The real one retries calls cut short by
// a signal.
//
// The calls that take a `refusal` are those the rules for a run that stays
// root (root_rules.h) may refuse: such a refusal fails as permission
// denied (std::errc::permission_denied), and their reason goes to
// `*refusal` (nullptr where the caller has no use for it). A call that is
// not refused leaves it as it was.
class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  // ---- open files
  virtual int Open(const char* path, int flags, FileMode mode, std::string* refusal) = 0;
  virtual ByteCount Read(int fd, void* buf, std::size_t count) = 0;
  virtual ByteCount Write(int fd, const void* buf, std::size_t count) = 0;
  // `whence`: kSeekFromStart, kSeekFromHere or kSeekFromEnd (system_types.h).
  virtual FileOffset Seek(int fd, FileOffset offset, int whence) = 0;
  // What the open file is (file_status.h reads it).
  virtual int OpenFileStatus(int fd, FileStatus* st) = 0;
  // Returns once the open file's bytes are on the disk.
  virtual int FlushToDisk(int fd) = 0;
  // Gives the open file the permission bits of `mode`.
  virtual int SetPermissions(int fd, FileMode mode) = 0;
  // Tries once, without waiting, to take the board's lock on the open lock
  // file `fd` (directory_lock.h): taken, held by another run, or not kept
  // by the file system the file is on. `tries` is the caller's, the same
  // for every try on one open file, so that a system with more than one
  // kind of lock tries the one it has found that file system keeps.
  virtual BoardLockFound TryBoardLock(int fd, BoardLockTries& tries) = 0;
  virtual int Close(int fd) = 0;
  // Lets the reads and writes of a file opened without waiting wait as
  // usual. Windows has no open that does not wait: nothing to do there.
  virtual int LetWait(int fd) = 0;
  // Gives the open file the group of the file looked at as `existing`
  // (KeepGroupOf, file_facts.h). A Windows file has no group: nothing to do
  // there.
  virtual int KeepGroup(int fd, const FileStatus& existing) = 0;

  // ---- names
  // What `path` names, symbolic links followed.
  virtual int PathStatus(const char* path, FileStatus* st) = 0;
  // Whether the process may do to it what `mode` asks: read it, write it,
  // make files in it (AccessFlags, open_flags.h).
  virtual int MayAccess(const char* path, int mode) = 0;
  // What `path` names, a symbolic link at its end looked at itself.
  virtual int NameStatus(const char* path, FileStatus* st) = 0;
  // The target of the symbolic link `path`, at most `size` bytes of it put
  // in `buf` unended: how many. The Windows side follows no link by hand and
  // reads none (fails as an invalid argument, as for a name that is no
  // link).
  virtual ByteCount ReadLink(const char* path, char* buf, std::size_t size, std::string* refusal) = 0;
  // The entries of a directory, "." and ".." left out, in the order the
  // directory gives them.
  virtual int ListDirectory(const char* path, std::vector<std::string>& names) = 0;
  // The current directory's path; "." when it cannot be told.
  virtual std::string CurrentDirectory() = 0;
  virtual int ChangeDirectory(const char* path) = 0;

  // ---- names in an open directory, such as OpenDirectoryToWrite opens
  // Opens the directory `path` to make, replace and remove files in with
  // the calls below, so that every step of a replacement happens in the one
  // directory, whatever is renamed on the way to it meanwhile. The rules for
  // root refuse a directory that another user may write.
  virtual int OpenDirectoryToWrite(const char* path, std::string* refusal) = 0;
  // The entries of an open directory, as ListDirectory gives them.
  virtual int ListOpenDirectory(int dirFd, std::vector<std::string>& names) = 0;
  virtual int OpenIn(int dirFd, const char* name, int flags, FileMode mode) = 0;
  // `flags`: 0, or kStatNameItself (system_types.h) to look at a link itself.
  virtual int StatusIn(int dirFd, const char* name, FileStatus* st, int flags) = 0;
  virtual int RenameIn(int fromDir, const char* from, int toDir, const char* to) = 0;
  virtual int RemoveIn(int dirFd, const char* name) = 0;
  // ReadLink of the name `name` in an open directory.
  virtual ByteCount ReadLinkAt(int dirFd, const char* name, char* buf, std::size_t size) = 0;

  // ---- who the run is
  // What the shared code needs to know of the run's identity, each system
  // answering in its own terms; the POSIX ids, and the change of identity
  // a run started as root makes, are the POSIX side's own
  // (posix/identity_posix.h).
  //
  // Whether the run has root's rights, which no file's owner or mode
  // limits.
  virtual bool RunsAsRoot() = 0;
  // Whether the file looked at as `st` is the running user's own, so that
  // the run may do with it what its owner may: clear it where an ended run
  // left it, rename over it in a sticky directory, follow it as a link
  // where the run stays root.
  virtual bool IsOwnFile(const FileStatus& st) = 0;
  // What a new file's mode loses: the process's file mode creation mask,
  // left as it is. Windows has none: 0 there.
  virtual FileMode CreationMask() = 0;
  // Why the run may not do what the file looked at as `st` says, as a file
  // that says what the run does (called `name` in the reason): where root
  // started the run, a file of a user other than root (or than the owner
  // whose identity the run took) or one that others may write. Empty where
  // it may, and wherever the run was not started as root (always on
  // Windows, which has no such run).
  virtual std::string UntrustedToActOn(const FileStatus& st, const std::string& name) = 0;

  // ---- memory
  // A block of memory without throwing: nullptr when it cannot be had.
  virtual void* Allocate(std::size_t size) = 0;
  virtual void Free(void* block) = 0;
};

// The process's real system.
SystemCalls& RealSystemCalls();

// What a signal handler, or an end that has no memory left, still may do,
// outside any SystemCalls (a handler cannot know which one the run uses):
// async-signal-safe, without allocating, errors ignored. A file is removed
// by its name in an open directory (`dirFd`) where the system has such
// names, else by its whole path (empty: not known, nothing is removed).
void RemoveAtOnce(int dirFd, const char* name, const char* path);
void WriteAtOnce(int fd, const char* bytes, std::size_t size);

// Hands all `size` bytes to `fd`, in as many writes as it takes. False, with
// errno set, when a write fails or stores nothing (then
// std::errc::no_space_on_device: a full disk).
bool WriteFully(SystemCalls& sys, int fd, const void* data, std::size_t size);

}  // namespace quilltop
