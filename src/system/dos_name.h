// File names matched as DOS matches them.
//
// The configuration reader upper-cases every path, as DOS did, so a Linux
// board's "members.log" is asked for as "MEMBERS.LOG". Each component of a
// path is therefore looked up ignoring ASCII case when no entry has exactly
// its name (posix/names_posix.cpp). Windows matches names ignoring case itself,
// and there a name goes to the system as it is (windows/names_windows.cpp).
#pragma once

#include <string>
#include <string_view>

#include "system/system_calls.h"

namespace quilltop {

// The path as the file system will take it: on Windows each component
// without the dots and blanks it ends in, which Windows drops from every
// name it is given, so that "NEWMEM.ANS." is the file NEWMEM.ANS (a
// component of dots and blanks alone, such as "." and "..", stays as it
// is); elsewhere the path as it is.
std::string NameAsStored(const std::string& path);

// The path as it names an existing file, component by component: an exact
// match first, else the directory entry equal to it ignoring ASCII case (the
// first in byte order when several are), else the component as given; on
// Windows NameAsStored's, which the system matches ignoring case itself.
// Components "", "." and ".." pass unchanged; a directory that cannot be
// listed is taken as written. A path holding a NUL byte is returned as it is:
// it names no file (see HoldsNul).
std::string ResolveDosName(SystemCalls& sys, const std::string& path);

// The name that a create of `path` makes: ResolveDosName's, but where its
// last component names no entry, that component as `spelling` writes it
// (and as NameAsStored takes it)
// (`path` being `spelling` upper-cased, as the configuration reader gives
// it), so that a new file keeps the case it was given. Empty `spelling`:
// ResolveDosName's.
std::string ResolveNewName(SystemCalls& sys, const std::string& path, const std::string& spelling);

// The path as the disk spells the file it names, for the words a sysop
// reads: on Linux ResolveDosName's; on Windows, which opens a name in any
// case, each component that names an entry as that entry spells it. A
// component that names nothing, and the rest after it, stay as given.
std::string SpellingOnDisk(SystemCalls& sys, const std::string& path);

// Two names alike but for the case of the letters A to Z, as DOS compares
// them.
inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A path with a NUL byte names no file at all: the system call would cut it
// short at the NUL and so reach another file.
inline bool HoldsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

}  // namespace quilltop
