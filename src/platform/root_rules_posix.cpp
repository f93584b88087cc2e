/*
 * Decides whether a run started as root stays root, and for one that does, checks paths before the
 * file calls act on them. Walk is the shared core: it opens one directory after another and hands
 * back the last of them with the final name. Open, ReadLink, MakeTemporary, Rename and Unlink then
 * act on that pair, so the directory that was checked is the one used. A refusal sets EACCES and
 * leaves its reason in refusal_, which each of these calls clears on entry and TakeRefusal hands
 * out.
 */
#include "platform/root_rules.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <deque>

#include "platform/dos_error.h"
#include "platform/file_error.h"
#include "platform/temporary_name.h"

namespace quilltop {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel counts before ELOOP

// Empty parts are dropped: "/a//b/" gives a and b, so whether a path is absolute or ends in a
// slash must be read from the path itself.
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

// True means that the run stays root; false, that it was not root or has taken the owner's
// identity.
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

std::string RootRules::UserName(uid_t uid) {
  UserEntry entry;
  if (next_.LookUpUser(uid, entry)) return entry.name;
  return "uid " + std::to_string(uid);
}

bool RootRules::Refuse(std::string reason) {
  refusal_ = std::move(reason);
  errno = EACCES;
  return false;
}

// On true, place.dir is an open descriptor that the caller must close; on false the walk's
// directories are closed. The final name may not exist yet, and may be a link when followLast is
// false.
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
      // A target that fills the buffer may have been cut off, so it counts as too long. Hops are
      // counted over the whole walk, so links that lead to each other end with ELOOP at the 41st.
      if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target || ++hops > kMaxLinkHops) {
        if (n > 0) errno = static_cast<std::size_t>(n) >= sizeof target ? ENAMETOOLONG : ELOOP;
        CloseKeepingErrno(next_, dir);
        return false;
      }
      std::string link(target, static_cast<std::size_t>(n));
      std::deque<std::string> parts = Components(link);
      // The link's parts go before what is still to be walked: for pub/A.TXT with pub leading to
      // /srv/b, rest turns from A.TXT into srv, b, A.TXT. A relative target goes on from the
      // directory that holds the link.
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
    // The owner is tested before the mode bits: root's own directory is refused at mode 1777 or
    // 0775, while 0755 leaves the reason empty and passes.
    std::string why = st.st_uid != 0                ? "which belongs to " + UserName(st.st_uid)
                      : (st.st_mode & S_IWOTH) != 0 ? std::string("which every user may write")
                      : (st.st_mode & S_IWGRP) != 0 ? std::string("which its group may write")
                                                    : std::string();
    if (!why.empty()) {
      next_.Close(dir);
      std::string where = shown.empty() ? next_.CurrentDirectory() : shown;
      return Refuse("root writes no file in " + where + ", " + why);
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
  // Walk has already followed a link at the end, so one met here was put there since, and
  // O_NOFOLLOW makes the open fail.
  int fd = next_.OpenAt(place.dir, place.name.c_str(), flags | O_NOFOLLOW, mode);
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
    // Walk left a final link unfollowed and its owner untested, so the test is made here.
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

int RootRules::MakeTemporary(char* templ) {
  refusal_.clear();
  if (!EndsInPlaceholder(templ)) {
    errno = EINVAL;
    return -1;
  }
  Place place;
  if (!Walk(templ, false, true, place)) return -1;
  // The file is made anew (O_EXCL) in the directory that was checked, never
  // through a link.
  std::string name = place.name;
  // Points into name's own buffer, so letters written there change the name that the lambda opens.
  char* letters = name.data() + name.size() - kTemporaryPlaceholder.size();
  int fd = CreateUnderFreshLetters(letters, [&] {
    return next_.OpenAt(place.dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  });
  CloseKeepingErrno(next_, place.dir);
  if (fd >= 0) {
    const std::size_t count = kTemporaryPlaceholder.size();
    // The caller's template receives the letters only on success.
    std::memcpy(templ + std::strlen(templ) - count, letters, count);
  }
  return fd;
}

int RootRules::Rename(const char* from, const char* to) {
  refusal_.clear();
  Place source;
  if (!Walk(from, false, true, source)) return -1;
  Place target;
  // The source directory is held open across this second walk, so a failure here must release it.
  if (!Walk(to, false, true, target)) {
    CloseKeepingErrno(next_, source.dir);
    return -1;
  }
  int result = next_.RenameAt(source.dir, source.name.c_str(), target.dir, target.name.c_str());
  CloseKeepingErrno(next_, source.dir);
  CloseKeepingErrno(next_, target.dir);
  return result;
}

int RootRules::Unlink(const char* path) {
  refusal_.clear();
  Place place;
  if (!Walk(path, false, true, place)) return -1;
  int result = next_.UnlinkAt(place.dir, place.name.c_str());
  CloseKeepingErrno(next_, place.dir);
  return result;
}

std::string RootRules::TakeRefusal() {
  std::string refusal = std::move(refusal_);
  // A moved-from string has no certain value, so it is emptied.
  refusal_.clear();
  return refusal;
}

}  // namespace quilltop
