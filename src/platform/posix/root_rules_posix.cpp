#include "platform/root_rules.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <deque>

#include "platform/dos_error.h"
#include "platform/file_error.h"

namespace quilltop {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel counts before ELOOP

std::deque<std::string> Components(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Keeps errno as the failed call left it while a directory is closed.
void CloseKeepingErrno(SystemCalls& sys, int fd) {
  int err = errno;
  sys.Close(fd);
  errno = err;
}

}  // namespace

bool TakeDirectoryOwner(SystemCalls& sys) {
  if (sys.EffectiveUser() != 0) return false;
  auto fail = [&sys](int err) {
    throw FileError(FailureFromErrno(sys, err, FileRole::kDirectory, FileOp::kIdentity, sys.CurrentDirectory()));
  };
  struct stat st;
  if (sys.Stat(".", &st) != 0) fail(errno);
  if (st.st_uid == 0) return true;
  UserEntry owner;
  int result = sys.LookUpUser(st.st_uid, owner) ? sys.BecomeUser(st.st_uid, owner.gid, owner.name)
                                                 : sys.BecomeUser(st.st_uid, st.st_gid, "");
  if (result != 0) fail(errno);
  return false;
}

// A user's name from the database, else "uid N".
std::string NameOfUser(SystemCalls& sys, uid_t uid) {
  UserEntry entry;
  if (sys.LookUpUser(uid, entry)) return entry.name;
  return "uid " + std::to_string(uid);
}

std::string UntrustedConfiguration(SystemCalls& sys, const FileStatus& st) {
  if (sys.EffectiveUser() != 0) return {};
  const std::string rule = "root runs by no Quilltop.cfg ";
  if (st.st_uid != 0) return rule + "of another user's (this one is " + NameOfUser(sys, st.st_uid) + "'s)";
  if ((st.st_mode & S_IWOTH) != 0) return rule + "that every user may write";
  if ((st.st_mode & S_IWGRP) != 0) return rule + "that its group may write";
  return {};
}

std::string RootRules::UserName(uid_t uid) { return NameOfUser(next_, uid); }

std::string RootRules::OthersWhoMayWrite(const FileStatus& dir) {
  if (dir.st_uid != 0) return "which belongs to " + UserName(dir.st_uid);
  if ((dir.st_mode & S_IWOTH) != 0) return "which every user may write";
  if ((dir.st_mode & S_IWGRP) != 0) return "which its group may write";
  return {};
}

std::string RootRules::Shown(const std::string& walked) {
  return walked.empty() ? next_.CurrentDirectory() : walked;
}

bool RootRules::MayRead(const Place& place, int fd) {
  FileStatus dir;
  FileStatus file;
  if (next_.Fstat(place.dir, &dir) != 0 || next_.Fstat(fd, &file) != 0) return false;
  if (S_ISDIR(file.st_mode) || file.st_nlink <= 1) return true;
  std::string why = OthersWhoMayWrite(dir);
  if (why.empty()) return true;
  return Refuse(Join(place.dirShown, place.name) + " has other hard links, and root reads no such file in " +
                Shown(place.dirShown) + ", " + why);
}

bool RootRules::Refuse(std::string reason) {
  refusal_ = std::move(reason);
  errno = EACCES;
  return false;
}

bool RootRules::Walk(const std::string& path, bool followLast, bool writing, Place& place) {
  std::deque<std::string> rest = Components(path);
  bool absolute = !path.empty() && path[0] == '/';
  int dir = next_.Open(absolute ? "/" : ".", O_RDONLY | O_DIRECTORY, 0);
  if (dir < 0) return false;
  std::string shown = absolute ? "/" : "";
  int hops = 0;
  std::string name = ".";
  while (!rest.empty()) {
    name = rest.front();
    rest.pop_front();
    if (name == "." && !rest.empty()) continue;
    const bool last = rest.empty();
    struct stat st;
    if (next_.StatAt(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (last && errno == ENOENT) break;  // a file to be made
      CloseKeepingErrno(next_, dir);
      return false;
    }
    if (S_ISLNK(st.st_mode) && (!last || followLast)) {
      if (st.st_uid != 0) {
        next_.Close(dir);
        return Refuse(Join(shown, name) + " is a symbolic link of " + UserName(st.st_uid) +
                      ", and root follows only its own");
      }
      char target[PATH_MAX];
      ssize_t n = next_.ReadLinkAt(dir, name.c_str(), target, sizeof target);
      if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target || ++hops > kMaxLinkHops) {
        if (n > 0) errno = static_cast<std::size_t>(n) >= sizeof target ? ENAMETOOLONG : ELOOP;
        CloseKeepingErrno(next_, dir);
        return false;
      }
      std::string link(target, static_cast<std::size_t>(n));
      std::deque<std::string> parts = Components(link);
      rest.insert(rest.begin(), parts.begin(), parts.end());
      if (rest.empty()) rest.push_back(".");  // a link to "/"
      if (link[0] == '/') {
        next_.Close(dir);
        dir = next_.Open("/", O_RDONLY | O_DIRECTORY, 0);
        if (dir < 0) return false;
        shown = "/";
      }
      continue;
    }
    if (last) {
      // A name written with a slash after it names a directory, as the
      // system has it: "MEMBERS.LOG/" is no way to the file MEMBERS.LOG.
      if (path.back() == '/' && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) {
        next_.Close(dir);
        errno = ENOTDIR;
        return false;
      }
      break;
    }
    // A directory on the way, entered without following a link that may
    // have been put there since it was looked at.
    int inner = next_.OpenAt(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0);
    if (inner < 0) {
      CloseKeepingErrno(next_, dir);
      return false;
    }
    next_.Close(dir);
    dir = inner;
    shown = Join(shown, name);
  }
  if (writing) {
    struct stat st;
    if (next_.Fstat(dir, &st) != 0) {
      CloseKeepingErrno(next_, dir);
      return false;
    }
    std::string why = OthersWhoMayWrite(st);
    if (!why.empty()) {
      next_.Close(dir);
      return Refuse("root writes no file in " + Shown(shown) + ", " + why);
    }
  }
  place = Place{dir, name, shown};
  return true;
}

int RootRules::Open(const char* path, int flags, mode_t mode) {
  refusal_.clear();
  Place place;
  bool writing = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
  if (!Walk(path, true, writing, place)) return -1;
  int fd = next_.OpenAt(place.dir, place.name.c_str(), flags | O_NOFOLLOW, mode);
  if (fd >= 0 && !writing && !MayRead(place, fd)) {
    CloseKeepingErrno(next_, fd);
    fd = -1;
  }
  CloseKeepingErrno(next_, place.dir);
  return fd;
}

ssize_t RootRules::ReadLink(const char* path, char* buf, std::size_t size) {
  refusal_.clear();
  Place place;
  if (!Walk(path, false, false, place)) return -1;
  struct stat st;
  ssize_t n = -1;
  if (next_.StatAt(place.dir, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode) && st.st_uid != 0) {
      Refuse(Join(place.dirShown, place.name) + " is a symbolic link of " + UserName(st.st_uid) +
             ", and root follows only its own");
    } else {
      n = next_.ReadLinkAt(place.dir, place.name.c_str(), buf, size);
    }
  }
  CloseKeepingErrno(next_, place.dir);
  return n;
}

int RootRules::OpenDirectoryToWrite(const char* path) {
  refusal_.clear();
  // The directory itself is the one whose writers count: it is walked into
  // as a directory on the way to its own ".".
  Place place;
  if (!Walk(std::string(path) + "/.", false, true, place)) return -1;
  return place.dir;
}

std::string RootRules::TakeRefusal() {
  std::string refusal = std::move(refusal_);
  refusal_.clear();
  return refusal;
}

}  // namespace quilltop
