// Windows' paths part at a backslash, a slash or a drive's colon.
#include <gtest/gtest.h>

#include "support/path_parts.h"

namespace quilltop {
namespace {

using testing::ExpectParts;
using testing::PathCase;

TEST(PathNames, SplitAtABackslashOrADriveOnWindows) {
  for (const PathCase& c :
       {PathCase{"C:\\BBS\\GEN\\NEWMEM.ANS", "C:\\BBS\\GEN", "NEWMEM.ANS"},
        PathCase{"C:\\NEWMEM.ANS", "C:\\", "NEWMEM.ANS"}, PathCase{"C:NEWMEM.ANS", "C:", "NEWMEM.ANS"},
        PathCase{"\\NEWMEM.ANS", "\\", "NEWMEM.ANS"}, PathCase{"..\\GEN/NEWMEM.ANS", "..\\GEN", "NEWMEM.ANS"}}) {
    ExpectParts(c);
  }
}

}  // namespace
}  // namespace quilltop
