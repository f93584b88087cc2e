// What the system floor's own pieces ask of a file they looked at (a FileStatus
// of SystemCalls' PathStatus, NameStatus, OpenFileStatus or StatusIn), in
// the program's words, so that the pieces that are the same on both systems
// read no field or mode bit of the system's: the only readers of a
// FileStatus are each system's answers here (posix/files_posix.cpp,
// windows/files_windows.cpp).
#pragma once

#include <cstdint>

#include "system/file_facts.h"
#include "system/system_calls.h"
#include "system/system_types.h"

namespace quilltop {

bool IsRegularFile(const FileStatus& st);
bool IsDirectory(const FileStatus& st);
// A character device: a terminal, the null device.
bool IsDevice(const FileStatus& st);
// A symbolic link itself, as a look that does not follow it sees it.
bool IsLink(const FileStatus& st);
// Which file it is: two looks at one file, by any of its names, give the
// same identity.
FileIdentity IdentityOf(const FileStatus& st);
// Its size in bytes.
std::uint64_t SizeOf(const FileStatus& st);
// The file's names: its hard links.
std::uint64_t NamesOf(const FileStatus& st);
// A directory in which only a file's owner, the directory's owner or root
// may remove or rename over a file. Each system's own.
bool IsSticky(const FileStatus& dir);

// The file's permission bits alone, for its owner, its group and others:
// no kind, set-id or sticky bit.
FileMode PermissionBits(const FileStatus& st);
// Read and write for all: the mode a file is opened with where it may be
// made (file_facts.h's OpenWithoutWaiting), which the system makes it with
// less the process's umask where it has one.
FileMode ReadWriteForAllMode();
// Read and write for the owner alone: a temporary file's, until it is given
// the mode it is meant to have, and a scratch file's (OpenUnnamedScratch).
FileMode OwnerOnlyMode();
// The mode a file made by the run is meant to have: read and write for all,
// less the process's umask where the system has one (POSIX, which asks
// `sys`); on Windows a file that may be written.
FileMode NewFileMode(SystemCalls& sys);
// Write for the owner alone and nothing else, but the write bits that the
// group and others have on `like` (where given): a file only written to.
// On Windows, where a mode says no more than whether a file may be written
// and its access list says by whom, a file that may be written.
FileMode WriteOnlyMode(const FileStatus* like);

}  // namespace quilltop
