// The rules for a run that stays root (root_rules.h), as a SystemCalls that
// decorates the system's own: they refuse in Open, ReadLink and
// OpenDirectoryToWrite, and walk with OpenIn, StatusIn and ReadLinkIn.
#pragma once

#include <optional>
#include <string>

#include "platform/root_rules.h"
#include "system/posix/identity_posix.h"
#include "system/system_calls.h"
#include "system/system_calls_decorator.h"

namespace quilltop {

// Why the file looked at as `st`, called `name` in the reason, is not one
// that a run root started may act on (SystemCalls::UntrustedToActOn): not
// root's own nor `trusted`'s (the board owner's, where the run took the
// owner's identity), or writable by its group or by every user; empty
// where it is.
std::string UntrustedFileForRoot(const FileStatus& st, const std::string& name, std::optional<uid_t> trusted);

// The rules for a run that stays root, over the calls of another
// SystemCalls. Every name is looked up one directory at a time from an open
// directory, so that no link swapped in on the way is followed; a refusal
// fails as access denied with its reason (SystemFailure::Refused), and any
// other failure is the call's that met it, as it gave it. The users a
// reason names are looked up in `identity`'s database.
class RootRules final : public SystemCallsDecorator {
 public:
  explicit RootRules(SystemCalls& next, PosixIdentity& identity = RealPosixIdentity())
      : SystemCallsDecorator(next), identity_(identity) {}

  SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) override;
  SystemFailure ReadLink(const std::string& path, std::string& target) override;
  SystemFailure OpenDirectoryToWrite(const std::string& path, File& dir) override;
  // A run that stays root trusts root's files alone.
  std::string UntrustedToActOn(const FileStatus& st, const std::string& name) override {
    return UntrustedFileForRoot(st, name, std::nullopt);
  }

 private:
  // Where a walk ends, where a name leads: its directory, held open, and
  // its last component.
  struct WalkEnd {
    File dir;
    std::string name;
    std::string dirShown;  // the directory's path as walked, for the reason
  };
  // Whether a walk follows a link that its last component names.
  enum class LastLink { kFollowed, kNotFollowed };
  // What the file a walk leads to is opened for: to be written (or made),
  // its directory must be one that only root may write.
  enum class WalkFor { kReading, kWriting };
  // Walks `path` to its last component, following root's links on the way
  // (and at the end, as `lastLink` says): the failure that stopped it, a
  // rule's refusal among them, else none and where it ended in `end`.
  SystemFailure Walk(const std::string& path, LastLink lastLink, WalkFor walkFor, WalkEnd& end);
  // The steps of a walk. Each one that fails has closed the walk's
  // directory, and gives the failure (a rule's refusal among them).
  struct Walking;
  // Opens the directory the walk starts in: the root or the current one.
  SystemFailure StartWalk(const std::string& path, Walking& walk);
  // The next component to look at, "." on the way skipped; false at the end.
  bool NextComponent(Walking& walk, std::string& name);
  // Puts the target of the link `name` (looked at as `link`) before the
  // components still to go: only root's own links, and no more of them than
  // the kernel follows.
  SystemFailure FollowLink(Walking& walk, const std::string& name, const FileStatus& link);
  SystemFailure EnterDirectory(Walking& walk, const std::string& name);
  // What the walk does with a directory it reached: writes in it (the
  // last), or goes through it to a name beyond.
  enum class DirectoryUse { kWriteIn, kGoThrough };
  // Whether no user but root may write the directory the walk reached, or,
  // going through, rename or replace an entry of it: every directory on
  // the way is judged, not only the last, as sshd's StrictModes judges
  // every component of a path.
  SystemFailure OnlyRootMay(DirectoryUse use, Walking& walk);
  // Closes the walk's directory, and gives `why`, the failure that ends the
  // walk.
  SystemFailure Abandon(Walking& walk, SystemFailure why);
  SystemFailure RefuseForeignLink(const std::string& link, uid_t owner);
  // Whether the file just opened at `end` may be read: not where it has
  // other hard links and another user may write its directory. A refusal,
  // with the reason, where it may not; an unknown state fails too.
  SystemFailure MayRead(const WalkEnd& end, const File& file);
  // "which belongs to USER", "which its group may write", ...: who other
  // than root may write a directory; empty for none.
  std::string OthersWhoMayWrite(const FileStatus& dir);
  // Who other than root may rename or replace an entry of a directory, in
  // the same words ("... and is not sticky"); empty for none. In a sticky
  // directory only an entry's owner may, so a root-owned entry there is
  // root's to keep.
  std::string OthersWhoMayReplace(const FileStatus& dir);
  std::string DirectoryShown(const std::string& walked);  // the current directory for ""
  std::string UserName(uid_t uid);

  PosixIdentity& identity_;
};

}  // namespace quilltop
