// Files through Win32: names matched by the system, new names as written,
// pages replaced whole under the name the directory has and left to be
// written again, the standard streams for the empty name, a file's
// identity, what an open for each purpose does to a file that is there and
// to a name that is free, and the DOS numbers of the failures a board
// meets.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "platform/replace_file.h"
#include "platform/temporary_name.h"
#include "platform/text_file.h"
#include "support/program_run.h"
#include "system/dos_error.h"
#include "system/dos_name.h"
#include "system/file_status.h"
#include "system/open_flags.h"
#include "system/system_types.h"

namespace quilltop {
namespace {

using testing::ReadFile;
using testing::WriteFile;

class WindowsFilesTest : public ::testing::Test {
 protected:
  std::vector<std::string> Names(const char* dir = ".") {
    std::vector<std::string> names;
    EXPECT_EQ(sys_.ListDirectory(dir, names), 0);
    std::sort(names.begin(), names.end());
    return names;
  }

  SystemCalls& sys_ = RealSystemCalls();
  testing::CurrentTempDir dir_;  // each test stands in a directory of its own
};

TEST_F(WindowsFilesTest, NamesAreMatchedIgnoringCaseByTheSystem) {
  WriteFile("members.log", "Ann\r\n");
  EXPECT_EQ(ResolveDosName(sys_, "MEMBERS.LOG"), "MEMBERS.LOG");  // handed on as it is
  TextReader reader(sys_, FileRole::kMemberLog);
  ASSERT_EQ(reader.Open("MEMBERS.LOG"), std::nullopt);
  std::string line;
  reader.ReadLine(line, 255);
  EXPECT_EQ(line, "Ann");
  reader.Close();
}

// Windows drops the dots and blanks that each component of a name ends in:
// the run takes every name so, and compares them so.
TEST_F(WindowsFilesTest, NamesAreTakenWithoutTheDotsAndBlanksTheyEndIn) {
  const struct {
    std::string path, taken;
  } cases[] = {
      {"NEWMEM.ANS.", "NEWMEM.ANS"},
      {"REGS.DAT ..", "REGS.DAT"},
      {"PAGES. \\NEWMEM.ANS", "PAGES\\NEWMEM.ANS"},
      {"..\\GFILES/NEWMEM.ANS", "..\\GFILES/NEWMEM.ANS"},
      {".\\NEWMEM.ANS", ".\\NEWMEM.ANS"},
      {"C:\\BBS\\", "C:\\BBS\\"},
      {"NEW.MEM.ANS", "NEW.MEM.ANS"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveDosName(sys_, c.path), c.taken) << c.path;
  ReplacingWriter writer(sys_, FileRole::kBulletin);
  writer.Create("NEWMEM.ASC .", "newmem.asc .");
  writer.Close();
  EXPECT_EQ(Names(), std::vector<std::string>{"newmem.asc"});
}

// The words for a sysop name a file as the directory spells it, each
// component of the path, also from the root with or without its drive; what
// names nothing stays as written.
TEST_F(WindowsFilesTest, AFileIsNamedAsTheDirectorySpellsIt) {
  std::filesystem::create_directory("Logs");
  WriteFile("Logs/members.log", "Ann\r\n");
  const std::string here = sys_.CurrentDirectory();
  std::string shouted = here;  // as a sysop types it in Quilltop.cfg
  std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  const struct {
    std::string path, spelled;
  } cases[] = {
      {"LOGS\\MEMBERS.LOG", "Logs\\members.log"},
      {"LOGS/MEMBERS.LOG", "Logs/members.log"},
      {".\\LOGS\\..\\LOGS\\MEMBERS.LOG", ".\\Logs\\..\\Logs\\members.log"},
      {here + "\\LOGS\\MEMBERS.LOG", here + "\\Logs\\members.log"},
      {shouted + "\\LOGS\\MEMBERS.LOG", here + "\\Logs\\members.log"},
      {shouted.substr(2) + "\\LOGS\\MEMBERS.LOG", here.substr(2) + "\\Logs\\members.log"},
      {"LOGS\\NOSUCH\\MEMBERS.LOG", "Logs\\NOSUCH\\MEMBERS.LOG"},
      {"LOGS. \\MEMBERS.LOG .", "Logs\\members.log"},  // as Windows takes the names
  };
  for (const auto& c : cases) EXPECT_EQ(SpellingOnDisk(sys_, c.path), c.spelled) << c.path;
}

TEST_F(WindowsFilesTest, APageIsReplacedWholeUnderTheNameTheDirectoryHas) {
  WriteFile("newmem.ans", "old page\r\n");
  ReplacingWriter writer(sys_, FileRole::kBulletin);
  writer.Create("NEWMEM.ANS", "NEWMEM.ANS");
  writer.Write("new page\r\n");
  EXPECT_EQ(ReadFile("newmem.ans"), "old page\r\n");  // until the close, callers see the old one
  writer.Close();
  EXPECT_EQ(Names(), std::vector<std::string>{"newmem.ans"});  // no temporary file left, no renaming
  EXPECT_EQ(ReadFile("newmem.ans"), "new page\r\n");
}

// The new page takes the earlier one's place in its own directory, under
// the name that directory has, whichever separator the path is written with.
TEST_F(WindowsFilesTest, APageInASubdirectoryIsReplacedThere) {
  for (const char* path : {"PAGES\\NEWMEM.ANS", "PAGES/NEWMEM.ANS"}) {
    std::filesystem::create_directory("Pages");
    WriteFile("Quilltop.cfg", "");
    WriteFile("Pages/newmem.ans", "old page\r\n");
    ReplacingWriter writer(sys_, FileRole::kBulletin);
    writer.Create(path, path);
    writer.Write("new page\r\n");
    // The page is written beside the one it replaces, never in the current directory.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Pages", "Quilltop.cfg"})) << path;
    writer.Close();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Pages", "Quilltop.cfg"})) << path;
    EXPECT_EQ(Names("Pages"), std::vector<std::string>{"newmem.ans"}) << path;
    EXPECT_EQ(ReadFile("Pages/newmem.ans"), "new page\r\n") << path;
    std::filesystem::remove_all("Pages");
  }
}

// A page on a drive without a directory ("C:NEWMEM.ANS") is in the drive's
// current directory, as DOS has it: replaced there, never in the root.
TEST_F(WindowsFilesTest, ADriveRelativePageIsReplacedInTheDrivesCurrentDirectory) {
  const std::string here = sys_.CurrentDirectory();
  const std::string inRoot = here.substr(0, 3) + "NEWMEM.ANS";
  ASSERT_FALSE(std::filesystem::exists(inRoot));
  WriteFile("newmem.ans", "old page\r\n");
  ReplacingWriter writer(sys_, FileRole::kBulletin);
  writer.Create(here.substr(0, 2) + "NEWMEM.ANS", here.substr(0, 2) + "NEWMEM.ANS");
  writer.Write("new page\r\n");
  writer.Close();
  const bool madeInRoot = std::filesystem::exists(inRoot);
  if (madeInRoot) std::filesystem::remove(inRoot);
  EXPECT_FALSE(madeInRoot);
  EXPECT_EQ(Names(), std::vector<std::string>{"newmem.ans"});
  EXPECT_EQ(ReadFile("newmem.ans"), "new page\r\n");
}

// A page name with a wildcard names no file. Its temporary page's name is
// cut before the wildcard, so it is made; but it is never moved over a file
// that the name matches as a pattern: the run fails as the name is not
// found, and that file keeps its bytes.
TEST_F(WindowsFilesTest, APageNameWithAWildcardReplacesNoFileItMatches) {
  const std::string cut(kLongestName - 2 - kTemporaryPlaceholder.size(), 'A');  // what a temporary keeps
  for (const std::string& match : {std::string(""), std::string("B")}) {
    const std::string page = cut + (match.empty() ? "*" : "?");
    WriteFile(cut + match, "another file\r\n");
    ReplacingWriter writer(sys_, FileRole::kBulletin);
    writer.Create(page, page);
    writer.Write("new page\r\n");
    try {
      writer.Close();
      ADD_FAILURE() << page << " written";
    } catch (const FileError& e) {
      EXPECT_EQ(e.failure().code, kDosFileNotFound) << page;
    }
    EXPECT_EQ(ReadFile(cut + match), "another file\r\n") << page;
    EXPECT_EQ(Names(), std::vector<std::string>{cut + match}) << page;
    std::filesystem::remove(cut + match);
  }
}

// A page the run makes, and one it replaces, are left to be written again,
// by the next run and by the sysop's editor: never read-only.
TEST_F(WindowsFilesTest, PagesMadeAndReplacedAreNotReadOnly) {
  WriteFile("newmem.ans", "old page\r\n");
  for (const char* name : {"NEWMEM.ANS", "NEWMEM.RIP"}) {  // the one replaced, the one made
    ReplacingWriter writer(sys_, FileRole::kBulletin);
    writer.Create(name, name);
    writer.Write("page");
    writer.Close();
    const DWORD attributes = ::GetFileAttributesA(name);
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << name;
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u) << name;
  }
}

TEST_F(WindowsFilesTest, ANewPageKeepsTheCaseItIsWrittenIn) {
  ReplacingWriter writer(sys_, FileRole::kBulletin);
  writer.Create("NEWMEM.RIP", "NewMem.rip");
  writer.Write("page");
  writer.Close();
  EXPECT_EQ(Names(), std::vector<std::string>{"NewMem.rip"});
}

TEST_F(WindowsFilesTest, CodePage437NamesAreTheSystemsUnicodeNames) {
  ReplacingWriter writer(sys_, FileRole::kBulletin);
  writer.Create("\x8E\x81.ANS", "\x8E\x81.ans");  // Äü
  writer.Close();
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(L"\u00C4\u00FC.ans")));
  EXPECT_EQ(Names(), std::vector<std::string>{"\x8E\x81.ans"});
}

TEST_F(WindowsFilesTest, TheEmptyNameIsTheStandardStreams) {
  FileFailure failure;
  EXPECT_EQ(OpenForReading(sys_, "", FileRole::kMemberLog, FileKind::kAny, failure), 0);
  EXPECT_EQ(CreateForWriting(sys_, "", FileRole::kBulletin, FileKind::kAny, failure), 1);
}

TEST_F(WindowsFilesTest, AFileIsKnownByItsIdentityUnderAnyName) {
  WriteFile("members.log", "x");
  WriteFile("other.log", "x");
  ASSERT_TRUE(::CreateHardLinkW(L"second.log", L"members.log", nullptr));
  std::optional<FileIdentity> log = IdentifyFile(sys_, "MEMBERS.LOG");
  ASSERT_TRUE(log);
  EXPECT_EQ(IdentifyFile(sys_, "second.log"), log);
  EXPECT_NE(IdentifyFile(sys_, "other.log"), log);
  EXPECT_EQ(IdentifyFile(sys_, "missing.log"), std::nullopt);
}

// Each open as the platform makes it, on "old.dat", which holds "old", and
// on "new.dat", which is not there: whether it opens or the number it fails
// with, the bytes the file holds once it is open (none: still no file), and
// whether the open file may be read and written.
TEST_F(WindowsFilesTest, EachOpenMakesEmptiesOrKeepsAsItsPurposeSays) {
  const struct {
    const char* what;
    int flags;
    const char* name;
    int number;  // 0: it opens
    std::optional<std::string> bytes;
    bool reads, writes;
  } cases[] = {
      {"read", OpenFlags(OpenFor::kRead), "old.dat", 0, "old", true, false},
      {"read", OpenFlags(OpenFor::kRead), "new.dat", ENOENT, std::nullopt, false, false},
      {"create", OpenFlags(OpenFor::kCreate), "old.dat", 0, "", false, true},
      {"create", OpenFlags(OpenFor::kCreate), "new.dat", 0, "", false, true},
      {"write", OpenFlags(OpenFor::kWrite), "old.dat", 0, "old", false, true},
      {"write", OpenFlags(OpenFor::kWrite), "new.dat", 0, "", false, true},
      {"write existing", OpenFlags(OpenFor::kWriteExisting), "old.dat", 0, "old", false, true},
      {"write existing", OpenFlags(OpenFor::kWriteExisting), "new.dat", ENOENT, std::nullopt, false, false},
      {"create new", OpenFlags(OpenFor::kCreateNewNotALink), "old.dat", EEXIST, "old", false, false},
      {"create new", OpenFlags(OpenFor::kCreateNewNotALink), "new.dat", 0, "", false, true},
      {"new file", NewFileFlags(), "old.dat", EEXIST, "old", false, false},
      {"new file", NewFileFlags(), "new.dat", 0, "", true, true},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.what) + " " + c.name;
    WriteFile("old.dat", "old");
    std::filesystem::remove("new.dat");
    errno = 0;
    const int fd = sys_.Open(c.name, c.flags, ReadWriteForAllMode(), nullptr);
    EXPECT_EQ(fd < 0 ? errno : 0, c.number) << what;
    EXPECT_EQ(std::filesystem::exists(c.name) ? std::optional(ReadFile(c.name)) : std::nullopt, c.bytes) << what;
    if (fd < 0) continue;
    char byte;
    EXPECT_EQ(sys_.Read(fd, &byte, 1) >= 0, c.reads) << what;
    EXPECT_EQ(sys_.Write(fd, "n", 1) == 1, c.writes) << what;
    EXPECT_EQ(sys_.Close(fd), 0) << what;
  }
}

struct FailureCase {
  const char* name;
  bool create;
  int code;
};

TEST_F(WindowsFilesTest, FailuresCarryTheirDosNumbers) {
  std::filesystem::create_directory("Pages");
  const FailureCase cases[] = {
      {"missing.log", false, kDosFileNotFound},
      {"NoDir\\missing.log", false, kDosPathNotFound},
      {"NoDir/missing.log", false, kDosPathNotFound},
      {"NoDir\\NEWMEM.ANS", true, kDosPathNotFound},
      {"Pages", false, kDosAccessDenied},  // a directory is no file to read
      {"Pages", true, kDosAccessDenied},
  };
  for (const FailureCase& c : cases) {
    FileFailure failure;
    int fd = c.create ? CreateForWriting(sys_, c.name, FileRole::kBulletin, FileKind::kAny, failure)
                      : OpenForReading(sys_, c.name, FileRole::kMemberLog, FileKind::kAny, failure);
    EXPECT_EQ(fd, -1) << c.name;
    EXPECT_EQ(failure.code, c.code) << c.name;
  }
}

}  // namespace
}  // namespace quilltop
