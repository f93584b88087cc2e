#include "platform/posix/root_rules_posix.h"

#include <sys/stat.h>

#include <deque>
#include <memory>
#include <optional>

#include "platform/file_error.h"
#include "system/dos_error.h"
#include "system/file_facts.h"
#include "system/posix/file_posix.h"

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
  auto fail = [&sys](const SystemFailure& why) {
    throw FileError(Failure(why, FileRole::kDirectory, FileOp::kIdentity, sys.CurrentDirectory()));
  };
  struct stat st;
  if (SystemFailure unseen = sys.PathStatus(".", st)) fail(unseen);
  if (st.st_uid == 0) return std::nullopt;
  UserEntry owner;
  const bool known = identity.LookUpUser(st.st_uid, owner);
  if (!known && st.st_gid == 0) {
    const std::string here = sys.CurrentDirectory();
    throw FileError(Refusal(FileRole::kDirectory, FileOp::kIdentity, here, NoGroupFor(st, here)));
  }
  int result = known ? identity.BecomeUser(st.st_uid, owner.gid, owner.name)
                     : identity.BecomeUser(st.st_uid, st.st_gid, "");
  if (result != 0) fail(LastErrnoFailure());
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
  // The directory is walked into, as a directory on the way to its own
  // ".", so that the one holding it is judged too.
  File dir;
  const SystemFailure failure = rules.Open(directory + "/.", OpenFor::kDirectory, 0, dir);
  if (dir.IsOpen()) sys.Close(dir);
  return failure.refusal;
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

SystemFailure RootRules::MayRead(const WalkEnd& end, const File& file) {
  FileStatus dir;
  FileStatus opened;
  if (SystemFailure unseen = next_.OpenFileStatus(end.dir, dir)) return unseen;
  if (SystemFailure unseen = next_.OpenFileStatus(file, opened)) return unseen;
  if (S_ISDIR(opened.st_mode) || opened.st_nlink <= 1) return {};
  std::string why = OthersWhoMayWrite(dir);
  if (why.empty()) return {};
  return SystemFailure::Refused(Join(end.dirShown, end.name) +
                                " has other hard links, and root reads no such file in " +
                                DirectoryShown(end.dirShown) + ", " + why);
}

// A walk under way: the directory reached, held open, the components still
// to go, the path as walked (for the reasons) and the links followed so
// far.
struct RootRules::Walking {
  File dir;
  std::deque<std::string> rest;
  std::string shown;
  int hops = 0;
};

SystemFailure RootRules::Walk(const std::string& path, LastLink lastLink, WalkFor walkFor, WalkEnd& end) {
  Walking walk;
  if (SystemFailure failure = StartWalk(path, walk)) return failure;
  std::string name = ".";
  while (NextComponent(walk, name)) {
    const bool last = walk.rest.empty();
    struct stat st;
    if (SystemFailure unseen = next_.StatusIn(walk.dir, name, st)) {
      if (last && unseen.IsNotFound()) break;  // a file to be made
      return Abandon(walk, unseen);
    }
    if (S_ISLNK(st.st_mode) && (!last || lastLink == LastLink::kFollowed)) {
      if (SystemFailure failure = OnlyRootMay(DirectoryUse::kGoThrough, walk)) return failure;
      if (SystemFailure failure = FollowLink(walk, name, st)) return failure;
      continue;
    }
    if (last) {
      // A name written with a slash after it names a directory, as the
      // system has it: "MEMBERS.LOG/" is no way to the file MEMBERS.LOG.
      if (path.back() == '/' && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode)) {
        return Abandon(walk, SystemFailure::NoDirectory());
      }
      break;
    }
    if (SystemFailure failure = OnlyRootMay(DirectoryUse::kGoThrough, walk)) return failure;
    if (SystemFailure failure = EnterDirectory(walk, name)) return failure;
  }
  if (walkFor == WalkFor::kWriting) {
    if (SystemFailure failure = OnlyRootMay(DirectoryUse::kWriteIn, walk)) return failure;
  }
  end = WalkEnd{std::move(walk.dir), name, walk.shown};
  return {};
}

SystemFailure RootRules::StartWalk(const std::string& path, Walking& walk) {
  walk.rest = Components(path);
  bool absolute = !path.empty() && path[0] == '/';
  if (SystemFailure failure = next_.Open(absolute ? "/" : ".", OpenFor::kDirectory, 0, walk.dir)) return failure;
  walk.shown = absolute ? "/" : "";
  return {};
}

bool RootRules::NextComponent(Walking& walk, std::string& name) {
  while (!walk.rest.empty()) {
    name = walk.rest.front();
    walk.rest.pop_front();
    if (name != "." || walk.rest.empty()) return true;
  }
  return false;
}

SystemFailure RootRules::FollowLink(Walking& walk, const std::string& name, const FileStatus& link) {
  if (link.st_uid != 0) return Abandon(walk, RefuseForeignLink(Join(walk.shown, name), link.st_uid));
  std::string to;
  if (SystemFailure unread = next_.ReadLinkIn(walk.dir, name, to)) return Abandon(walk, unread);
  // A target as long as the system's longest path may have been cut short.
  if (to.size() >= kLongestPath) return Abandon(walk, SystemFailure::Of(FailureKind::kNameTooLong));
  // An empty target leads nowhere.
  if (to.empty()) return Abandon(walk, SystemFailure::NotFound());
  if (++walk.hops > kMaxLinkHops) return Abandon(walk, SystemFailure::LinkNotFollowed());
  std::deque<std::string> parts = Components(to);
  walk.rest.insert(walk.rest.begin(), parts.begin(), parts.end());
  if (walk.rest.empty()) walk.rest.push_back(".");  // a link to "/"
  if (to[0] == '/') {
    next_.Close(walk.dir);
    if (SystemFailure failure = next_.Open("/", OpenFor::kDirectory, 0, walk.dir)) return failure;
    walk.shown = "/";
  }
  return {};
}

// A directory on the way, entered without following a link that may have
// been put there since it was looked at (OpenIn follows none at the name).
SystemFailure RootRules::EnterDirectory(Walking& walk, const std::string& name) {
  File inner;
  if (SystemFailure failure = next_.OpenIn(walk.dir, name, OpenFor::kDirectory, 0, inner)) {
    return Abandon(walk, failure);
  }
  next_.Close(walk.dir);
  walk.dir = std::move(inner);
  walk.shown = Join(walk.shown, name);
  return {};
}

SystemFailure RootRules::OnlyRootMay(DirectoryUse use, Walking& walk) {
  struct stat st;
  if (SystemFailure unseen = next_.OpenFileStatus(walk.dir, st)) return Abandon(walk, unseen);
  const bool through = use == DirectoryUse::kGoThrough;
  std::string why = through ? OthersWhoMayReplace(st) : OthersWhoMayWrite(st);
  if (why.empty()) return {};
  const char* what = through ? "root takes no path through " : "root writes no file in ";
  return Abandon(walk, SystemFailure::Refused(what + DirectoryShown(walk.shown) + ", " + why));
}

SystemFailure RootRules::Abandon(Walking& walk, SystemFailure why) {
  next_.Close(walk.dir);
  return why;
}

SystemFailure RootRules::RefuseForeignLink(const std::string& link, uid_t owner) {
  return SystemFailure::Refused(link + " is a symbolic link of " + UserName(owner) + ", and root follows only its own");
}

// Whatever the purpose, the file is opened in the directory the walk
// reached; a purpose that writes or makes a file walks as a write.
SystemFailure RootRules::Open(const std::string& path, OpenFor purpose, FileMode made, File& file) {
  WalkEnd end;
  const bool writing = purpose != OpenFor::kRead && purpose != OpenFor::kDirectory;
  if (SystemFailure failure = Walk(path, LastLink::kFollowed, writing ? WalkFor::kWriting : WalkFor::kReading, end)) {
    return failure;
  }
  File opened;
  SystemFailure failure = next_.OpenIn(end.dir, end.name, purpose, made, opened);
  if (!failure && !writing) {
    failure = MayRead(end, opened);
    if (failure) next_.Close(opened);
  }
  next_.Close(end.dir);
  if (!failure) file = std::move(opened);
  return failure;
}

SystemFailure RootRules::ReadLink(const std::string& path, std::string& target) {
  WalkEnd end;
  if (SystemFailure failure = Walk(path, LastLink::kNotFollowed, WalkFor::kReading, end)) return failure;
  struct stat st;
  SystemFailure failure = next_.StatusIn(end.dir, end.name, st);
  if (!failure) {
    failure = S_ISLNK(st.st_mode) && st.st_uid != 0 ? RefuseForeignLink(Join(end.dirShown, end.name), st.st_uid)
                                                    : next_.ReadLinkIn(end.dir, end.name, target);
  }
  next_.Close(end.dir);
  return failure;
}

SystemFailure RootRules::OpenDirectoryToWrite(const std::string& path, File& dir) {
  // The directory itself is the one whose writers count: it is walked into
  // as a directory on the way to its own ".".
  WalkEnd end;
  if (SystemFailure failure = Walk(path + "/.", LastLink::kNotFollowed, WalkFor::kWriting, end)) return failure;
  dir = std::move(end.dir);
  return {};
}

}  // namespace quilltop
