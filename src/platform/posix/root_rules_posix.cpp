#include "platform/posix/root_rules_posix.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>

#include "platform/file_error.h"
#include "system/dos_error.h"
#include "system/file_facts.h"

namespace quilltop {
namespace {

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

// A refusal by the rules: EACCES, and the reason where the caller wants it.
bool Refuse(std::string* refusal, std::string reason) {
  if (refusal != nullptr) *refusal = std::move(reason);
  errno = EACCES;
  return false;
}

// Keeps errno as the failed call left it while a directory is closed.
void CloseKeepingErrno(SystemCalls& sys, int fd) {
  int err = errno;
  sys.Close(fd);
  errno = err;
}

// Why root takes no identity for the current directory's owner, looked at
// as `dir`, who has no entry in the user database: the one group it could
// take, the directory's, is root's own, which the owner is no member of.
std::string NoGroupFor(const FileStatus& dir, const std::string& shown) {
  const std::string uid = std::to_string(dir.st_uid);
  return "uid " + uid +
         " has no user entry, and the only group root could take for it, the directory's, is root's: "
         "give the directory a group of the owner's too (chown " +
         uid + ":GROUP " + shown + ")";
}

// Run as root, takes the identity of the current directory's owner when
// that is not root (EnterBoardAsOwnerWhenRoot): the owner's uid, primary
// group and supplementary groups, or for an owner the user database does
// not know, the directory's group and none, never root's group. Returns the owner's
// uid, or nothing where the process stays root.
std::optional<uid_t> TakeDirectoryOwner(SystemCalls& sys, PosixIdentity& identity) {
  auto fail = [&sys](int err) {
    throw FileError(Failure(SystemFailure::Of(err), FileRole::kDirectory, FileOp::kIdentity, sys.CurrentDirectory()));
  };
  struct stat st;
  if (sys.PathStatus(".", &st) != 0) fail(errno);
  if (st.st_uid == 0) return std::nullopt;
  UserEntry owner;
  const bool known = identity.LookUpUser(st.st_uid, owner);
  if (!known && st.st_gid == 0) {
    const std::string here = sys.CurrentDirectory();
    throw FileError(Refusal(FileRole::kDirectory, FileOp::kIdentity, here, NoGroupFor(st, here)));
  }
  int result = known ? identity.BecomeUser(st.st_uid, owner.gid, owner.name)
                     : identity.BecomeUser(st.st_uid, st.st_gid, "");
  if (result != 0) fail(errno);
  return st.st_uid;
}

// A run that root started and that took the board owner's identity: the
// system as it is, known as such so that the run acts on no Quilltop.cfg
// that a third user may have written (UntrustedToActOn).
class OwnersRun final : public SystemCallsDecorator {
 public:
  OwnersRun(SystemCalls& next, uid_t owner) : SystemCallsDecorator(next), owner_(owner) {}
  std::string UntrustedToActOn(const FileStatus& st, const std::string& name) override {
    return UntrustedFileForRoot(st, name, owner_);
  }

 private:
  uid_t owner_;
};

// Why root may not act in `directory` (-C's) as root, judged in the
// directory it was started in: a directory on the way in which another
// user may rename or replace entries, or another user's link; empty where
// it may.
std::string RefusalOnTheWayTo(SystemCalls& sys, PosixIdentity& identity, const std::string& directory) {
  RootRules rules(sys, identity);
  std::string refusal;
  // The directory is walked into, as a directory on the way to its own
  // ".", so that the one holding it is judged too.
  int fd = rules.Open((directory + "/.").c_str(), O_RDONLY | O_DIRECTORY, 0, &refusal);
  if (fd >= 0) sys.Close(fd);
  return refusal;
}

}  // namespace

SystemCalls& EnterBoardAsOwnerWhenRoot(SystemCalls& system, std::unique_ptr<SystemCalls>& rules,
                                       const std::string& directory) {
  if (!system.RunsAsRoot()) {
    EnterRunDirectory(system, directory);
    return system;
  }
  PosixIdentity& identity = RealPosixIdentity();
  // Judged before it is entered, as the way is judged from where the run
  // was started: what another user could swap on the way is refused
  // whenever it is looked at, so the way looked at is the way taken.
  const std::string way = directory.empty() ? "" : RefusalOnTheWayTo(system, identity, directory);
  EnterRunDirectory(system, directory);
  if (std::optional<uid_t> owner = TakeDirectoryOwner(system, identity)) {
    rules = std::make_unique<OwnersRun>(system, *owner);
    return *rules;
  }
  if (!way.empty()) throw FileError(Refusal(FileRole::kDirectory, FileOp::kEnter, directory, way));
  rules = std::make_unique<RootRules>(system, identity);
  return *rules;
}

// A user's name from the database, else "uid N".
std::string NameOfUser(PosixIdentity& identity, uid_t uid) {
  UserEntry entry;
  if (identity.LookUpUser(uid, entry)) return entry.name;
  return "uid " + std::to_string(uid);
}

std::string UntrustedFileForRoot(const FileStatus& st, const std::string& name, std::optional<uid_t> trusted) {
  // Besides root, the one user whose file the run may act on: none where it
  // stays root, the owner where it took the owner's identity.
  const std::string rule = trusted ? "root runs " + NameOfUser(RealPosixIdentity(), *trusted) + "'s board by no " +
                                         name + " "
                                   : "root runs by no " + name + " ";
  if (st.st_uid != 0 && st.st_uid != trusted) {
    return rule + "of another user's (this one is " + NameOfUser(RealPosixIdentity(), st.st_uid) + "'s)";
  }
  if ((st.st_mode & S_IWOTH) != 0) return rule + "that every user may write";
  if ((st.st_mode & S_IWGRP) != 0) return rule + "that its group may write";
  return {};
}

std::string RootRules::UserName(uid_t uid) { return NameOfUser(identity_, uid); }

std::string RootRules::OthersWhoMayWrite(const FileStatus& dir) {
  if (dir.st_uid != 0) return "which belongs to " + UserName(dir.st_uid);
  if ((dir.st_mode & S_IWOTH) != 0) return "which every user may write";
  if ((dir.st_mode & S_IWGRP) != 0) return "which its group may write";
  return {};
}

std::string RootRules::OthersWhoMayReplace(const FileStatus& dir) {
  if (dir.st_uid != 0) return OthersWhoMayWrite(dir);
  if ((dir.st_mode & S_ISVTX) != 0) return {};
  std::string why = OthersWhoMayWrite(dir);
  return why.empty() ? why : why + " and is not sticky";
}

std::string RootRules::DirectoryShown(const std::string& walked) {
  return walked.empty() ? next_.CurrentDirectory() : walked;
}

bool RootRules::MayRead(const WalkEnd& end, int fd, std::string* refusal) {
  FileStatus dir;
  FileStatus file;
  if (next_.OpenFileStatus(end.dir, &dir) != 0 || next_.OpenFileStatus(fd, &file) != 0) return false;
  if (S_ISDIR(file.st_mode) || file.st_nlink <= 1) return true;
  std::string why = OthersWhoMayWrite(dir);
  if (why.empty()) return true;
  return Refuse(refusal, Join(end.dirShown, end.name) + " has other hard links, and root reads no such file in " +
                             DirectoryShown(end.dirShown) + ", " + why);
}

// A walk under way: the directory reached, held open, the components still
// to go, the path as walked (for the reasons), the links followed so far,
// and where a refusal's reason goes.
struct RootRules::Walking {
  int dir = -1;
  std::deque<std::string> rest;
  std::string shown;
  int hops = 0;
  std::string* refusal = nullptr;
};

bool RootRules::Walk(const std::string& path, LastLink lastLink, WalkFor walkFor, WalkEnd& end, std::string* refusal) {
  Walking walk;
  walk.refusal = refusal;
  if (!StartWalk(path, walk)) return false;
  std::string name = ".";
  while (NextComponent(walk, name)) {
    const bool last = walk.rest.empty();
    struct stat st;
    if (next_.StatusIn(walk.dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (last && errno == ENOENT) break;  // a file to be made
      return Abandon(walk);
    }
    if (S_ISLNK(st.st_mode) && (!last || lastLink == LastLink::kFollowed)) {
      if (!OnlyRootMay(DirectoryUse::kGoThrough, walk) || !FollowLink(walk, name, st)) return false;
      continue;
    }
    if (last) {
      // A name written with a slash after it names a directory, as the
      // system has it: "MEMBERS.LOG/" is no way to the file MEMBERS.LOG.
      if (path.back() == '/' && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) {
        errno = ENOTDIR;
        return Abandon(walk);
      }
      break;
    }
    if (!OnlyRootMay(DirectoryUse::kGoThrough, walk) || !EnterDirectory(walk, name)) return false;
  }
  if (walkFor == WalkFor::kWriting && !OnlyRootMay(DirectoryUse::kWriteIn, walk)) return false;
  end = WalkEnd{walk.dir, name, walk.shown};
  return true;
}

bool RootRules::StartWalk(const std::string& path, Walking& walk) {
  walk.rest = Components(path);
  bool absolute = !path.empty() && path[0] == '/';
  walk.dir = next_.Open(absolute ? "/" : ".", O_RDONLY | O_DIRECTORY, 0, nullptr);
  if (walk.dir < 0) return false;
  walk.shown = absolute ? "/" : "";
  return true;
}

bool RootRules::NextComponent(Walking& walk, std::string& name) {
  while (!walk.rest.empty()) {
    name = walk.rest.front();
    walk.rest.pop_front();
    if (name != "." || walk.rest.empty()) return true;
  }
  return false;
}

bool RootRules::FollowLink(Walking& walk, const std::string& name, const FileStatus& link) {
  if (link.st_uid != 0) {
    next_.Close(walk.dir);
    return RefuseForeignLink(Join(walk.shown, name), link.st_uid, walk.refusal);
  }
  char target[PATH_MAX];
  ssize_t n = next_.ReadLinkAt(walk.dir, name.c_str(), target, sizeof target);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target || ++walk.hops > kMaxLinkHops) {
    if (n > 0) errno = static_cast<std::size_t>(n) >= sizeof target ? ENAMETOOLONG : ELOOP;
    return Abandon(walk);
  }
  std::string to(target, static_cast<std::size_t>(n));
  std::deque<std::string> parts = Components(to);
  walk.rest.insert(walk.rest.begin(), parts.begin(), parts.end());
  if (walk.rest.empty()) walk.rest.push_back(".");  // a link to "/"
  if (to[0] == '/') {
    next_.Close(walk.dir);
    walk.dir = next_.Open("/", O_RDONLY | O_DIRECTORY, 0, nullptr);
    if (walk.dir < 0) return false;
    walk.shown = "/";
  }
  return true;
}

// A directory on the way, entered without following a link that may have
// been put there since it was looked at.
bool RootRules::EnterDirectory(Walking& walk, const std::string& name) {
  int inner = next_.OpenIn(walk.dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0);
  if (inner < 0) return Abandon(walk);
  next_.Close(walk.dir);
  walk.dir = inner;
  walk.shown = Join(walk.shown, name);
  return true;
}

bool RootRules::OnlyRootMay(DirectoryUse use, Walking& walk) {
  struct stat st;
  if (next_.OpenFileStatus(walk.dir, &st) != 0) return Abandon(walk);
  const bool through = use == DirectoryUse::kGoThrough;
  std::string why = through ? OthersWhoMayReplace(st) : OthersWhoMayWrite(st);
  if (why.empty()) return true;
  next_.Close(walk.dir);
  const char* what = through ? "root takes no path through " : "root writes no file in ";
  return Refuse(walk.refusal, what + DirectoryShown(walk.shown) + ", " + why);
}

bool RootRules::Abandon(Walking& walk) {
  CloseKeepingErrno(next_, walk.dir);
  return false;
}

bool RootRules::RefuseForeignLink(const std::string& link, uid_t owner, std::string* refusal) {
  return Refuse(refusal, link + " is a symbolic link of " + UserName(owner) + ", and root follows only its own");
}

int RootRules::Open(const char* path, int flags, mode_t mode, std::string* refusal) {
  WalkEnd end;
  const bool writing = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
  if (!Walk(path, LastLink::kFollowed, writing ? WalkFor::kWriting : WalkFor::kReading, end, refusal)) return -1;
  int fd = next_.OpenIn(end.dir, end.name.c_str(), flags | O_NOFOLLOW, mode);
  if (fd >= 0 && !writing && !MayRead(end, fd, refusal)) {
    CloseKeepingErrno(next_, fd);
    fd = -1;
  }
  CloseKeepingErrno(next_, end.dir);
  return fd;
}

ssize_t RootRules::ReadLink(const char* path, char* buf, std::size_t size, std::string* refusal) {
  WalkEnd end;
  if (!Walk(path, LastLink::kNotFollowed, WalkFor::kReading, end, refusal)) return -1;
  struct stat st;
  ssize_t n = -1;
  if (next_.StatusIn(end.dir, end.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode) && st.st_uid != 0) {
      RefuseForeignLink(Join(end.dirShown, end.name), st.st_uid, refusal);
    } else {
      n = next_.ReadLinkAt(end.dir, end.name.c_str(), buf, size);
    }
  }
  CloseKeepingErrno(next_, end.dir);
  return n;
}

int RootRules::OpenDirectoryToWrite(const char* path, std::string* refusal) {
  // The directory itself is the one whose writers count: it is walked into
  // as a directory on the way to its own ".".
  WalkEnd end;
  if (!Walk(std::string(path) + "/.", LastLink::kNotFollowed, WalkFor::kWriting, end, refusal)) return -1;
  return end.dir;
}

}  // namespace quilltop
