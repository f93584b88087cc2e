// Where a path's directory ends: the temporary page is made there, and a
// missing directory is told from a missing file by a look at it.
#include "system/path_names.h"

#include <gtest/gtest.h>

#include "support/path_parts.h"

namespace quilltop {
namespace {

using testing::ExpectParts;
using testing::PathCase;

TEST(PathNames, SplitAtTheLastSlash) {
  for (const PathCase& c : {PathCase{"NEWMEM.ANS", ".", "NEWMEM.ANS"}, PathCase{"/NEWMEM.ANS", "/", "NEWMEM.ANS"},
                            PathCase{"gen/NEWMEM.ANS", "gen", "NEWMEM.ANS"},
                            PathCase{"/srv/bbs/gen/NEWMEM.ANS", "/srv/bbs/gen", "NEWMEM.ANS"}}) {
    ExpectParts(c);
  }
}

}  // namespace
}  // namespace quilltop
