// The POSIX side of the seam (system_calls.h): each call the system's own,
// a File holding its descriptor, each purpose of an open its flags, and
// each failure the kind of its errno (posix/failure_posix.cpp).
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "system/posix/board_lock_posix.h"
#include "system/posix/file_posix.h"
#include "system/posix/identity_posix.h"
#include "system/posix/retry_on_signal_posix.h"
#include "system/system_calls.h"

namespace quilltop {
namespace {

// The flags of an open for `purpose`, in `flags`; false where the system
// has no such open. Every open is inherited by no program the run starts.
// Those of the run's own files do not wait: a FIFO with no one at the other
// end opens at once, or fails as no one there (LetWait).
bool FlagsFor(OpenFor purpose, int& flags) {
  switch (purpose) {
    case OpenFor::kRead: flags = O_RDONLY | O_NONBLOCK; break;
    case OpenFor::kCreate: flags = O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK; break;
    case OpenFor::kWrite: flags = O_WRONLY | O_CREAT | O_NONBLOCK; break;
    case OpenFor::kWriteExisting: flags = O_WRONLY | O_NONBLOCK; break;
    case OpenFor::kWriteExistingNotALink: flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK; break;
    case OpenFor::kCreateNewNotALink: flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK; break;
    case OpenFor::kNewTemporary: flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
    case OpenFor::kUnnamedScratchIn:
#ifdef O_TMPFILE
      // Linux makes a file with no name in a directory.
      flags = O_TMPFILE | O_RDWR;
      break;
#else
      return false;
#endif
    case OpenFor::kDirectory: flags = O_RDONLY | O_DIRECTORY; break;
    case OpenFor::kTerminal: flags = O_WRONLY | O_NOCTTY; break;
  }
  flags |= O_CLOEXEC;
  return true;
}

int WhenceOf(SeekFrom from) {
  switch (from) {
    case SeekFrom::kStart: return SEEK_SET;
    case SeekFrom::kHere: return SEEK_CUR;
    case SeekFrom::kEnd: return SEEK_END;
  }
  return SEEK_SET;
}

int AccessModeOf(AccessFor what) {
  switch (what) {
    case AccessFor::kRead: return R_OK;
    case AccessFor::kWrite: return W_OK;
    case AccessFor::kCreateIn: return W_OK | X_OK;  // a name is made in a directory that may be searched
  }
  return R_OK;
}

// What a call that gives 0 or -1 with errno said.
SystemFailure Told(int result) { return result == 0 ? SystemFailure{} : LastErrnoFailure(); }

// The target of a link as readlink (or readlinkat, the same) put it in a
// buffer of the system's longest path: one that fills it may be cut short,
// and is a name too long.
SystemFailure LinkTarget(ssize_t n, const char* buf, std::size_t size, std::string& target) {
  if (n < 0) return LastErrnoFailure();
  if (static_cast<std::size_t>(n) >= size) return FailureOfErrno(ENAMETOOLONG);
  target.assign(buf, static_cast<std::size_t>(n));
  return {};
}

// The entries of an opened directory, "." and ".." left out; closes it.
void ListEntries(DIR* dir, std::vector<std::string>& names) {
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
}

class ProcessSystemCalls final : public SystemCalls {
 public:
  SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) override {
    int flags = 0;
    if (!FlagsFor(purpose, flags)) return FailureOfErrno(EOPNOTSUPP);
    return Opened(RetryOnSignal([&] { return ::open(path.c_str(), flags, made); }), file);
  }
  SystemFailure Read(const File& file, void* into, std::size_t count, std::size_t& got) override {
    got = 0;
    const ssize_t n = RetryOnSignal([&] { return ::read(DescriptorOf(file), into, count); });
    if (n < 0) return LastErrnoFailure();
    got = static_cast<std::size_t>(n);
    return {};
  }
  SystemFailure Write(const File& file, const void* from, std::size_t count, std::size_t& put) override {
    put = 0;
    const ssize_t n = RetryOnSignal([&] { return ::write(DescriptorOf(file), from, count); });
    if (n < 0) return LastErrnoFailure();
    put = static_cast<std::size_t>(n);
    return {};
  }
  SystemFailure Seek(const File& file, off_t offset, SeekFrom from, off_t& at) override {
    const off_t where = ::lseek(DescriptorOf(file), offset, WhenceOf(from));
    if (where < 0) return LastErrnoFailure();
    at = where;
    return {};
  }
  SystemFailure OpenFileStatus(const File& file, struct stat& st) override {
    return Told(::fstat(DescriptorOf(file), &st));
  }
  SystemFailure FlushToDisk(const File& file) override {
    return Told(RetryOnSignal([&] { return ::fsync(DescriptorOf(file)); }));
  }
  SystemFailure SetPermissions(const File& file, mode_t mode) override {
    return Told(::fchmod(DescriptorOf(file), mode));
  }
  BoardLockFound TryBoardLock(const File& file, BoardLockTries& tries) override {
    return TryBoardLockWith(RealPosixLocks(), file, tries);
  }
  // A close cut short by a signal has still closed the descriptor on Linux,
  // so it is not retried; a close that fails has closed it too.
  SystemFailure Close(File& file) override {
    if (!file.IsOpen()) return FailureOfErrno(EBADF);
    const bool borrowed = file.IsBorrowed();
    const int fd = file.Release().descriptor;
    if (borrowed) return {};
    return Told(::close(fd));
  }
  SystemFailure LetWait(const File& file) override {
    const int fd = DescriptorOf(file);
    const int status = ::fcntl(fd, F_GETFL, 0);
    if (status < 0) return LastErrnoFailure();
    return Told(::fcntl(fd, F_SETFL, status & ~O_NONBLOCK));
  }
  // Only the group changes, the owner left as it is. A page of group 0,
  // root's own group, is left with the group root made the new file with.
  SystemFailure KeepGroup(const File& file, const struct stat& existing) override {
    if (existing.st_gid == 0) return {};
    return Told(::fchown(DescriptorOf(file), static_cast<uid_t>(-1), existing.st_gid));
  }
  const File& Standard(StandardStream which) override { return standard_.Of(which); }

  SystemFailure PathStatus(const std::string& path, struct stat& st) override {
    return Told(::stat(path.c_str(), &st));
  }
  SystemFailure MayAccess(const std::string& path, AccessFor what) override {
    return Told(::access(path.c_str(), AccessModeOf(what)));
  }
  SystemFailure NameStatus(const std::string& path, struct stat& st) override {
    return Told(::lstat(path.c_str(), &st));
  }
  SystemFailure ReadLink(const std::string& path, std::string& target) override {
    char buf[kLongestPath];
    return LinkTarget(::readlink(path.c_str(), buf, sizeof buf), buf, sizeof buf, target);
  }
  SystemFailure ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    names.clear();
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return LastErrnoFailure();
    ListEntries(dir, names);
    return {};
  }
  SystemFailure ListOpenDirectory(const File& dir, std::vector<std::string>& names) override {
    names.clear();
    // A descriptor of its own, read from its start, for closedir to close.
    const int own = ::openat(DescriptorOf(dir), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return LastErrnoFailure();
    DIR* listed = ::fdopendir(own);
    if (listed == nullptr) {
      const SystemFailure failure = LastErrnoFailure();
      ::close(own);
      return failure;
    }
    ListEntries(listed, names);
    return {};
  }
  SystemFailure OpenDirectoryToWrite(const std::string& path, File& dir) override {
    return Open(path, OpenFor::kDirectory, 0, dir);
  }
  std::string CurrentDirectory() override {
    std::vector<char> buf(4096);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
      if (errno != ERANGE) return ".";
      buf.resize(buf.size() * 2);
    }
    return buf.data();
  }

  SystemFailure ChangeDirectory(const std::string& path) override { return Told(::chdir(path.c_str())); }

  SystemFailure OpenIn(const File& dir, const std::string& name, OpenFor purpose, mode_t made, File& file) override {
    int flags = 0;
    if (!FlagsFor(purpose, flags)) return FailureOfErrno(EOPNOTSUPP);
    flags |= O_NOFOLLOW;
    return Opened(RetryOnSignal([&] { return ::openat(DescriptorOf(dir), name.c_str(), flags, made); }), file);
  }
  SystemFailure StatusIn(const File& dir, const std::string& name, struct stat& st) override {
    return Told(::fstatat(DescriptorOf(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW));
  }
  SystemFailure RenameIn(const File& fromDir, const std::string& from, const File& toDir,
                         const std::string& to) override {
    return Told(::renameat(DescriptorOf(fromDir), from.c_str(), DescriptorOf(toDir), to.c_str()));
  }
  SystemFailure RemoveIn(const File& dir, const std::string& name) override {
    return Told(::unlinkat(DescriptorOf(dir), name.c_str(), 0));
  }
  SystemFailure ReadLinkIn(const File& dir, const std::string& name, std::string& target) override {
    char buf[kLongestPath];
    return LinkTarget(::readlinkat(DescriptorOf(dir), name.c_str(), buf, sizeof buf), buf, sizeof buf, target);
  }

  // Root is the effective user id 0; a file is the running user's whose
  // owner is the effective user id.
  bool RunsAsRoot() override { return ::geteuid() == 0; }
  bool IsOwnFile(const struct stat& st) override { return st.st_uid == ::geteuid(); }

  mode_t CreationMask() override {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }
  // The system itself trusts any file: a run that root started answers
  // through the rules for root that decorate it (root_rules.h).
  std::string UntrustedToActOn(const struct stat&, const std::string&) override { return {}; }

  void* Allocate(std::size_t size) override { return ::operator new(size, std::nothrow); }
  void Free(void* block) override { ::operator delete(block); }

 private:
  // The File of what an open gave: its descriptor, or -1 with errno.
  SystemFailure Opened(int fd, File& file) {
    if (fd < 0) return LastErrnoFailure();
    file = File(*this, FileHandle{fd});
    return {};
  }

  const StandardFiles standard_{FileHandle{STDIN_FILENO}, FileHandle{STDOUT_FILENO}, FileHandle{STDERR_FILENO}};
};

class PosixProcessIdentity final : public PosixIdentity {
 public:
  uid_t EffectiveUser() override { return ::geteuid(); }
  bool LookUpUser(uid_t uid, UserEntry& entry) override {
    errno = 0;
    const passwd* pw = ::getpwuid(uid);
    if (pw == nullptr) return false;
    entry.name = pw->pw_name;
    entry.gid = pw->pw_gid;
    return true;
  }
  // As root, setgid and setuid set the real, effective and saved ids alike.
  int BecomeUser(uid_t uid, gid_t gid, const std::string& name) override {
    int groups = name.empty() ? ::setgroups(0, nullptr) : ::initgroups(name.c_str(), gid);
    if (groups != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) return -1;
    return 0;
  }
};

}  // namespace

// By its name in the open directory, which POSIX has; the whole path only
// where no directory is given.
void RemoveAtOnce(const File* dir, const char* name, const char* path) {
  if (dir != nullptr && dir->IsOpen()) {
    ::unlinkat(DescriptorOf(*dir), name, 0);
  } else if (path != nullptr && *path != '\0') {
    ::unlink(path);
  }
}

void WriteAtOnce(StandardStream stream, const char* bytes, std::size_t size) {
  const int fd = stream == StandardStream::kInput    ? STDIN_FILENO
                 : stream == StandardStream::kOutput ? STDOUT_FILENO
                                                     : STDERR_FILENO;
  if (::write(fd, bytes, size) < 0) {
    // Nothing more can be done.
  }
}

// Static, not on the heap: a run that has no memory left still has its
// system.
SystemCalls& RealSystemCalls() {
  static ProcessSystemCalls calls;
  return calls;
}

PosixIdentity& RealPosixIdentity() {
  static PosixProcessIdentity identity;
  return identity;
}

}  // namespace quilltop
