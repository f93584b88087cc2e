// A path and the parts it splits into, for the path tests of every system.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "system/path_names.h"

namespace quilltop::testing {

struct PathCase {
  std::string path, directory, last;
};

inline void ExpectParts(const PathCase& c) {
  EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
  EXPECT_EQ(c.path.substr(LastComponentStart(c.path)), c.last) << c.path;
}

}  // namespace quilltop::testing
