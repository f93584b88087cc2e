// What a run started as root does about the users it works for.
//
// A board directory belongs to the board's user, yet root's cron job may run
// there too. Root acting in a directory that another user controls could be
// made to overwrite any file through a planted link, to make a file the user
// chose (a cron line written by a member's name), or to copy a root-only file
// into the callers' pages. So, as logrotate does with the directories it
// rotates in:
//
// - Started as root in a directory that another user owns, the run takes
//   that user's identity before it opens anything
//   (EnterBoardAsOwnerWhenRoot), and everything happens with that user's
//   rights: what it creates is theirs.
//   It never keeps a group the owner is no member of: an owner the user
//   database does not know has the directory's group, and where that is
//   root's the board is refused. It acts on no Quilltop.cfg but the
//   owner's or root's that no one else may write: a third user's would
//   make root's run that user's deputy against the owner.
// - Where it stays root (the directory is root's), it follows no symbolic
//   link that is not root's own, and it creates, replaces or writes no file
//   in a directory that a user other than root may write (owned by another
//   user, or writable by its group or by every user, sticky or not). It
//   takes no path, nor -C's way to the board, through a directory in which
//   another user may rename or replace entries (owned by another user, or
//   writable by its group or every user without the sticky bit): there the
//   user could put another of root's directories in the way. Such a
//   file is refused as access denied, with the reason. A file
//   it reads from a directory that another user may write must have no
//   other hard link: that user could have made one to a file of root's
//   (where the system lets anyone link to any file) and so have root copy
//   its bytes into a page.
//
// The rules themselves are the POSIX side's (posix/root_rules_posix.h).
// Windows has no such root; there a run keeps the identity it was started
// with and has no rules (windows/root_rules_windows.cpp).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/file_error.h"
#include "system/system_calls.h"

namespace quilltop {

class TextReader;

// The system as a run uses it in `directory` (-C's, entered here; the
// current directory where it is empty), settled before it opens anything.
// Run as root, the run takes the identity of the directory's owner when
// that is not root: the owner's uid, primary group and supplementary groups
// from the user database, or for a uid the database does not know, that
// uid, the directory's group (refused where that is root's) and no
// supplementary groups. Where it stays root, every call goes through the
// rules for root. `rules` holds what the run then keeps. A failure or
// refusal is thrown as FileError.
SystemCalls& EnterBoardAsOwnerWhenRoot(SystemCalls& system, std::unique_ptr<SystemCalls>& rules,
                                       const std::string& directory);

// Makes `path` (-C's directory) the run's current directory, where it is
// not empty; a failure is thrown as FileError, the entering's.
void EnterRunDirectory(SystemCalls& sys, const std::string& path);

// Where root started the run, what it does is what its configuration file
// says: the file must be root's own, or the board owner's where the run
// took the owner's identity, and writable by no one else, as sshd and
// logrotate hold their configuration files; a third user's would make
// root's run that user's deputy. The refusal of the open configuration
// file (called `name` in the reason) that is not such a file; nothing where
// it is, or where a user runs the program as themselves. A failure to look
// at it is its open's failure. Asked of the seam (UntrustedToActOn), which
// the rules above answer: only POSIX has a run started as root.
std::optional<FileFailure> RefuseUntrustedConfiguration(SystemCalls& sys, TextReader& reader, const std::string& name);

}  // namespace quilltop
