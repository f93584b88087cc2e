// A POSIX path parts at its slashes alone.
#include <gtest/gtest.h>

#include "support/path_parts.h"

namespace quilltop {
namespace {

using testing::ExpectParts;
using testing::PathCase;

TEST(PathNames, TakeABackslashAsPartOfANameOnLinux) {
  ExpectParts({"C:\\BBS\\NEWMEM.ANS", ".", "C:\\BBS\\NEWMEM.ANS"});
}

}  // namespace
}  // namespace quilltop
