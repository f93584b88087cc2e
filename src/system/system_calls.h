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

#include "system/file.h"
#include "system/system_failure.h"
#include "system/system_types.h"

namespace quilltop {

// The symbolic links a path may pass through before the system gives up on
// it (ELOOP), as Linux counts them: the limit of every walk that follows
// links by hand.
inline constexpr int kMaxLinkHops = 40;

// What an open is for. No open waits (see SystemCalls).
enum class OpenFor {
  kRead,
  kCreate,                 // to write, made where missing and emptied where not
  kWrite,                  // to write, made where missing, its bytes kept
  kWriteExisting,          // to write where it exists: nothing made or emptied
  kWriteExistingNotALink,  // as kWriteExisting, never through a symbolic link
  kCreateNewNotALink,      // to write, made new: never over a name that is taken, nor through a link
  kNewTemporary,           // to read and write, made new as kCreateNewNotALink, inherited by no program the run starts
  kUnnamedScratchIn,  // a file without a name in the directory the path names, to read and write, gone when closed;
                      // fails as not supported where the system makes none
  kDirectory,         // a directory, to look in and walk through: anything else fails as no directory
  kTerminal,          // the controlling terminal, to write, which the open does not make the process's own
};

// What the process may be asked to do to a path (file_facts.h's ReadDenied,
// WriteDenied and CreateDeniedIn).
enum class AccessFor {
  kRead,
  kWrite,
  kCreateIn,  // make files in a directory, which must be searchable too
};

// Where Seek counts its offset from: the file's start, the point the file
// is at, its end.
enum class SeekFrom { kStart, kHere, kEnd };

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

// Every call that may fail gives its failure as a value (system_failure.h):
// none where it did what it was asked. The real one retries calls cut short
// by a signal.
//
// The calls that the rules for a run that stays root (root_rules.h) may
// refuse fail as access denied, with the rules' reason in the failure's
// `refusal`.
//
// Opens are asked for by purpose (OpenFor); each side turns a purpose into
// its own flags. No open waits: a FIFO with no one at the other end opens
// at once, or fails as no one there (LetWait lets its reads and writes wait
// again). A file an open makes has the mode `made` less the process's
// creation mask, where the system has one.
class SystemCalls {
 public:
  virtual ~SystemCalls() = default;

  // ---- open files
  virtual SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) = 0;
  // One read of at most `count` bytes: `got` says how many came, 0 at the
  // end of the file.
  virtual SystemFailure Read(const File& file, void* into, std::size_t count, std::size_t& got) = 0;
  // One write of at most `count` bytes: `put` says how many the file took.
  virtual SystemFailure Write(const File& file, const void* from, std::size_t count, std::size_t& put) = 0;
  // Moves the file's point to `offset` from `from`; `at` says where it then
  // stands from the start.
  virtual SystemFailure Seek(const File& file, FileOffset offset, SeekFrom from, FileOffset& at) = 0;
  // What the open file is (file_status.h reads it).
  virtual SystemFailure OpenFileStatus(const File& file, FileStatus& st) = 0;
  // Returns once the open file's bytes are on the disk.
  virtual SystemFailure FlushToDisk(const File& file) = 0;
  // Gives the open file the permission bits of `mode`.
  virtual SystemFailure SetPermissions(const File& file, FileMode mode) = 0;
  // Tries once, without waiting, to take the board's lock on the open lock
  // file (directory_lock.h): taken, held by another run, or not kept by the
  // file system the file is on. `tries` is the caller's, the same for every
  // try on one open file, so that a system with more than one kind of lock
  // tries the one it has found that file system keeps.
  virtual BoardLockFound TryBoardLock(const File& file, BoardLockTries& tries) = 0;
  // Closes the file; it is closed, and holds no file, even where the close
  // fails (the failure says that bytes may be lost). A borrowed file is let
  // go of, not closed.
  virtual SystemFailure Close(File& file) = 0;
  // Lets the reads and writes of a file opened without waiting wait as
  // usual. Windows has no open that does not wait: nothing to do there.
  virtual SystemFailure LetWait(const File& file) = 0;
  // Gives the open file the group of the file looked at as `existing`,
  // which a page that root replaces keeps: it may be the group the board's
  // programs read the page through. A Windows file has no group: nothing to
  // do there.
  virtual SystemFailure KeepGroup(const File& file, const FileStatus& existing) = 0;
  // A standard stream, borrowed: the system keeps it open.
  virtual const File& Standard(StandardStream which) = 0;

  // ---- names
  // What `path` names, symbolic links followed.
  virtual SystemFailure PathStatus(const std::string& path, FileStatus& st) = 0;
  // Whether the process may do to it what `what` asks: read it, write it,
  // make files in it.
  virtual SystemFailure MayAccess(const std::string& path, AccessFor what) = 0;
  // What `path` names, a symbolic link at its end looked at itself.
  virtual SystemFailure NameStatus(const std::string& path, FileStatus& st) = 0;
  // The target of the symbolic link `path`. One longer than the system's
  // longest path fails as a name too long. The Windows side follows no link
  // by hand and reads none (fails as invalid, as for a name that is no
  // link).
  virtual SystemFailure ReadLink(const std::string& path, std::string& target) = 0;
  // The entries of a directory, "." and ".." left out, in the order the
  // directory gives them.
  virtual SystemFailure ListDirectory(const std::string& path, std::vector<std::string>& names) = 0;
  // The current directory's path; "." when it cannot be told.
  virtual std::string CurrentDirectory() = 0;
  virtual SystemFailure ChangeDirectory(const std::string& path) = 0;

  // ---- names in an open directory, such as OpenDirectoryToWrite opens
  // Opens the directory `path` to make, replace and remove files in with
  // the calls below, so that every step of a replacement happens in the one
  // directory, whatever is renamed on the way to it meanwhile. The rules for
  // root refuse a directory that another user may write.
  virtual SystemFailure OpenDirectoryToWrite(const std::string& path, File& dir) = 0;
  // The entries of an open directory, as ListDirectory gives them.
  virtual SystemFailure ListOpenDirectory(const File& dir, std::vector<std::string>& names) = 0;
  // Opens the name `name` of an open directory for `purpose`, never through
  // a symbolic link that the name is (that fails as a link not followed).
  virtual SystemFailure OpenIn(const File& dir, const std::string& name, OpenFor purpose, FileMode made,
                               File& file) = 0;
  // What the name `name` of an open directory is, a symbolic link looked at
  // itself.
  virtual SystemFailure StatusIn(const File& dir, const std::string& name, FileStatus& st) = 0;
  virtual SystemFailure RenameIn(const File& fromDir, const std::string& from, const File& toDir,
                                 const std::string& to) = 0;
  virtual SystemFailure RemoveIn(const File& dir, const std::string& name) = 0;
  // ReadLink of the name `name` in an open directory.
  virtual SystemFailure ReadLinkIn(const File& dir, const std::string& name, std::string& target) = 0;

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
// async-signal-safe, without allocating, failures ignored. A file is
// removed by its name in an open directory (`dir`, where given) where the
// system has such names, else by its whole path (empty: not known, nothing
// is removed).
void RemoveAtOnce(const File* dir, const char* name, const char* path);
void WriteAtOnce(StandardStream stream, const char* bytes, std::size_t size);

// Hands all `size` bytes to `file`, in as many writes as it takes. A write
// that stores nothing fails as no room (a full disk).
SystemFailure WriteFully(SystemCalls& sys, const File& file, const void* data, std::size_t size);

}  // namespace quilltop
