// Where a path's directory ends and its last component begins: at its last
// "/" on Linux; on Windows at its last "\", "/" or drive colon.
#pragma once

#include <cstddef>
#include <string>

namespace quilltop {

// The characters that end a directory's part of a path, and the one that
// joins a directory and a name, as the system spells them
// (posix/names_posix.cpp, windows/names_windows.cpp).
extern const char* const kPathSeparators;
extern const char kPathSeparator;

// Whether `path` names its file from a root (on Windows a drive or a
// server) rather than from the current directory.
bool IsAbsolutePath(const std::string& path);

// Whether `path` is written as Windows writes paths, with a backslash or a
// drive letter ("C:\BBS\GEN\NEWMEM.ANS"), on a system whose paths are not
// so: on Linux, where such a path names one file with backslashes in its
// name. Never on Windows.
bool IsWindowsPathElsewhere(const std::string& path);

// The index of the last component's first character: 0 for a path without
// a separator.
std::size_t LastComponentStart(const std::string& path);

// The directory that holds the last component: "." for a path without a
// separator, a root ("/", or "C:\" and "C:" on Windows) as it is written.
std::string DirectoryOf(const std::string& path);

}  // namespace quilltop
