// Where a path's directory ends and its last component begins: at its last
// "/" on Linux; on Windows at its last "\", "/" or drive colon.
#pragma once

#include <cstddef>
#include <string>

namespace quilltop {

// The index of the last component's first character: 0 for a path without
// a separator.
std::size_t LastComponentStart(const std::string& path);

// The directory that holds the last component: "." for a path without a
// separator, a root ("/", or "C:\" and "C:" on Windows) as it is written.
std::string DirectoryOf(const std::string& path);

}  // namespace quilltop
