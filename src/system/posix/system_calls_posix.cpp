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
#include "system/posix/identity_posix.h"
#include "system/posix/retry_on_signal_posix.h"
#include "system/system_calls.h"

namespace quilltop {
namespace {

// The entries of an opened directory, "." and ".." left out; closes it.
int ListEntries(DIR* dir, std::vector<std::string>& names) {
  if (dir == nullptr) return -1;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
  return 0;
}

class ProcessSystemCalls final : public SystemCalls {
 public:
  int Open(const char* path, int flags, mode_t mode, std::string*) override {
    return RetryOnSignal([&] { return ::open(path, flags | O_CLOEXEC, mode); });
  }
  ssize_t Read(int fd, void* buf, std::size_t count) override {
    return RetryOnSignal([&] { return ::read(fd, buf, count); });
  }
  ssize_t Write(int fd, const void* buf, std::size_t count) override {
    return RetryOnSignal([&] { return ::write(fd, buf, count); });
  }
  off_t Seek(int fd, off_t offset, int whence) override { return ::lseek(fd, offset, whence); }
  int OpenFileStatus(int fd, struct stat* st) override { return ::fstat(fd, st); }
  int FlushToDisk(int fd) override {
    return RetryOnSignal([&] { return ::fsync(fd); });
  }
  int SetPermissions(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  BoardLockFound TryBoardLock(int fd, BoardLockTries& tries) override {
    return TryBoardLockWith(RealPosixLocks(), fd, tries);
  }
  // A close cut short by a signal has still closed the descriptor on Linux,
  // so it is not retried.
  int Close(int fd) override { return ::close(fd); }
  int LetWait(int fd) override {
    int status = ::fcntl(fd, F_GETFL, 0);
    if (status < 0) return -1;
    return ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  }
  // Only the group changes, the owner left as it is. A page of group 0,
  // root's own group, is left with the group root made the new file with.
  int KeepGroup(int fd, const struct stat& existing) override {
    if (existing.st_gid == 0) return 0;
    return ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
  }

  int PathStatus(const char* path, struct stat* st) override { return ::stat(path, st); }
  int MayAccess(const char* path, int mode) override { return ::access(path, mode); }
  int NameStatus(const char* path, struct stat* st) override { return ::lstat(path, st); }
  ssize_t ReadLink(const char* path, char* buf, std::size_t size, std::string*) override {
    return ::readlink(path, buf, size);
  }
  int ListDirectory(const char* path, std::vector<std::string>& names) override {
    names.clear();
    return ListEntries(::opendir(path), names);
  }
  int ListOpenDirectory(int dirFd, std::vector<std::string>& names) override {
    names.clear();
    // A descriptor of its own, read from its start, for closedir to close.
    int own = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return -1;
    DIR* dir = ::fdopendir(own);
    if (dir == nullptr) {
      int err = errno;
      ::close(own);
      errno = err;
      return -1;
    }
    return ListEntries(dir, names);
  }
  int OpenDirectoryToWrite(const char* path, std::string*) override {
    return RetryOnSignal([&] { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  }
  std::string CurrentDirectory() override {
    std::vector<char> buf(4096);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
      if (errno != ERANGE) return ".";
      buf.resize(buf.size() * 2);
    }
    return buf.data();
  }

  int ChangeDirectory(const char* path) override { return ::chdir(path); }

  int OpenIn(int dirFd, const char* name, int flags, mode_t mode) override {
    return RetryOnSignal([&] { return ::openat(dirFd, name, flags | O_CLOEXEC, mode); });
  }
  int StatusIn(int dirFd, const char* name, struct stat* st, int flags) override {
    return ::fstatat(dirFd, name, st, flags);
  }
  int RenameIn(int fromDir, const char* from, int toDir, const char* to) override {
    return ::renameat(fromDir, from, toDir, to);
  }
  int RemoveIn(int dirFd, const char* name) override { return ::unlinkat(dirFd, name, 0); }
  ssize_t ReadLinkAt(int dirFd, const char* name, char* buf, std::size_t size) override {
    return ::readlinkat(dirFd, name, buf, size);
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

void RemoveAtOnce(int dirFd, const char* name, const char*) { ::unlinkat(dirFd, name, 0); }

void WriteAtOnce(int fd, const char* bytes, std::size_t size) {
  if (::write(fd, bytes, size) < 0) {
    // Nothing more can be done.
  }
}

SystemCalls& RealSystemCalls() {
  static ProcessSystemCalls calls;
  return calls;
}

PosixIdentity& RealPosixIdentity() {
  static PosixProcessIdentity identity;
  return identity;
}

}  // namespace quilltop
