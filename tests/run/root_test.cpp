// Started as root, as a cron job is: in a board directory that the board's
// user owns, the run becomes that user, so that nothing the user planted
// there can make root write, create or read a file of root's; in a
// directory of root's, root follows only its own links and writes only
// where no one else may write. Each case runs only as root, as CI does.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/device_node.h"
#include "support/member_block.h"
#include "support/nobody.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using namespace std::string_literals;
using testing::ConfigText;
using testing::FileExists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const std::array<std::string, 4> kPages = {"NEWMEM.ANS", "NEWMEM.ASC", "NEWMEM.RIP", "NEWMEM.BBS"};

std::string Block(const std::string& name) {
  return testing::MemberBlock({.date = "02/19/93", .name = name, .amount = "$5.00"});
}

std::string Earlier(const std::string& page) { return "the earlier " + page + "\r\n"; }

using User = testing::Nobody;

// Root's own files, in a directory only root may enter: what a planted link
// would make root write, create or read.
struct RootsFiles {
  RootsFiles() {
    WriteFile(dir / "TARGET", "root's own file\n");
    WriteFile(dir / "SECRET.LOG", Block("ROOT SECRET"));
  }
  TempDir dir;
};

// A board with three members, every page selected, and the earlier pages,
// in the directory `dir`.
void WriteBoard(const std::string& dir) {
  WriteFile(dir + "/MEMBERS.LOG", Block("Olga Hart") + Block("Ann Lee"));
  WriteFile(dir + "/Quilltop.cfg",
            ConfigText({"MEMBERS.LOG", "Y", kPages[0], "Y", kPages[1], "Y", kPages[2], "Y", kPages[3], "DATE"}));
  for (const std::string& page : kPages) WriteFile(dir + "/" + page, Earlier(page));
}

// Every file below `dir` (links as their targets' names) with its bytes.
std::map<std::string, std::string> Tree(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string path = entry.path().string();
    if (entry.is_symlink()) {
      files[path] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      files[path] = ReadFile(path);
    } else {
      files[path] = "(directory)";
    }
  }
  return files;
}

// The directory `dir` and everything below it, links too, handed to `user`.
void GiveTree(const std::string& dir, const User& user) {
  ASSERT_EQ(lchown(dir.c_str(), user.uid, user.gid), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    ASSERT_EQ(lchown(entry.path().c_str(), user.uid, user.gid), 0) << entry.path();
  }
}

struct Board {
  Board() { WriteBoard(dir.path()); }
  // Everything below the directory, links too, handed to `user`.
  void GiveTo(const User& user) const { GiveTree(dir.path(), user); }
  void Link(const std::string& name, const std::string& target) const {
    std::filesystem::remove(dir / name);
    ASSERT_EQ(symlink(target.c_str(), (dir / name).c_str()), 0);
  }
  std::string logPath = "MEMBERS.LOG";
  std::vector<std::string> pagePaths = {kPages.begin(), kPages.end()};
  TempDir dir;
};

// ---- a board of the board's user ---------------------------------------------

struct OwnedCase {
  const char* name;
  // Plants the user's links to root's files, before the board is given away.
  std::function<void(const Board&, const RootsFiles&)> plant;
  int status;
};

std::ostream& operator<<(std::ostream& os, const OwnedCase& c) { return os << c.name; }

class BoardOfAnotherUser : public ::testing::TestWithParam<OwnedCase> {};

TEST_P(BoardOfAnotherUser, RunsWithThatUsersRights) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const OwnedCase& c = GetParam();
  User user;
  RootsFiles root;
  Board board;
  c.plant(board, root);
  board.GiveTo(user);

  testing::ProgramResult result = testing::RunQuilltop(board.dir.path());

  EXPECT_EQ(result.status, c.status) << result.out << result.err;
  EXPECT_EQ(ReadFile(root.dir / "TARGET"), "root's own file\n");
  EXPECT_FALSE(FileExists(root.dir / "NEW"));
  for (const std::string& page : kPages) {
    std::string bytes = ReadFile(board.dir / page);
    EXPECT_EQ(bytes.find("ROOT SECRET"), std::string::npos) << page;
  }
  // Whatever the run made or replaced is the user's.
  for (const auto& entry : std::filesystem::directory_iterator(board.dir.path())) {
    struct stat st;
    ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, user.uid) << entry.path();
    EXPECT_EQ(st.st_gid, user.gid) << entry.path();
  }
}

void NoPlant(const Board&, const RootsFiles&) {}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoardOfAnotherUser,
    ::testing::Values(
        OwnedCase{"NothingPlanted", NoPlant, 0},
        OwnedCase{"WorkingFileLinkedToRootsFile",
                  [](const Board& b, const RootsFiles& r) { b.Link("Ans.dat", r.dir / "TARGET"); }, 5},
        OwnedCase{"RegsDatLinkedToRootsFile",
                  [](const Board& b, const RootsFiles& r) { b.Link("Regs.dat", r.dir / "TARGET"); }, 5},
        OwnedCase{"PageLinkedToRootsFile",
                  [](const Board& b, const RootsFiles& r) { b.Link("NEWMEM.ASC", r.dir / "TARGET"); }, 5},
        OwnedCase{"DanglingLinkIntoRootsDirectory",
                  [](const Board& b, const RootsFiles& r) { b.Link("Rip.dat", r.dir / "NEW"); }, 5},
        OwnedCase{"MemberLogLinkedToRootsFile",
                  [](const Board& b, const RootsFiles& r) { b.Link("MEMBERS.LOG", r.dir / "SECRET.LOG"); }, 1}),
    [](const ::testing::TestParamInfo<OwnedCase>& info) { return std::string(info.param.name); });

// What root's run made does not lock the user's own later runs out.
TEST(BoardOfAnotherUser, TheUsersOwnRunFollowsRootsRun) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  User user;
  Board board;
  board.GiveTo(user);
  ASSERT_EQ(testing::RunQuilltop(board.dir.path()).status, 0);
  testing::ProgramOptions asUser;
  asUser.binary = testing::ReachableQuilltopBinary();
  asUser.inChild = [user] {
    if (!user.Become()) _exit(122);
  };
  testing::ProgramResult result = testing::RunQuilltop(board.dir.path(), asUser);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_NE(ReadFile(board.dir / "NEWMEM.ASC").find("Ann Lee"), std::string::npos);
}

// The files the run makes are the owner's and have the owner's primary group,
// also where the directory's group is another (root's).
TEST(BoardOfAnotherUser, WhatTheRunMakesHasTheOwnersPrimaryGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  User user;
  ASSERT_NE(user.gid, 0u);
  Board board;
  board.GiveTo(user);
  ASSERT_EQ(chown(board.dir.path().c_str(), user.uid, 0), 0);

  testing::ProgramResult result = testing::RunQuilltop(board.dir.path());

  ASSERT_EQ(result.status, 0) << result.out << result.err;
  std::vector<std::string> made = {"Ans.dat", "Asc.dat", "Rip.dat", "Wc.dat", "Regs.dat"};
  made.insert(made.end(), kPages.begin(), kPages.end());
  for (const std::string& name : made) {
    struct stat st;
    ASSERT_EQ(lstat((board.dir / name).c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_uid, user.uid) << name;
    EXPECT_EQ(st.st_gid, user.gid) << name;
  }
}

// The supplementary groups are the owner's from the group database, and
// none for an owner the user database does not know: never the groups root
// had. A member log that only one of root's groups may read is not read.
struct GroupsCase {
  const char* name;
  bool known;  // the owner is nobody; else a uid without a user-database entry
};

std::ostream& operator<<(std::ostream& os, const GroupsCase& c) { return os << c.name; }

class RootsGroups : public ::testing::TestWithParam<GroupsCase> {};

// A uid, counting up from `from`, that the user database does not know,
// and that is no group of the group database either.
unsigned Unknown(unsigned from) {
  while (getpwuid(from) != nullptr || getgrgid(from) != nullptr) ++from;
  return from;
}

TEST_P(RootsGroups, AreNotTakenAlong) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  User owner;
  if (!GetParam().known) owner.uid = owner.gid = Unknown(4242);
  const gid_t rootsGroup = Unknown(owner.gid + 1);
  Board board;
  board.GiveTo(owner);
  ASSERT_EQ(chown((board.dir / "MEMBERS.LOG").c_str(), 0, rootsGroup), 0);
  ASSERT_EQ(chmod((board.dir / "MEMBERS.LOG").c_str(), 0640), 0);

  testing::ProgramOptions options;
  options.inChild = [rootsGroup] {
    if (setgroups(1, &rootsGroup) != 0) _exit(122);
  };
  testing::ProgramResult result = testing::RunQuilltop(board.dir.path(), options);

  EXPECT_EQ(result.status, 1) << result.out << result.err;
  EXPECT_EQ(result.err, "quilltop: cannot open member log MEMBERS.LOG: Permission denied\n");
  for (const std::string& page : kPages) EXPECT_EQ(ReadFile(board.dir / page), Earlier(page));
}

INSTANTIATE_TEST_SUITE_P(Cases, RootsGroups,
                         ::testing::Values(GroupsCase{"OwnerInTheUserDatabase", true},
                                           GroupsCase{"OwnerUnknownToTheUserDatabase", false}),
                         [](const ::testing::TestParamInfo<GroupsCase>& info) { return std::string(info.param.name); });

// An owner the user database does not know has no group of its own: where
// the directory's group is root's (what `chown UID DIR` leaves), the run
// would have root's group, and through the owner's links root's group's
// files. The board is refused before anything is opened, by the run and by
// --check alike, with what to do.
TEST(BoardOfAnotherUser, AnUnknownOwnerIsGivenNoneOfRootsGroups) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  RootsFiles root;
  ASSERT_EQ(chmod(root.dir.path().c_str(), 0750), 0);  // root's group may enter
  WriteFile(root.dir / "GROUP.TXT", "root's group's file\n");
  ASSERT_EQ(chmod((root.dir / "GROUP.TXT").c_str(), 0660), 0);
  ASSERT_EQ(chmod((root.dir / "SECRET.LOG").c_str(), 0640), 0);
  User owner;
  owner.uid = Unknown(5000);
  owner.gid = 0;
  Board board;
  board.Link("Ans.dat", root.dir / "GROUP.TXT");
  board.Link("MEMBERS.LOG", root.dir / "SECRET.LOG");
  board.GiveTo(owner);
  const std::map<std::string, std::string> before = Tree(board.dir.path());
  const std::string uid = std::to_string(owner.uid);
  const std::string words = "quilltop: cannot take the identity of the owner of " + board.dir.path() + ": uid " + uid +
                            " has no user entry, and the only group root could take for it, the directory's, is "
                            "root's: give the directory a group of the owner's too (chown " +
                            uid + ":GROUP " + board.dir.path() + ")\n";

  for (const std::vector<std::string>& args : {std::vector<std::string>{"--check"}, std::vector<std::string>{}}) {
    testing::ProgramOptions options;
    options.args = args;
    testing::ProgramResult result = testing::RunQuilltop(board.dir.path(), options);
    EXPECT_EQ(result.status, 5) << result.out << result.err;
    EXPECT_EQ(result.err, words);
  }
  EXPECT_EQ(ReadFile(root.dir / "GROUP.TXT"), "root's group's file\n");
  EXPECT_EQ(Tree(board.dir.path()), before);
}

// ---- a board of root's --------------------------------------------------------

struct RootCase {
  const char* name;
  std::function<void(Board&, const User&)> arrange;
  int status;
  // The plain-words line, the board's directory as DIR; none where the case
  // holds the run to its status and files alone.
  std::optional<std::string> words;
};

std::ostream& operator<<(std::ostream& os, const RootCase& c) { return os << c.name; }

class BoardOfRoot : public ::testing::TestWithParam<RootCase> {};

TEST_P(BoardOfRoot, FollowsOnlyRootsLinksAndWritesOnlyWhereOnlyRootMay) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const RootCase& c = GetParam();
  User user;
  Board board;
  ASSERT_EQ(chmod(board.dir.path().c_str(), 0755), 0);
  c.arrange(board, user);
  WriteFile(board.dir / "Quilltop.cfg", ConfigText({board.logPath, "Y", board.pagePaths[0], "Y", board.pagePaths[1],
                                                    "Y", board.pagePaths[2], "Y", board.pagePaths[3], "DATE"}));

  const std::map<std::string, std::string> before = Tree(board.dir.path());
  testing::ProgramOptions check;
  check.args = {"--check"};
  testing::ProgramResult report = testing::RunQuilltop(board.dir.path(), check);
  testing::ProgramResult result = testing::RunQuilltop(board.dir.path());

  EXPECT_EQ(result.status, c.status) << result.out << result.err;
  std::string words = c.words.value_or("");
  if (std::size_t at = words.find("DIR"); at != std::string::npos) words.replace(at, 3, board.dir.path());
  if (c.words) {
    EXPECT_EQ(result.err, words.empty() ? "" : "quilltop: " + words + "\n");
  }
  // --check, under the same rules, tells the same end in the same words.
  const std::string ends = "\na run ends with status ";
  if (c.status == 0) {
    EXPECT_EQ(report.out.find(ends), std::string::npos) << report.out;
  } else {
    const std::string end = ends + std::to_string(c.status) + ": " + (c.words ? words + "\n" : "");
    EXPECT_NE(report.out.find(end), std::string::npos) << report.out;
    EXPECT_EQ(report.status, 1);
  }
  if (c.status == 0) {
    for (const std::string& page : board.pagePaths) {
      EXPECT_NE(ReadFile(board.dir / page).find("Ann Lee"), std::string::npos) << page;
    }
  } else {
    // Refused before anything is written: no file made, removed, renamed
    // or changed anywhere below the board, a left temporary page among them.
    EXPECT_EQ(Tree(board.dir.path()), before);
  }
}

void MakeDirectory(const Board& board, const std::string& name, mode_t mode, uid_t owner) {
  ASSERT_EQ(mkdir((board.dir / name).c_str(), mode), 0);
  ASSERT_EQ(chmod((board.dir / name).c_str(), mode), 0);
  ASSERT_EQ(chown((board.dir / name).c_str(), owner, owner), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoardOfRoot,
    ::testing::Values(
        RootCase{"NothingAmiss", [](Board&, const User&) {}, 0, ""},
        RootCase{"RootsOwnLinkIsFollowed",
                 [](Board& b, const User&) {
                   std::filesystem::rename(b.dir / "MEMBERS.LOG", b.dir / "REAL.LOG");
                   b.Link("MEMBERS.LOG", "REAL.LOG");
                 },
                 0, ""},
        RootCase{"GroupWritableDirectory",
                 [](Board& b, const User&) { ASSERT_EQ(chmod(b.dir.path().c_str(), 0775), 0); }, 5,
                 "cannot create Ans.dat: root writes no file in DIR, which its group may write"},
        // Within the first format's place, a page that has no directory
        // comes before the rules' refusal of the board's directory.
        RootCase{"PageInAMissingDirectoryOfAGroupWritableBoard",
                 [](Board& b, const User&) {
                   ASSERT_EQ(chmod(b.dir.path().c_str(), 0775), 0);
                   b.pagePaths[0] = "NODIR/NEWMEM.ANS";
                 },
                 3, std::nullopt},
        RootCase{"StickyDirectoryEveryoneMayWrite",
                 [](Board& b, const User&) { ASSERT_EQ(chmod(b.dir.path().c_str(), 01777), 0); }, 5,
                 "cannot create Ans.dat: root writes no file in DIR, which every user may write"},
        RootCase{"LockFileLinkedToADevice",
                 [](Board& b, const User&) {
                   ASSERT_TRUE(testing::MakeDeviceNode(b.dir / "null", testing::DeviceNode::kNull));
                   b.Link("Quilltop.lck", "null");
                 },
                 5, std::nullopt},
        RootCase{"MemberLogLinkOfAnotherUser",
                 [](Board& b, const User& u) {
                   std::filesystem::rename(b.dir / "MEMBERS.LOG", b.dir / "REAL.LOG");
                   b.Link("MEMBERS.LOG", "REAL.LOG");
                   ASSERT_EQ(lchown((b.dir / "MEMBERS.LOG").c_str(), u.uid, u.gid), 0);
                 },
                 5,
                 "cannot open member log MEMBERS.LOG: MEMBERS.LOG is a symbolic link of nobody, and root follows "
                 "only its own"},
        RootCase{"WorkingFileLinkOfAnotherUser",
                 [](Board& b, const User& u) {
                   // A working file is met after the lock is taken, which
                   // makes no file where its file stands already.
                   WriteFile(b.dir / "Quilltop.lck", "");
                   WriteFile(b.dir / "REAL.DAT", "");
                   b.Link("Ans.dat", "REAL.DAT");
                   ASSERT_EQ(lchown((b.dir / "Ans.dat").c_str(), u.uid, u.gid), 0);
                 },
                 5, "cannot create Ans.dat: Ans.dat is a symbolic link of nobody, and root follows only its own"},
        RootCase{"PageLinkOfAnotherUser",
                 [](Board& b, const User& u) {
                   WriteFile(b.dir / "REAL.ASC", "the earlier page\r\n");
                   b.Link("NEWMEM.ASC", "REAL.ASC");
                   ASSERT_EQ(lchown((b.dir / "NEWMEM.ASC").c_str(), u.uid, u.gid), 0);
                 },
                 5, "cannot create NEWMEM.ASC: NEWMEM.ASC is a symbolic link of nobody, and root follows only its own"},
        RootCase{"PageInAnotherUsersDirectory",
                 [](Board& b, const User& u) {
                   MakeDirectory(b, "PAGES", 0755, u.uid);
                   // Named as a left temporary page of the page, but root's
                   // in a directory root may not write in: not cleared.
                   WriteFile(b.dir / "PAGES/.NEWMEM.ASC.Ab3dE9", "root's file\n");
                   b.pagePaths[1] = "PAGES/NEWMEM.ASC";
                 },
                 5, "cannot create PAGES/NEWMEM.ASC: root writes no file in PAGES, which belongs to nobody"},
        RootCase{"PageThroughAnotherUsersLink",
                 [](Board& b, const User& u) {
                   MakeDirectory(b, "PAGES", 0755, 0);
                   b.Link("LINKED", "PAGES");
                   ASSERT_EQ(lchown((b.dir / "LINKED").c_str(), u.uid, u.gid), 0);
                   b.pagePaths[1] = "LINKED/NEWMEM.ASC";
                 },
                 5,
                 "cannot create LINKED/NEWMEM.ASC: LINKED is a symbolic link of nobody, and root follows only its own"},
        // Every directory on the way is judged, not only the last: in one
        // of another user's, or one its group or every user may write
        // without the sticky bit, that user could rename root's directory
        // below it and put another of root's in its place.
        RootCase{"PageBeyondAnotherUsersDirectory",
                 [](Board& b, const User& u) {
                   MakeDirectory(b, "PUB", 0755, u.uid);
                   MakeDirectory(b, "PUB/PAGES", 0755, 0);
                   b.pagePaths[0] = "PUB/PAGES/NEWMEM.ANS";
                 },
                 5, "cannot create PUB/PAGES/NEWMEM.ANS: root takes no path through PUB, which belongs to nobody"},
        RootCase{"PageBeyondADirectoryItsGroupMayWrite",
                 [](Board& b, const User&) {
                   MakeDirectory(b, "PUB", 0775, 0);
                   MakeDirectory(b, "PUB/PAGES", 0755, 0);
                   b.pagePaths[3] = "PUB/PAGES/NEWMEM.BBS";
                 },
                 5,
                 "cannot create PUB/PAGES/NEWMEM.BBS: root takes no path through PUB, which its group may write and "
                 "is not sticky"},
        // A link of root's is no safer than the directory that holds it.
        RootCase{"PageBeyondRootsLinkInAnotherUsersDirectory",
                 [](Board& b, const User& u) {
                   MakeDirectory(b, "PUB", 0755, u.uid);
                   MakeDirectory(b, "PAGES", 0755, 0);
                   ASSERT_EQ(symlink((b.dir / "PAGES").c_str(), (b.dir / "PUB/LINKED").c_str()), 0);
                   b.pagePaths[0] = "PUB/LINKED/NEWMEM.ANS";
                 },
                 5, "cannot create PUB/LINKED/NEWMEM.ANS: root takes no path through PUB, which belongs to nobody"},
        // In a sticky directory only an entry's owner may rename it: root's
        // directory there stays where it is.
        RootCase{"PageBeyondAStickyDirectoryEveryoneMayWrite",
                 [](Board& b, const User&) {
                   MakeDirectory(b, "PUB", 01777, 0);
                   MakeDirectory(b, "PUB/PAGES", 0755, 0);
                   b.pagePaths[0] = "PUB/PAGES/NEWMEM.ANS";
                 },
                 0, ""},
        // A sticky directory's owner may rename every entry.
        RootCase{"PageBeyondAStickyDirectoryOfAnotherUser",
                 [](Board& b, const User& u) {
                   MakeDirectory(b, "PUB", 01777, u.uid);
                   MakeDirectory(b, "PUB/PAGES", 0755, 0);
                   b.pagePaths[0] = "PUB/PAGES/NEWMEM.ANS";
                 },
                 5, "cannot create PUB/PAGES/NEWMEM.ANS: root takes no path through PUB, which belongs to nobody"},
        RootCase{"MemberLogBeyondAnotherUsersDirectory",
                 [](Board& b, const User& u) {
                   MakeDirectory(b, "THEIRS", 0755, u.uid);
                   MakeDirectory(b, "THEIRS/LOGS", 0755, 0);
                   std::filesystem::rename(b.dir / "MEMBERS.LOG", b.dir / "THEIRS/LOGS/MEMBERS.LOG");
                   b.logPath = "THEIRS/LOGS/MEMBERS.LOG";
                 },
                 5,
                 "cannot open member log THEIRS/LOGS/MEMBERS.LOG: root takes no path through THEIRS, which belongs to "
                 "nobody"}),
    [](const ::testing::TestParamInfo<RootCase>& info) { return std::string(info.param.name); });

// Where another user may write the directory of a file that root reads, a
// hard link there may lead to a file of root's (the system lets anyone link
// to any file where protected_hardlinks is off; root makes the link here):
// such a file is refused before anything is written. In root's own
// directory a file with other links is root's business.
TEST(BoardOfRoot, ReadsNoFileWithOtherHardLinksFromADirectoryAnotherUserMayWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  User user;
  RootsFiles root;
  Board board;
  ASSERT_EQ(chmod(board.dir.path().c_str(), 0755), 0);
  MakeDirectory(board, "THEIRS", 0755, user.uid);
  ASSERT_EQ(link((root.dir / "SECRET.LOG").c_str(), (board.dir / "THEIRS/MEMBERS.LOG").c_str()), 0);
  WriteFile(board.dir / "Quilltop.cfg",
            ConfigText({"THEIRS/MEMBERS.LOG", "Y", kPages[0], "Y", kPages[1], "Y", kPages[2], "Y", kPages[3], "DATE"}));

  testing::ProgramResult result = testing::RunQuilltop(board.dir.path());

  EXPECT_EQ(result.status, 5) << result.out << result.err;
  EXPECT_EQ(result.err,
            "quilltop: cannot open member log THEIRS/MEMBERS.LOG: THEIRS/MEMBERS.LOG has other hard links, and root "
            "reads no such file in THEIRS, which belongs to nobody\n");
  for (const std::string& page : kPages) EXPECT_EQ(ReadFile(board.dir / page), Earlier(page)) << page;
  EXPECT_FALSE(FileExists(board.dir / "Ans.dat"));

  // The same log, linked in root's own directory, is read.
  ASSERT_EQ(link((root.dir / "SECRET.LOG").c_str(), (board.dir / "OWN.LOG").c_str()), 0);
  WriteFile(board.dir / "Quilltop.cfg",
            ConfigText({"OWN.LOG", "Y", kPages[0], "Y", kPages[1], "Y", kPages[2], "Y", kPages[3], "DATE"}));
  result = testing::RunQuilltop(board.dir.path());
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_NE(ReadFile(board.dir / kPages[1]).find("ROOT SECRET"), std::string::npos);
}

// -C's directory is judged on the way there too: through a directory of
// another user's, that user could put another of root's boards in the way.
// Where the board itself is that user's, the run takes their identity, and
// the way is theirs to choose.
struct WayCase {
  const char* name;
  bool theirsIsTheUsers;  // THEIRS, on the way, belongs to nobody; else to root
  bool boardIsTheUsers;   // THEIRS/BOARD belongs to nobody; else to root
  int status;
  std::string words;  // the plain-words line
};

std::ostream& operator<<(std::ostream& os, const WayCase& c) { return os << c.name; }

class WayToTheBoard : public ::testing::TestWithParam<WayCase> {};

TEST_P(WayToTheBoard, IsJudgedWhereRootStaysRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const WayCase& c = GetParam();
  User user;
  TempDir base;
  for (const char* dir : {"THEIRS", "THEIRS/BOARD"}) ASSERT_EQ(mkdir((base / dir).c_str(), 0755), 0);
  WriteBoard(base / "THEIRS/BOARD");
  if (c.theirsIsTheUsers) {
    ASSERT_EQ(chown((base / "THEIRS").c_str(), user.uid, user.gid), 0);
  }
  if (c.boardIsTheUsers) {
    ASSERT_NO_FATAL_FAILURE(GiveTree(base / "THEIRS/BOARD", user));
  }
  const std::map<std::string, std::string> before = Tree(base.path());

  testing::ProgramOptions check;
  check.args = {"--check", "-C", "THEIRS/BOARD"};
  testing::ProgramResult checked = testing::RunQuilltop(base.path(), check);
  testing::ProgramOptions run;
  run.args = {"-C", "THEIRS/BOARD"};
  testing::ProgramResult result = testing::RunQuilltop(base.path(), run);

  EXPECT_EQ(result.status, c.status) << result.out << result.err;
  EXPECT_EQ(checked.status, c.status) << checked.out << checked.err;
  if (c.status == 0) {
    for (const std::string& page : kPages) {
      EXPECT_NE(ReadFile(base / "THEIRS/BOARD/" + page).find("Ann Lee"), std::string::npos) << page;
    }
    return;
  }
  EXPECT_EQ(checked.err, "quilltop: " + c.words + "\n");
  EXPECT_EQ(result.err, "quilltop: " + c.words + "\n");
  EXPECT_EQ(Tree(base.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WayToTheBoard,
    ::testing::Values(WayCase{"ThroughAnotherUsersDirectory", true, false, 5,
                              "cannot enter THEIRS/BOARD: root takes no path through THEIRS, which belongs to nobody"},
                      WayCase{"ThroughRootsOwn", false, false, 0, ""},
                      WayCase{"ToABoardOfThatUser", true, true, 0, ""}),
    [](const ::testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

// ---- the configuration root runs by ------------------------------------------

// In a directory of root's, Quilltop.cfg says which files root writes and
// which it clears of left temporary pages: one that another user wrote, or
// may write, is refused before anything is done. The configuration here
// would have root write a page beside root's own file .bashrc.backup in a
// directory only root may enter, and clear that file as a left temporary
// page of the page "bashrc".
struct ConfigCase {
  const char* name;
  mode_t directoryMode;  // the board's directory, its group nobody's
  bool othersConfig;     // Quilltop.cfg belongs to nobody
  mode_t configMode;
  std::string words;        // the plain-words line, the board's directory as DIR
  bool hardLinked = false;  // Quilltop.cfg another name of a file of root's elsewhere
};

std::ostream& operator<<(std::ostream& os, const ConfigCase& c) { return os << c.name; }

class RootsConfiguration : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(RootsConfiguration, IsRefusedBeforeAnythingIsDoneWhereAnotherUserMayHaveWrittenIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const ConfigCase& c = GetParam();
  User user;
  RootsFiles root;
  WriteFile(root.dir / ".bashrc.backup", "root's own backup\n");
  TempDir board;
  ASSERT_EQ(chown(board.path().c_str(), 0, user.gid), 0);
  ASSERT_EQ(chmod(board.path().c_str(), c.directoryMode), 0);
  WriteFile(board / "Quilltop.cfg",
            ConfigText({"MEMBERS.LOG", "N", "", "N", "", "Y", root.dir / "bashrc", "N", "", "ANYTHING"}));
  ASSERT_EQ(chmod((board / "Quilltop.cfg").c_str(), c.configMode), 0);
  if (c.othersConfig) {
    ASSERT_EQ(chown((board / "Quilltop.cfg").c_str(), user.uid, user.gid), 0);
  }
  if (c.hardLinked) {
    std::filesystem::rename(board / "Quilltop.cfg", root.dir / "ROOTS.CFG");
    ASSERT_EQ(link((root.dir / "ROOTS.CFG").c_str(), (board / "Quilltop.cfg").c_str()), 0);
  }

  std::string words = c.words;
  for (std::size_t at; (at = words.find("DIR")) != std::string::npos;) words.replace(at, 3, board.path());
  if (words.starts_with("cannot open Quilltop.cfg")) {
    testing::ProgramOptions check;
    check.args = {"--check"};
    testing::ProgramResult checked = testing::RunQuilltop(board.path(), check);
    EXPECT_EQ(checked.status, 5) << checked.out << checked.err;
    EXPECT_EQ(checked.err, "quilltop: " + words + "\n");
  }

  testing::ProgramResult result = testing::RunQuilltop(board.path());

  EXPECT_EQ(result.status, 5) << result.out << result.err;
  EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), "quilltop: " + words + "\n");
  EXPECT_EQ(ReadFile(root.dir / ".bashrc.backup"), "root's own backup\n");
  EXPECT_FALSE(FileExists(root.dir / "bashrc"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(board.path()), {}), 1) << "nothing made";
  EXPECT_FALSE(FileExists(root.dir / "bashrc"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RootsConfiguration,
    ::testing::Values(
        ConfigCase{"WrittenByAMemberOfTheGroup", 0775, true, 0644,
                   "cannot open Quilltop.cfg in DIR: root runs by no Quilltop.cfg of another user's (this one is "
                   "nobody's)"},
        ConfigCase{"InAStickyDirectoryEveryoneMayWrite", 01777, true, 0644,
                   "cannot open Quilltop.cfg in DIR: root runs by no Quilltop.cfg of another user's (this one is "
                   "nobody's)"},
        ConfigCase{"ItsGroupMayWriteIt", 0755, false, 0664,
                   "cannot open Quilltop.cfg in DIR: root runs by no Quilltop.cfg that its group may write"},
        ConfigCase{"EveryUserMayWriteIt", 0755, false, 0646,
                   "cannot open Quilltop.cfg in DIR: root runs by no Quilltop.cfg that every user may write"},
        // Root's own file, but another name of one elsewhere, made where its
        // group may write: such a name may lead to any file of root's.
        ConfigCase{"AnotherNameOfAFileOfRoots", 0775, false, 0644,
                   "cannot open Quilltop.cfg in DIR: Quilltop.cfg has other hard links, and root reads no such file "
                   "in DIR, which its group may write",
                   true},
        // Root's own configuration, but a board whose group may write: the
        // board is refused before any page's directory is cleared.
        ConfigCase{"RootsOwnInABoardItsGroupMayWrite", 0775, false, 0644,
                   "cannot create Regs.dat: root writes no file in DIR, which its group may write"}),
    [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

// ---- the configuration of a board of another user's ---------------------------

// Where root takes the board owner's identity, Quilltop.cfg says what the
// owner's rights are used on: one that a third user wrote or may write
// would make root's run that user's deputy against the owner. The board is
// the owner's 0777 directory, and the configuration names the owner's
// private file as the ANSI page. A user who runs the program as themselves
// is their own deputy: for them the file is their business.
struct OwnersConfigCase {
  const char* name;
  const char* configOwner;  // the user Quilltop.cfg belongs to: the board's owner is nobody
  mode_t configMode;
  int status;
  std::string words;        // the plain-words line, the board's directory as DIR
  bool byTheOwner = false;  // run by the board's owner, not by root
};

std::ostream& operator<<(std::ostream& os, const OwnersConfigCase& c) { return os << c.name; }

class OwnersConfiguration : public ::testing::TestWithParam<OwnersConfigCase> {};

TEST_P(OwnersConfiguration, IsRefusedWhereAThirdUserMayHaveWrittenIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const OwnersConfigCase& c = GetParam();
  User owner;
  const passwd* configOwner = getpwnam(c.configOwner);
  ASSERT_NE(configOwner, nullptr) << c.configOwner;
  Board board;
  WriteFile(board.dir / "PRIVATE", "the owner's own file\n");
  WriteFile(board.dir / "Quilltop.cfg", ConfigText({"MEMBERS.LOG", "Y", "PRIVATE", "N", "", "N", "", "N", "", "DATE"}));
  board.GiveTo(owner);
  ASSERT_EQ(chmod(board.dir.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod((board.dir / "PRIVATE").c_str(), 0600), 0);
  ASSERT_EQ(chown((board.dir / "Quilltop.cfg").c_str(), configOwner->pw_uid, configOwner->pw_gid), 0);
  ASSERT_EQ(chmod((board.dir / "Quilltop.cfg").c_str(), c.configMode), 0);
  const std::map<std::string, std::string> before = Tree(board.dir.path());

  testing::ProgramOptions options;
  if (c.byTheOwner) {
    options.binary = testing::ReachableQuilltopBinary();
    options.inChild = [owner] {
      if (!owner.Become()) _exit(122);
    };
  }
  testing::ProgramOptions check = options;
  check.args = {"--check"};
  testing::ProgramResult checked = testing::RunQuilltop(board.dir.path(), check);
  testing::ProgramResult result = testing::RunQuilltop(board.dir.path(), options);

  EXPECT_EQ(result.status, c.status) << result.out << result.err;
  if (c.status == 0) {
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_NE(ReadFile(board.dir / "PRIVATE").find("Ann Lee"), std::string::npos);
    return;
  }
  std::string words = c.words;
  words.replace(words.find("DIR"), 3, board.dir.path());
  EXPECT_EQ(checked.status, c.status) << checked.out << checked.err;
  EXPECT_EQ(checked.err, "quilltop: " + words + "\n");
  EXPECT_EQ(result.err, "quilltop: " + words + "\n");
  EXPECT_EQ(Tree(board.dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnersConfiguration,
    ::testing::Values(
        OwnersConfigCase{"AThirdUsersFile", "daemon", 0644, 5,
                         "cannot open Quilltop.cfg in DIR: root runs nobody's board by no Quilltop.cfg of another "
                         "user's (this one is daemon's)"},
        OwnersConfigCase{"TheOwnersFileItsGroupMayWrite", "nobody", 0664, 5,
                         "cannot open Quilltop.cfg in DIR: root runs nobody's board by no Quilltop.cfg that its group "
                         "may write"},
        OwnersConfigCase{"TheOwnersFileEveryUserMayWrite", "nobody", 0646, 5,
                         "cannot open Quilltop.cfg in DIR: root runs nobody's board by no Quilltop.cfg that every "
                         "user may write"},
        OwnersConfigCase{"TheOwnersOwn", "nobody", 0644, 0, ""}, OwnersConfigCase{"RootsOwn", "root", 0644, 0, ""},
        OwnersConfigCase{"AThirdUsersFileInTheOwnersOwnRun", "daemon", 0644, 0, "", true}),
    [](const ::testing::TestParamInfo<OwnersConfigCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilltop
