// Where a path's directory ends: the temporary page is made there, and a
// missing directory is told from a missing file by a look at it.
#include "platform/path_names.h"

#include <gtest/gtest.h>

#include <string>

namespace quilltop {
namespace {

struct PathCase {
  std::string path, directory, last;
};

void ExpectParts(const PathCase& c) {
  EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
  EXPECT_EQ(c.path.substr(LastComponentStart(c.path)), c.last) << c.path;
}

TEST(PathNames, SplitAtTheLastSlash) {
  for (const PathCase& c : {PathCase{"NEWMEM.ANS", ".", "NEWMEM.ANS"}, PathCase{"/NEWMEM.ANS", "/", "NEWMEM.ANS"},
                            PathCase{"gen/NEWMEM.ANS", "gen", "NEWMEM.ANS"},
                            PathCase{"/srv/bbs/gen/NEWMEM.ANS", "/srv/bbs/gen", "NEWMEM.ANS"}}) {
    ExpectParts(c);
  }
}

#ifdef _WIN32
TEST(PathNames, SplitAtABackslashOrADriveOnWindows) {
  for (const PathCase& c : {PathCase{"C:\\BBS\\GEN\\NEWMEM.ANS", "C:\\BBS\\GEN", "NEWMEM.ANS"},
                            PathCase{"C:\\NEWMEM.ANS", "C:\\", "NEWMEM.ANS"}, PathCase{"C:NEWMEM.ANS", "C:", "NEWMEM.ANS"},
                            PathCase{"\\NEWMEM.ANS", "\\", "NEWMEM.ANS"},
                            PathCase{"..\\GEN/NEWMEM.ANS", "..\\GEN", "NEWMEM.ANS"}}) {
    ExpectParts(c);
  }
}
#else
TEST(PathNames, TakeABackslashAsPartOfANameOnLinux) { ExpectParts({"C:\\BBS\\NEWMEM.ANS", ".", "C:\\BBS\\NEWMEM.ANS"}); }
#endif

}  // namespace
}  // namespace quilltop
