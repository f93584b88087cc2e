// The rules for a run that stays root, against what another user may do
// between two of its calls: a directory on a path, or its last name, swapped
// for a link after it was looked at, a temporary page's name taken before it
// is made. The fakes below stage that at the very moment; each case runs only
// as root, since the rules write only in directories that root owns.
#include "platform/posix/root_rules_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_error.h"
#include "platform/replace_file.h"
#include "platform/temporary_name.h"
#include "support/forwarding_system_calls.h"
#include "support/nobody.h"
#include "support/program_run.h"
#include "system/dos_error.h"
#include "system/posix/file_posix.h"

namespace quilltop {
namespace {

using testing::DotFiles;
using testing::FileExists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// ---- a name swapped for a link between its look-up and its open -------------

// The real system, but right after the walk has looked at `name` (and found
// a directory or a file of root's), another user puts a symbolic link of
// theirs to `target` in its place.
class SwappedForALink final : public testing::ForwardingSystemCalls {
 public:
  SwappedForALink(std::string name, std::string target) : name_(std::move(name)), target_(std::move(target)) {}

  SystemFailure StatusIn(const File& dir, const std::string& name, FileStatus& st) override {
    SystemFailure result = next_.StatusIn(dir, name, st);
    if (!result && !swapped_ && name_ == name) {
      swapped_ = true;
      std::filesystem::rename(name_, name_ + ".moved");
      EXPECT_EQ(symlink(target_.c_str(), name_.c_str()), 0);
      testing::Nobody user;
      EXPECT_EQ(lchown(name_.c_str(), user.uid, user.gid), 0);
    }
    return result;
  }
  bool swapped() const { return swapped_; }

 private:
  std::string name_;
  std::string target_;
  bool swapped_ = false;
};

struct SwapCase {
  const char* name;
  // What root's run does with a name, through the rules: the file it opens
  // in `file`, or the failure.
  std::function<SystemFailure(SystemCalls&, File&)> call;
  // The name swapped, and where the link put in its place leads, in root's
  // own directory: a directory on the way, or the last name itself.
  std::string swapped = "PAGES";
  std::string target = "";
  friend std::ostream& operator<<(std::ostream& os, const SwapCase& c) { return os << c.name; }
};

class RootRulesWalk : public ::testing::TestWithParam<SwapCase> {};

TEST_P(RootRulesWalk, FollowsNoLinkSwappedInOnTheWay) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  TempDir elsewhere;  // root's own directory, which the link leads to
  WriteFile(elsewhere / "MEMBERS.LOG", "root's own file\r\n");
  ASSERT_EQ(chmod((elsewhere / "MEMBERS.LOG").c_str(), 0600), 0);
  testing::CurrentTempDir board;
  ASSERT_EQ(mkdir("PAGES", 0755), 0);
  WriteFile("PAGES/MEMBERS.LOG", "the board's log\r\n");
  WriteFile("MEMBERS.LOG", "the board's log\r\n");
  WriteFile("NEWMEM.ANS", "the earlier page\r\n");
  const std::string& target = GetParam().target;
  SwappedForALink swapping(GetParam().swapped, target.empty() ? elsewhere.path() : elsewhere / target);
  RootRules rules(swapping);

  File file;
  const SystemFailure failure = GetParam().call(rules, file);
  const bool opened = file.IsOpen();
  file = File();

  ASSERT_TRUE(swapping.swapped());
  EXPECT_FALSE(opened);
  // As the system's open that met the link said it.
  EXPECT_TRUE((failure.Is(FailureKind::kLinkNotFollowed) && failure.code == ELOOP) ||
              (failure.Is(FailureKind::kNotADirectory) && failure.code == ENOTDIR))
      << failure.Words();
  EXPECT_EQ(Names(elsewhere.path()), std::vector<std::string>{"MEMBERS.LOG"});
  EXPECT_EQ(ReadFile(elsewhere / "MEMBERS.LOG"), "root's own file\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RootRulesWalk,
    ::testing::Values(
        // A create of a name that is missing makes it; of one that exists,
        // empties it.
        SwapCase{"Create", [](SystemCalls& sys,
                              File& file) { return sys.Open("PAGES/NEWMEM.ANS", OpenFor::kCreate, 0666, file); }},
        SwapCase{"Truncate", [](SystemCalls& sys,
                                File& file) { return sys.Open("PAGES/MEMBERS.LOG", OpenFor::kCreate, 0666, file); }},
        SwapCase{"Read",
                 [](SystemCalls& sys, File& file) { return sys.Open("PAGES/MEMBERS.LOG", OpenFor::kRead, 0, file); }},
        SwapCase{"TemporaryPage",
                 [](SystemCalls& sys, File& file) {
                   File dir;
                   if (SystemFailure failure = sys.OpenDirectoryToWrite("PAGES", dir)) return failure;
                   std::string name = ".NEWMEM.ANS.XXXXXX";
                   return MakeTemporaryAt(sys, dir, name, file);
                 }},
        // The last name itself, a file when it was looked at, another
        // user's link to a file only root may read when it is opened.
        SwapCase{"ReadTheLastName",
                 [](SystemCalls& sys, File& file) { return sys.Open("MEMBERS.LOG", OpenFor::kRead, 0, file); },
                 "MEMBERS.LOG", "MEMBERS.LOG"},
        SwapCase{"TruncateTheLastName",
                 [](SystemCalls& sys, File& file) { return sys.Open("NEWMEM.ANS", OpenFor::kCreate, 0666, file); },
                 "NEWMEM.ANS", "MEMBERS.LOG"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a page's directory swapped while it is replaced --------------------------

// The real system, but right after the replacement has opened the page's
// directory (as it looks there for left temporary pages), that directory,
// one of root's, is swapped for one of another user's that holds a page of
// theirs with every mode bit set. No user could swap it where the rules
// have judged the way (they take no path through a directory another user
// may rename in); the fake stages what a way the rules could not see would
// allow.
class DirectorySwappedMidway final : public testing::ForwardingSystemCalls {
 public:
  SystemFailure ListOpenDirectory(const File& dir, std::vector<std::string>& names) override {
    if (!swapped_) {
      swapped_ = true;
      std::filesystem::rename("PUB/www", "PUB/www.root");
      std::filesystem::rename("PUB/own", "PUB/www");
    }
    return next_.ListOpenDirectory(dir, names);
  }
  bool swapped() const { return swapped_; }

 private:
  bool swapped_ = false;
};

TEST(RootRulesReplacement, EveryStepStaysInTheDirectoryThatWasOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  testing::Nobody user;
  testing::CurrentTempDir board;
  for (const char* dir : {"PUB", "PUB/www", "PUB/own"}) ASSERT_EQ(mkdir(dir, 0755), 0);
  ASSERT_EQ(chown("PUB/own", user.uid, user.gid), 0);
  WriteFile("PUB/www/NEWMEM.ANS", "the earlier page\r\n");
  ASSERT_EQ(chmod("PUB/www/NEWMEM.ANS", 0644), 0);
  WriteFile("PUB/own/NEWMEM.ANS", "theirs\r\n");
  ASSERT_EQ(chown("PUB/own/NEWMEM.ANS", user.uid, user.gid), 0);
  ASSERT_EQ(chmod("PUB/own/NEWMEM.ANS", 06777), 0);
  DirectorySwappedMidway swapping;
  RootRules rules(swapping);

  ReplacingWriter writer(rules, FileRole::kBulletin);
  writer.Create("PUB/www/NEWMEM.ANS");
  writer.Write("the new page\r\n");
  writer.Close();

  ASSERT_TRUE(swapping.swapped());
  // The page replaced where the directory was opened, as root's, with the
  // earlier page's mode.
  struct stat st {};
  ASSERT_EQ(lstat("PUB/www.root/NEWMEM.ANS", &st), 0);
  EXPECT_EQ(ReadFile("PUB/www.root/NEWMEM.ANS"), "the new page\r\n");
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  // The other user's directory and page as they were, and no temporary
  // page left in either directory.
  ASSERT_EQ(lstat("PUB/www/NEWMEM.ANS", &st), 0);
  EXPECT_EQ(ReadFile("PUB/www/NEWMEM.ANS"), "theirs\r\n");
  EXPECT_EQ(st.st_uid, user.uid);
  EXPECT_EQ(DotFiles("PUB/www.root"), std::vector<std::string>{});
  EXPECT_EQ(DotFiles("PUB/www"), std::vector<std::string>{});
}

// A page's directory is cleared of the temporary pages an ended run left
// only once it has passed the rules: in a directory of another user's, a
// file of root's that has such a name stays, and the page is refused.
TEST(RootRulesReplacement, ClearsNoDirectoryTheRulesRefuse) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  testing::Nobody user;
  testing::CurrentTempDir board;
  ASSERT_EQ(mkdir("THEIRS", 0755), 0);
  ASSERT_EQ(chown("THEIRS", user.uid, user.gid), 0);
  WriteFile("THEIRS/.PAGE.Ab3dE9", "root's own file\n");
  RootRules rules(RealSystemCalls());
  ReplacingWriter writer(rules, FileRole::kBulletin);
  try {
    writer.Create("THEIRS/PAGE");
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.failure().code, kDosAccessDenied);
    EXPECT_EQ(e.failure().reason, "root writes no file in THEIRS, which belongs to nobody");
  }
  EXPECT_EQ(ReadFile("THEIRS/.PAGE.Ab3dE9"), "root's own file\n");
  EXPECT_FALSE(FileExists("THEIRS/PAGE"));
}

// ---- a temporary page's name taken before it is made -------------------------

// The real system, but the first exclusive create of a temporary page meets
// the name taken (another file of that name appears just before), or fails
// with `err` where that is not 0. Counts the exclusive creates.
class TemporaryNameTaken final : public testing::ForwardingSystemCalls {
 public:
  explicit TemporaryNameTaken(int err) : err_(err) {}

  SystemFailure OpenIn(const File& dir, const std::string& name, OpenFor purpose, FileMode made, File& file) override {
    if (purpose == OpenFor::kNewTemporary && name.starts_with(".PAGE.") && ++creates_ == 1) {
      if (err_ != 0) return FailureOfErrno(err_);
      taken_ = name;
      File other;
      EXPECT_FALSE(next_.OpenIn(dir, name, OpenFor::kCreateNewNotALink, 0644, other));
      EXPECT_FALSE(WriteFully(next_, other, "another file\n", 13));
      EXPECT_FALSE(next_.Close(other));
    }
    return next_.OpenIn(dir, name, purpose, made, file);
  }
  int creates() const { return creates_; }
  const std::string& taken() const { return taken_; }

 private:
  int err_;
  int creates_ = 0;
  std::string taken_;
};

TEST(RootRulesTemporaryPage, ANameTakenIsLeftAndThePageMadeUnderOtherLetters) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  testing::CurrentTempDir board;
  WriteFile("PAGE", "the earlier page\r\n");
  TemporaryNameTaken taking(0);
  RootRules rules(taking);

  ReplacingWriter writer(rules, FileRole::kBulletin);
  writer.Create("PAGE");
  writer.Write("the new page\r\n");
  writer.Close();

  EXPECT_EQ(taking.creates(), 2);
  EXPECT_EQ(ReadFile("PAGE"), "the new page\r\n");
  ASSERT_FALSE(taking.taken().empty());
  EXPECT_EQ(DotFiles("."), std::vector<std::string>{taking.taken()});
  EXPECT_EQ(ReadFile(taking.taken()), "another file\n");
}

struct CreateFailureCase {
  const char* name;
  int err;
  int code;
  friend std::ostream& operator<<(std::ostream& os, const CreateFailureCase& c) { return os << c.name; }
};

class RootRulesTemporaryPageFailure : public ::testing::TestWithParam<CreateFailureCase> {};

TEST_P(RootRulesTemporaryPageFailure, IsTheRunsFailureAtOnce) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const CreateFailureCase& c = GetParam();
  testing::CurrentTempDir board;
  WriteFile("PAGE", "the earlier page\r\n");
  TemporaryNameTaken failing(c.err);
  RootRules rules(failing);

  ReplacingWriter writer(rules, FileRole::kBulletin);
  try {
    writer.Create("PAGE");
    ADD_FAILURE() << "no failure";
  } catch (const FileError& e) {
    EXPECT_EQ(e.failure().code, c.code);
    EXPECT_EQ(e.failure().op, FileOp::kCreate);
  }
  EXPECT_EQ(failing.creates(), 1);
  EXPECT_EQ(ReadFile("PAGE"), "the earlier page\r\n");
  EXPECT_EQ(DotFiles("."), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, RootRulesTemporaryPageFailure,
                         ::testing::Values(CreateFailureCase{"NoRoom", ENOSPC, kDosDiskWrite},
                                           CreateFailureCase{"TooManyOpenFiles", EMFILE, kDosTooManyOpenFiles},
                                           CreateFailureCase{"ReadOnlyFileSystem", EROFS, kDosAccessDenied}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quilltop
