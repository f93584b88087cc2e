// Replacing a file whole: where a temporary file stands in and where the
// file is written in place, the mode and owner the file ends with, and what
// a failure leaves behind.

#include "platform/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/device_node.h"
#include "support/forwarding_system_calls.h"
#include "support/program_run.h"
#include "system/posix/file_posix.h"

namespace quilltop {
namespace {

using testing::FileExists;
using testing::DotFiles;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The two pages differ in length as well as in text, 18 bytes against 14. Writing the new one over
// the earlier without cutting it would leave "ge\r\n" at the end, and the comparisons with kNew
// would see it.
const std::string kEarlier = "the earlier page\r\n";
const std::string kNew = "the new page\r\n";

// Looks at the name itself and follows no symbolic link, which the link tests rely on. When lstat
// fails the test is marked failed but goes on, with a status of all zeros.
struct stat NameStatus(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// One whole life of a writer. A failure in any of the three steps leaves as a FileError, and the
// writer is destroyed on the way out, so a test that catches the error can already look for
// leftover temporary files.
void WritePage(const std::string& name, SystemCalls& sys = RealSystemCalls()) {
  ReplacingWriter writer(sys, FileRole::kBulletin);
  writer.Create(name);
  writer.Write(kNew);
  writer.Close();
}

// The umask for one test.
class ScopedUmask {
 public:
  // umask sets the new mask and returns the one before, so a single call does both. The mask
  // belongs to the whole process, which is why it must be put back before other tests create
  // files.
  explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
  ~ScopedUmask() { umask(old_); }

 private:
  mode_t old_;
};

// Runs as an ordinary user: as "nobody" when the tests run as root, who
// passes every permission check.
class Unprivileged {
 public:
  // Changes the effective user only. The real and saved user stay root, which is what lets the
  // destructor switch back; setuid would give root up for good. The groups are left as they are.
  Unprivileged() : wasRoot_(geteuid() == 0) {
    if (wasRoot_) ok_ = seteuid(65534) == 0;
  }
  ~Unprivileged() {
    // Locals are destroyed in reverse order, so a TempDir declared before this object goes after
    // root is restored. Files that need root to set up must be made before this object exists.
    if (wasRoot_ && ok_) {
      EXPECT_EQ(seteuid(0), 0);
    }
  }
  // False when root could not step down. Callers assert it first, since a permission test that
  // still runs as root would prove nothing.
  bool ok() const { return ok_; }

 private:
  bool wasRoot_;
  bool ok_ = true;
};

// ---- where it replaces, where it writes in place ---------------------------

struct PlaceCase {
  // Also becomes the test's name through the generator at the instantiation, so it has to be
  // unique among the cases and made of letters and digits.
  const char* what;
  // Makes the files; returns the name to write and the file that is to
  // hold the new page.
  std::function<std::pair<std::string, std::string>(const TempDir&)> setUp;
  bool replaced;  // a new file takes the old one's place
  // googletest prints a parameter with this operator; without it a failure would show the struct's
  // raw bytes.
  friend std::ostream& operator<<(std::ostream& os, const PlaceCase& c) { return os << c.what; }
};

class ReplaceFilePlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ReplaceFilePlace, NewPageWhereThePlainCreateWouldPutIt) {
  TempDir dir;
  // Made before the case's own set-up runs, because several cases put files or links into it.
  mkdir((dir / "sub").c_str(), 0777);
  auto [name, holder] = GetParam().setUp(dir);
  // The temporary file exists beside the earlier one until the rename, so the two cannot share an
  // inode number. A changed number therefore means a new file, and the same number means the old
  // one was kept.
  ino_t before = NameStatus(holder).st_ino;

  WritePage(name);

  EXPECT_EQ(ReadFile(holder), kNew);
  EXPECT_EQ(NameStatus(holder).st_ino != before, GetParam().replaced);
  // Both directories are searched, since with a link the name and the file it leads to may lie in
  // different ones, and a leftover could be in either.
  EXPECT_TRUE(DotFiles(dir.path()).empty());
  EXPECT_TRUE(DotFiles(dir / "sub").empty());
  EXPECT_EQ(PendingTemporaryFile(), nullptr);
}

// For cases where the name written is itself the file that gets the page.
std::pair<std::string, std::string> Same(const std::string& path) { return {path, path}; }

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFilePlace,
                         ::testing::Values(PlaceCase{"ExistingFile",
                                                     [](const TempDir& d) {
                                                       WriteFile(d / "PAGE", kEarlier);
                                                       return Same(d / "PAGE");
                                                     },
                                                     true},
                                           PlaceCase{"NameMatchedAsDosDoes",
                                                     [](const TempDir& d) {
                                                       WriteFile(d / "sub/newmem.ans", kEarlier);
                                                       // Directory and file name both differ in case from
                                                       // what is on disk. The page must land in the
                                                       // existing file, as the second path says, not in a
                                                       // new upper-case one.
                                                       return std::pair(d / "SUB/NEWMEM.ANS", d / "sub/newmem.ans");
                                                     },
                                                     true},
                                           PlaceCase{"SecondHardLink",
                                                     [](const TempDir& d) {
                                                       WriteFile(d / "PAGE", kEarlier);
                                                       // The page now has a link count of 2, and that alone
                                                       // must not lead to writing in place.
                                                       link((d / "PAGE").c_str(), (d / "sub/OTHER").c_str());
                                                       return Same(d / "PAGE");
                                                     },
                                                     true},
                                           PlaceCase{"SymbolicLinkToFile",
                                                     [](const TempDir& d) {
                                                       WriteFile(d / "sub/REAL", kEarlier);
                                                       // Link and target lie in different directories. The
                                                       // inode that has to change is that of sub/REAL, not
                                                       // that of the link.
                                                       symlink((d / "sub/REAL").c_str(), (d / "LINK").c_str());
                                                       return std::pair(d / "LINK", d / "sub/REAL");
                                                     },
                                                     true},
                                           PlaceCase{"RelativeLinkFromItsOwnDirectory",
                                                     [](const TempDir& d) {
                                                       WriteFile(d / "sub/REAL", kEarlier);
                                                       // The link text is relative to the directory that
                                                       // holds the link, so REAL means sub/REAL. Resolving
                                                       // it against the working directory or the test
                                                       // directory would miss the file.
                                                       symlink("REAL", (d / "sub/LINK").c_str());
                                                       return std::pair(d / "sub/LINK", d / "sub/REAL");
                                                     },
                                                     true},
                                           PlaceCase{"LinkToLink",
                                                     [](const TempDir& d) {
                                                       WriteFile(d / "sub/REAL", kEarlier);
                                                       symlink("REAL", (d / "sub/INNER").c_str());
                                                       // Two steps with a different base each: LINK gives
                                                       // sub/INNER from the test directory, then INNER
                                                       // gives REAL from sub, which ends at sub/REAL.
                                                       symlink("sub/INNER", (d / "LINK").c_str());
                                                       return std::pair(d / "LINK", d / "sub/REAL");
                                                     },
                                                     true}),
                         [](const auto& info) { return std::string(info.param.what); });

// A page is never torn, also where it has other names: they keep the
// earlier page, and the writer says how many there are.
TEST(ReplaceFile, PageWithOtherHardLinksIsReplacedWhole) {
  TempDir dir;
  WriteFile(dir / "PAGE", kEarlier);
  ASSERT_EQ(link((dir / "PAGE").c_str(), (dir / "OTHER").c_str()), 0);
  ASSERT_EQ(link((dir / "PAGE").c_str(), (dir / "THIRD").c_str()), 0);
  // The steps are called one by one instead of through WritePage, so that the files can be looked
  // at between Write and Close.
  ReplacingWriter writer(RealSystemCalls(), FileRole::kBulletin);
  writer.Create(dir / "PAGE");
  writer.Write(kNew);
  // Until the page is whole, every name shows the earlier one.
  EXPECT_EQ(ReadFile(dir / "PAGE"), kEarlier);
  writer.Close();
  EXPECT_EQ(ReadFile(dir / "PAGE"), kNew);
  // OTHER still names the earlier inode; the rename moved only the name PAGE to the new one.
  // Writing in place would have changed all three names together.
  EXPECT_EQ(ReadFile(dir / "OTHER"), kEarlier);
  // Three names led to the earlier file, and the one being written is not counted: 3 - 1 = 2.
  EXPECT_EQ(writer.OtherLinks(), 2u);
  EXPECT_EQ(NameStatus(dir / "PAGE").st_nlink, 1u);

  WritePage(dir / "PAGE");  // now the only name: no other links
  ReplacingWriter again(RealSystemCalls(), FileRole::kBulletin);
  again.Create(dir / "PAGE");
  // Closed with nothing written: the count comes from the file found, not from the bytes. PAGE has
  // one name by now, so 1 - 1 = 0.
  again.Close();
  EXPECT_EQ(again.OtherLinks(), 0u);
}

// A page whose new bytes are the ones it holds stays the file it is, with
// its owner, mode and modification time; bytes that differ anywhere, or
// one byte more or less, replace it.
TEST(ReplaceFile, PageOfTheSameBytesStaysAsItStands) {
  // Against the 14 new bytes the rows hold the same 14, 14 with one letter changed, 16 that begin
  // with the same 14, and the first 13. A comparison of lengths alone would miss the second, and
  // one that stops at the shorter page would miss the last two.
  const struct {
    std::string earlier;
    bool replaced;
  } cases[] = {
      {kNew, false},
      {"the new pagE\r\n", true},
      {kNew + "\r\n", true},
      {kNew.substr(0, kNew.size() - 1), true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFile(dir / "PAGE", c.earlier);
    if (geteuid() == 0) {
      // Gives the page an owner other than the one running the test, so that a kept owner can be
      // told from a newly made file's. Only root can do this; otherwise the page stays the test
      // user's own.
      ASSERT_EQ(chown((dir / "PAGE").c_str(), 65534, 65534), 0);
    }
    // Must come after chown, which may clear the set-id bits. Those bits, the 06000 part, mark the
    // file: a kept page still has them.
    ASSERT_EQ(chmod((dir / "PAGE").c_str(), 06640), 0);
    // A time long past, 1,000,000 seconds after the epoch, so any write now changes the whole
    // seconds and comparing tv_sec is enough.
    const struct timespec long_ago[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "PAGE").c_str(), long_ago, 0), 0);
    // Taken last, once owner, mode and time are all set; an earlier look would report the set-up's
    // own changes as the writer's.
    const struct stat before = NameStatus(dir / "PAGE");

    WritePage(dir / "PAGE");

    const struct stat after = NameStatus(dir / "PAGE");
    EXPECT_EQ(ReadFile(dir / "PAGE"), kNew);
    EXPECT_EQ(after.st_ino != before.st_ino, c.replaced) << c.earlier;
    EXPECT_EQ(after.st_mtim.tv_sec != before.st_mtim.tv_sec, c.replaced) << c.earlier;
    EXPECT_EQ(after.st_mode != before.st_mode, c.replaced) << c.earlier;  // a replacement drops the set-id bits
    // Checked for a kept page only, since a replacement may rightly end with another owner.
    if (!c.replaced) {
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
    }
    EXPECT_TRUE(DotFiles(dir.path()).empty()) << c.earlier;
    EXPECT_EQ(PendingTemporaryFile(), nullptr);
  }
}

TEST(ReplaceFile, SymbolicLinkStaysALinkToTheSameTarget) {
  TempDir dir;
  WriteFile(dir / "REAL", kEarlier);
  symlink("REAL", (dir / "LINK").c_str());
  WritePage(dir / "LINK");
  ASSERT_TRUE(S_ISLNK(NameStatus(dir / "LINK").st_mode));
  char target[64] = {};
  // readlink adds no terminating zero. The buffer starts zeroed and its last byte is held back, so
  // the text is always terminated; 4 is the length of "REAL".
  ASSERT_EQ(readlink((dir / "LINK").c_str(), target, sizeof target - 1), 4);
  EXPECT_STREQ(target, "REAL");
}

TEST(ReplaceFile, DanglingLinkGetsItsTargetMade) {
  TempDir dir;
  symlink("REAL", (dir / "LINK").c_str());
  WritePage(dir / "LINK");
  // The link has to stay a link with the page made at its target. A temporary file renamed over
  // LINK itself would leave a regular file here and no REAL.
  EXPECT_TRUE(S_ISLNK(NameStatus(dir / "LINK").st_mode));
  EXPECT_EQ(ReadFile(dir / "REAL"), kNew);
  EXPECT_TRUE(DotFiles(dir.path()).empty());
}

TEST(ReplaceFile, DeviceIsWrittenInPlace) {
  TempDir dir;
  // Skipped where the node cannot be made, which takes root.
  if (!testing::MakeDeviceNode(dir / "NULL", testing::DeviceNode::kNull)) GTEST_SKIP() << "makes a device as root";
  const struct stat before = NameStatus(dir / "NULL");
  WritePage(dir / "NULL");
  const struct stat after = NameStatus(dir / "NULL");
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_ino, before.st_ino);  // the node itself, no file renamed over it
  EXPECT_TRUE(DotFiles(dir.path()).empty());
}

// A device takes the bytes as they come and keeps no page that a failure
// could leave torn: nothing to say of it. A null device of the test's own.
TEST(ReplaceFile, DeviceIsNoPageToTear) {
  TempDir dir;
  if (!testing::MakeDeviceNode(dir / "NULL", testing::DeviceNode::kNull)) GTEST_SKIP() << "makes a device as root";
  // The free function answers for a name before anything is written; the writer's method of the
  // same name answers for the page it wrote. Both have to agree, and null means there is no reason
  // to report.
  EXPECT_EQ(WhyWrittenInPlace(RealSystemCalls(), dir / "NULL"), nullptr);
  ReplacingWriter writer(RealSystemCalls(), FileRole::kBulletin);
  writer.Create(dir / "NULL");
  writer.Write(kNew);
  writer.Close();
  EXPECT_EQ(writer.WhyWrittenInPlace(), nullptr);
  EXPECT_TRUE(S_ISCHR(NameStatus(dir / "NULL").st_mode));
}

TEST(ReplaceFile, FifoIsWrittenInPlace) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0666), 0);
  // The reading end is opened first: a plain open for writing would otherwise wait for a reader
  // that never comes. O_NONBLOCK lets this open return although there is no writer yet.
  int reader = open((dir / "PIPE").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // It keeps what a failure part way leaves, and both the look and the
  // writer say why.
  EXPECT_STREQ(WhyWrittenInPlace(RealSystemCalls(), dir / "PIPE"), "it is no regular file");
  ReplacingWriter writer(RealSystemCalls(), FileRole::kBulletin);
  writer.Create(dir / "PIPE");
  writer.Write(kNew);
  writer.Close();
  EXPECT_STREQ(writer.WhyWrittenInPlace(), "it is no regular file");
  char buf[64];
  // The 14 bytes wait in the pipe after the writer has closed, because a reader was open all
  // along. If nothing came, read gives 0 or -1, and the guard below turns both into an empty
  // string instead of a huge length.
  ssize_t n = read(reader, buf, sizeof buf);
  close(reader);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), kNew);
  EXPECT_TRUE(S_ISFIFO(NameStatus(dir / "PIPE").st_mode));
  EXPECT_TRUE(DotFiles(dir.path()).empty());
}

// ---- the mode it ends with ---------------------------------------------------

struct ModeCase {
  const char* what;
  // An int rather than a mode_t, so that it can hold -1.
  int existingMode;  // -1: no file before
  mode_t mask;
  mode_t expected;
  friend std::ostream& operator<<(std::ostream& os, const ModeCase& c) { return os << c.what; }
};

class ReplaceFileMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ReplaceFileMode, AsThePlainCreateWouldLeaveIt) {
  const ModeCase& c = GetParam();
  TempDir dir;
  if (c.existingMode >= 0) {
    WriteFile(dir / "PAGE", kEarlier);
    // chmod sets the bits exactly, whatever umask the tests were started with; the mode given when
    // a file is created would be cut by it.
    chmod((dir / "PAGE").c_str(), static_cast<mode_t>(c.existingMode));
  }
  {
    // In a block of its own, so the case's mask covers only the write and is gone before the
    // checks.
    ScopedUmask mask(c.mask);
    WritePage(dir / "PAGE");
  }
  EXPECT_EQ(ReadFile(dir / "PAGE"), kNew);
  // 07777 takes off the file type but keeps the set-id and sticky bits, which a mask of 0777 would
  // hide.
  EXPECT_EQ(NameStatus(dir / "PAGE").st_mode & 07777, c.expected);
}

// An existing page keeps its permission bits less the special ones: 06755 & 0777 = 0755. Its bits
// do not pass through the umask, or 0606 under 077 would end as 0600. A new page does get it: 0666
// less 022 is 0644, and 0666 less 027 is 0640.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFileMode,
                         ::testing::Values(ModeCase{"ExistingKeepsItsBits", 0640, 022, 0640},
                                           ModeCase{"ExistingIgnoresTheUmask", 0606, 077, 0606},
                                           ModeCase{"SetIdBitsAreDropped", 06755, 022, 0755},
                                           ModeCase{"StickyBitIsDropped", 01644, 022, 0644},
                                           ModeCase{"NewIsTheUmaskLess0666", -1, 022, 0644},
                                           ModeCase{"NewUnderAnotherUmask", -1, 027, 0640}),
                         [](const auto& info) { return std::string(info.param.what); });

// A run stays root only in a directory of root's (root_rules.h), and there
// it gives no page to another user; the page's group stays, for the
// board's programs that read it through the group.
TEST(ReplaceFile, RootMakesThePageItsOwnAndKeepsTheGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  TempDir dir;
  WriteFile(dir / "PAGE", kEarlier);
  // Numbers that need no account on the system. User and group differ, so the checks below can
  // tell which of the two was kept.
  ASSERT_EQ(chown((dir / "PAGE").c_str(), 1234, 5678), 0);
  ASSERT_EQ(chmod((dir / "PAGE").c_str(), 0640), 0);
  WritePage(dir / "PAGE");
  struct stat st = NameStatus(dir / "PAGE");
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, 5678u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(dir / "PAGE"), kNew);
}

// ---- permissions, as an ordinary user --------------------------------------

TEST(ReplaceFile, BulletinThatMayNotBeWrittenIsRefusedAtCreate) {
  TempDir dir;
  // Lets the ordinary user make and rename files here, so the refusal can come only from the
  // page's own mode. A rename needs no write permission on the file it replaces, so the writer has
  // to ask for it separately.
  chmod(dir.path().c_str(), 0777);
  WriteFile(dir / "PAGE", kEarlier);
  chmod((dir / "PAGE").c_str(), 0444);
  Unprivileged user;
  ASSERT_TRUE(user.ok());
  try {
    WritePage(dir / "PAGE");
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.failure().code, kDosAccessDenied);
    // Refused in Create already, before a byte of the page has been produced.
    EXPECT_EQ(e.failure().op, FileOp::kCreate);
  }
  EXPECT_EQ(ReadFile(dir / "PAGE"), kEarlier);
  EXPECT_TRUE(DotFiles(dir.path()).empty());
}

struct InPlaceCase {
  const char* what;
  // Set once the files are made, as a directory of mode 0555 takes no new ones from an ordinary
  // user.
  mode_t dirMode;
  bool foreignFile;  // the file belongs to another user (needs root to set up)
  friend std::ostream& operator<<(std::ostream& os, const InPlaceCase& c) { return os << c.what; }
};

class ReplaceFileInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(ReplaceFileInPlace, WritableFileInADirectoryThatKeepsItsEntries) {
  const InPlaceCase& c = GetParam();
  if (c.foreignFile && geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
  TempDir dir;
  WriteFile(dir / "PAGE", kEarlier);
  // Anyone may write the page itself, so what stands in the way of a replacement is the directory
  // alone.
  chmod((dir / "PAGE").c_str(), 0666);
  if (c.foreignFile) {
    ASSERT_EQ(chown((dir / "PAGE").c_str(), 4321, 4321), 0);
  }
  chmod(dir.path().c_str(), c.dirMode);
  ino_t before = NameStatus(dir / "PAGE").st_ino;
  {
    // Only the write runs as the ordinary user; root is back before the checks.
    Unprivileged user;
    ASSERT_TRUE(user.ok());
    WritePage(dir / "PAGE");
  }
  EXPECT_EQ(ReadFile(dir / "PAGE"), kNew);
  // The same inode with the new bytes shows that the page was written in place.
  EXPECT_EQ(NameStatus(dir / "PAGE").st_ino, before);
  EXPECT_TRUE(DotFiles(dir.path()).empty());
}

// In the first case no temporary file can be made in the directory. In the second one can be made,
// but the sticky bit forbids renaming it over a file of user 4321, so the writer has to fall back
// without leaving it behind.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFileInPlace,
                         ::testing::Values(InPlaceCase{"DirectoryNotWritable", 0555, false},
                                           InPlaceCase{"StickyDirectoryOtherOwner", 01777, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// In a sticky directory only a file's owner, the directory's owner or root
// may rename over the file, and there the page is replaced whole; an
// ordinary user replacing its own page gives it no group it may not give.
struct OwnerCase {
  const char* what;
  uid_t dirOwner;
  uid_t fileOwner;
  gid_t fileGroup;
  bool asNobody;  // else as root
  friend std::ostream& operator<<(std::ostream& os, const OwnerCase& c) { return os << c.what; }
};

class ReplaceFileOwners : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(ReplaceFileOwners, ReplacedWhereTheOwnersLetARename) {
  const OwnerCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
  TempDir dir;
  WriteFile(dir / "PAGE", kEarlier);
  // Writable by everyone, so the owners alone decide whether the page can be replaced.
  ASSERT_EQ(chmod((dir / "PAGE").c_str(), 0666), 0);
  ASSERT_EQ(chown((dir / "PAGE").c_str(), c.fileOwner, c.fileGroup), 0);
  ASSERT_EQ(chown(dir.path().c_str(), c.dirOwner, c.dirOwner), 0);
  // The sticky bit goes on after the files have their owners, and the inode is read after that.
  ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
  ino_t before = NameStatus(dir / "PAGE").st_ino;
  if (c.asNobody) {
    Unprivileged user;
    ASSERT_TRUE(user.ok());
    WritePage(dir / "PAGE");
  } else {
    WritePage(dir / "PAGE");
  }
  EXPECT_EQ(ReadFile(dir / "PAGE"), kNew);
  EXPECT_NE(NameStatus(dir / "PAGE").st_ino, before);
  EXPECT_TRUE(DotFiles(dir.path()).empty());
}

// Each row meets one way a rename is allowed: the writer owns the file, owns the directory, or is
// root. The third row owns both but the page has group 4321, which an ordinary user outside that
// group cannot give to the new file; the page must be replaced all the same.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFileOwners,
                         ::testing::Values(OwnerCase{"OwnPageInAnotherUsersDirectory", 0, 65534, 65534, true},
                                           OwnerCase{"AnotherUsersPageInOwnDirectory", 65534, 4321, 65534, true},
                                           OwnerCase{"OwnPageOfAnotherGroup", 65534, 65534, 4321, true},
                                           OwnerCase{"RootInAnotherUsersDirectory", 4321, 4321, 4321, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- failures --------------------------------------------------------------

enum class Call { kOpen, kWrite, kFlushToDisk, kClose, kMakeTemporary, kSetPermissions, kRename };

// The real calls, with one of them failing with a chosen errno. A failing
// close still closes, as on Linux.
class Faulty final : public testing::ForwardingSystemCalls {
 public:
  // The failure is built from the errno once and then returned as it is, so the writer sees the
  // same value a real call failing that way would be translated to.
  Faulty(Call call, int err) : call_(call), failure_(FailureOfErrno(err)) {}

  SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) override {
    return Fails(Call::kOpen) ? failure_ : next_.Open(path, purpose, made, file);
  }
  // The temporary file is made new, never over a name that is taken; the
  // earlier file is only opened.
  SystemFailure OpenIn(const File& dir, const std::string& name, OpenFor purpose, FileMode made, File& file) override {
    // Splits OpenIn into two faults: making a new file counts as kMakeTemporary, any other purpose
    // as kOpen. A case can thus let the look at the earlier page succeed and fail only the
    // temporary file.
    const bool makesNew = purpose == OpenFor::kNewTemporary || purpose == OpenFor::kCreateNewNotALink;
    return Fails(makesNew ? Call::kMakeTemporary : Call::kOpen) ? failure_
                                                                : next_.OpenIn(dir, name, purpose, made, file);
  }
  SystemFailure Write(const File& file, const void* from, std::size_t count, std::size_t& put) override {
    return Fails(Call::kWrite) ? failure_ : next_.Write(file, from, count, put);
  }
  SystemFailure FlushToDisk(const File& file) override {
    return Fails(Call::kFlushToDisk) ? failure_ : next_.FlushToDisk(file);
  }
  SystemFailure Close(File& file) override {
    // The real close runs first and its result is replaced afterwards, so no descriptor leaks and
    // the writer meets a file that is closed although the call failed.
    SystemFailure result = next_.Close(file);
    return Fails(Call::kClose) ? failure_ : result;
  }
  SystemFailure SetPermissions(const File& file, FileMode mode) override {
    return Fails(Call::kSetPermissions) ? failure_ : next_.SetPermissions(file, mode);
  }
  SystemFailure RenameIn(const File& fromDir, const std::string& from, const File& toDir,
                         const std::string& to) override {
    return Fails(Call::kRename) ? failure_ : next_.RenameIn(fromDir, from, toDir, to);
  }

 private:
  // Every call of the chosen kind fails, not just the first, so trying again does not help the
  // writer.
  bool Fails(Call call) const { return call == call_; }
  Call call_;
  SystemFailure failure_;
};

struct FailureCase {
  const char* what;
  Call call;
  int err;
  int code;
  // The step of the writer that is reported, not the system call that failed.
  FileOp op;
  friend std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.what; }
};

class ReplaceFileFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReplaceFileFailure, LeavesTheEarlierFileAsItWas) {
  const FailureCase& c = GetParam();
  TempDir dir;
  WriteFile(dir / "PAGE", kEarlier);
  Faulty faulty(c.call, c.err);
  try {
    WritePage(dir / "PAGE", faulty);
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.failure().code, c.code);
    EXPECT_EQ(e.failure().op, c.op);
    EXPECT_EQ(e.failure().role, FileRole::kBulletin);
    // The error names the page that was asked for, never the temporary file.
    EXPECT_EQ(e.failure().path, dir / "PAGE");
  }
  EXPECT_EQ(ReadFile(dir / "PAGE"), kEarlier);
  // The writer was destroyed while the exception left WritePage, so its temporary file must be
  // gone by now.
  EXPECT_TRUE(DotFiles(dir.path()).empty());
  EXPECT_EQ(PendingTemporaryFile(), nullptr);
}

// The number depends on the step as well as the errno: EIO while flushing is reported as a write
// and gives kDosDiskWrite, while EIO from closing gives kDosAccessDenied. Setting the mode and
// renaming count as part of the close, and making the temporary file as part of the create.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceFileFailure,
    ::testing::Values(
        FailureCase{"NotWritable", Call::kOpen, EACCES, kDosAccessDenied, FileOp::kCreate},
        FailureCase{"NoRoomForTheTemporary", Call::kMakeTemporary, ENOSPC, kDosDiskWrite, FileOp::kCreate},
        FailureCase{"TooManyOpenFiles", Call::kMakeTemporary, EMFILE, kDosTooManyOpenFiles, FileOp::kCreate},
        FailureCase{"DiskFull", Call::kWrite, ENOSPC, kDosDiskWrite, FileOp::kWrite},
        FailureCase{"SyncFails", Call::kFlushToDisk, EIO, kDosDiskWrite, FileOp::kWrite},
        FailureCase{"ModeCannotBeSet", Call::kSetPermissions, EPERM, kDosAccessDenied, FileOp::kClose},
        FailureCase{"CloseFails", Call::kClose, EIO, kDosAccessDenied, FileOp::kClose},
        FailureCase{"RenameFails", Call::kRename, EXDEV, kDosNotSameDevice, FileOp::kClose}),
    [](const auto& info) { return std::string(info.param.what); });

// The page turns into a link to another file just after it is looked at,
// as where another program swaps it in between: the open that asks whether
// the page may be written goes through no link, and the page is not
// written.
class SwappedForALink final : public testing::ForwardingSystemCalls {
 public:
  SwappedForALink(std::string page, std::string elsewhere) : page_(std::move(page)), elsewhere_(std::move(elsewhere)) {}
  SystemFailure StatusIn(const File& dir, const std::string& name, FileStatus& st) override {
    SystemFailure result = next_.StatusIn(dir, name, st);
    // The slash makes the whole last component match and not just the end of a longer name. The
    // real status was taken before this, so the caller is told of a regular file that is no longer
    // there; swapped_ lets it happen once.
    if (!swapped_ && page_.ends_with("/" + name)) {
      swapped_ = true;
      EXPECT_EQ(unlink(page_.c_str()), 0);
      EXPECT_EQ(symlink(elsewhere_.c_str(), page_.c_str()), 0);
    }
    return result;
  }

 private:
  std::string page_;
  std::string elsewhere_;
  bool swapped_ = false;
};

TEST(ReplaceFile, OpensThePageLookedAtThroughNoLink) {
  TempDir dir;
  WriteFile(dir / "PAGE", kEarlier);
  // Holds the earlier bytes too, so it would look different only if the page had been written
  // through the link.
  WriteFile(dir / "ELSEWHERE", kEarlier);
  SwappedForALink sys(dir / "PAGE", dir / "ELSEWHERE");
  try {
    WritePage(dir / "PAGE", sys);
    ADD_FAILURE() << "written through the link";
  } catch (const FileError& e) {
    EXPECT_EQ(e.failure().op, FileOp::kCreate);
    EXPECT_EQ(e.failure().why.kind, FailureKind::kLinkNotFollowed);
    // ELOOP is what an open that refuses links reports when the last component is one.
    EXPECT_EQ(e.failure().why.code, ELOOP);
  }
  EXPECT_EQ(ReadFile(dir / "ELSEWHERE"), kEarlier);
  EXPECT_TRUE(DotFiles(dir.path()).empty());
}

struct CreateFailureCase {
  const char* what;
  // A std::string and not a char pointer, as one row has a zero byte inside its name.
  std::string name;  // below the temporary directory
  int code;
  friend std::ostream& operator<<(std::ostream& os, const CreateFailureCase& c) { return os << c.what; }
};

class ReplaceFileCreateFailure : public ::testing::TestWithParam<CreateFailureCase> {};

TEST_P(ReplaceFileCreateFailure, MakesNothing) {
  TempDir dir;
  // Serves twice: as the file that one row uses as if it were a directory, and as a bystander that
  // has to stay unchanged.
  WriteFile(dir / "FILE", kEarlier);
  ReplacingWriter writer(RealSystemCalls(), FileRole::kBulletin);
  try {
    writer.Create(dir / GetParam().name);
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.failure().code, GetParam().code);
    EXPECT_EQ(e.failure().op, FileOp::kCreate);
  }
  EXPECT_EQ(DotFiles(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(ReadFile(dir / "FILE"), kEarlier);
}

// The length 5 keeps "PA\0GE" whole. Without it the string would end at the zero byte and ask for
// "PA", a name that can be created.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFileCreateFailure,
                         ::testing::Values(CreateFailureCase{"MissingDirectory", "NODIR/PAGE", kDosPathNotFound},
                                           CreateFailureCase{"FileAsDirectory", "FILE/PAGE", kDosPathNotFound},
                                           CreateFailureCase{"NulInName", std::string("PA\0GE", 5), kDosPathNotFound},
                                           CreateFailureCase{"Directory", "", kDosAccessDenied}),
                         [](const auto& info) { return std::string(info.param.what); });

// A run that was killed (SIGKILL, a power cut) left its temporary page; the
// next page written there removes it, and nothing that is not such a file.
TEST(ReplaceFile, RemovesTheTemporaryPagesAnEndedRunLeft) {
  TempDir dir;
  WriteFile(dir / "PAGE", kEarlier);
  // The form of a temporary name: a dot, the page's name, a dot and six letters or digits.
  const std::vector<std::string> left = {".PAGE.Ab3dE9", ".PAGE.000000", ".PAGE.zzzzzz"};
  for (const std::string& name : left) WriteFile(dir / name, "a killed run's page");
  // Each misses that form in one way: five characters, seven, signs that are neither letter nor
  // digit, a dot among the six, another page's name, no leading dot, and no dot after PAGE.
  std::vector<std::string> others = {".PAGE.abcde",   ".PAGE.abcdefg", ".PAGE.ab_de!", ".PAGE..XXXXX",
                                     ".OTHER.Ab3dE9", "PAGE.Ab3dE9",   ".PAGEAb3dE9x"};
  for (const std::string& name : others) WriteFile(dir / name, "not ours");
  // This name and the next have the right form, so only their kind, a directory and a link, can
  // spare them.
  ASSERT_EQ(mkdir((dir / ".PAGE.Dir123").c_str(), 0755), 0);
  ASSERT_EQ(symlink("PAGE", (dir / ".PAGE.Link12").c_str()), 0);
  others.insert(others.end(), {".PAGE.Dir123", ".PAGE.Link12"});
  if (geteuid() == 0) {
    // Right form and a regular file, but of another user, so the owner has to be checked as well.
    // Only root can set this up.
    WriteFile(dir / ".PAGE.Theirs", "another user's");
    ASSERT_EQ(chown((dir / ".PAGE.Theirs").c_str(), 65534, 65534), 0);
    others.push_back(".PAGE.Theirs");
  }

  WritePage(dir / "PAGE");

  EXPECT_EQ(ReadFile(dir / "PAGE"), kNew);
  for (const std::string& name : left) EXPECT_FALSE(FileExists(dir / name)) << name;
  std::vector<std::string> remaining = DotFiles(dir.path());
  // A directory lists its names in no fixed order, so both lists are sorted before they are
  // compared.
  std::sort(remaining.begin(), remaining.end());
  std::vector<std::string> expected(others.begin(), others.end());
  // It has no leading dot, so DotFiles does not list it; it is looked for by itself below.
  expected.erase(std::remove(expected.begin(), expected.end(), "PAGE.Ab3dE9"), expected.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(remaining, expected);
  EXPECT_TRUE(FileExists(dir / "PAGE.Ab3dE9"));
}

// A run that stops half way (an error, a stop screen, a signal) ends the
// writer without Close.
TEST(ReplaceFile, UnfinishedPageIsRemovedAndTheEarlierStays) {
  TempDir dir;
  mkdir((dir / "sub").c_str(), 0777);
  WriteFile(dir / "sub/PAGE", kEarlier);
  symlink("sub/PAGE", (dir / "LINK").c_str());
  {
    // The block ends the writer without Close, so its destructor has to do the cleaning up.
    ReplacingWriter writer(RealSystemCalls(), FileRole::kBulletin);
    writer.Create(dir / "LINK");
    writer.Write(kNew);
    // The temporary file stands beside the link's target, named after it.
    const char* pending = PendingTemporaryFile();
    ASSERT_NE(pending, nullptr);
    std::string name = pending;
    // The temporary file has to be in sub, where the page is, and not beside the link: a rename
    // works only within one file system.
    std::string prefix = dir / "sub/.PAGE.";
    EXPECT_EQ(name.substr(0, prefix.size()), prefix);
    // Six characters follow the prefix, the same form by which a later run finds what was left
    // behind.
    EXPECT_EQ(name.size(), prefix.size() + 6);
    EXPECT_TRUE(FileExists(name));
  }
  EXPECT_EQ(PendingTemporaryFile(), nullptr);
  EXPECT_EQ(ReadFile(dir / "sub/PAGE"), kEarlier);
  EXPECT_TRUE(DotFiles(dir / "sub").empty());
}

}  // namespace
}  // namespace quilltop
