// Files through Win32: names matched by the system, new names as written,
// pages replaced whole under the name the directory has and left to be
// written again, the standard streams for the empty name, a file's
// identity, what an open for each purpose does to a file that is there and
// to a name that is free, and the DOS numbers of the failures a board
// meets.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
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
#include "system/system_types.h"

namespace quilltop {
namespace {

using testing::ReadFile;
using testing::WriteFile;

class WindowsFilesTest : public ::testing::Test {
 protected:
  std::vector<std::string> Names(const char* dir = ".") {
    std::vector<std::string> names;
    EXPECT_FALSE(sys_.ListDirectory(dir, names));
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
  const File input = OpenForReading(sys_, "", FileRole::kMemberLog, FileKind::kAny, failure);
  const File output = CreateForWriting(sys_, "", FileRole::kBulletin, FileKind::kAny, failure);
  ASSERT_TRUE(input.IsBorrowed());
  ASSERT_TRUE(output.IsBorrowed());
  EXPECT_EQ(input.Handle().handle, ::GetStdHandle(STD_INPUT_HANDLE));
  EXPECT_EQ(output.Handle().handle, ::GetStdHandle(STD_OUTPUT_HANDLE));
  EXPECT_EQ(sys_.Standard(StandardStream::kError).Handle().handle, ::GetStdHandle(STD_ERROR_HANDLE));
}

// A borrowed file is let go of by its Close, and its owner's handle stays
// open.
TEST_F(WindowsFilesTest, ClosingABorrowedFileLeavesItOpen) {
  WriteFile("old.dat", "old");
  File owned;
  ASSERT_FALSE(sys_.Open("old.dat", OpenFor::kRead, ReadWriteForAllMode(), owned));
  File borrowed = owned.Borrow();
  EXPECT_FALSE(sys_.Close(borrowed));
  EXPECT_FALSE(borrowed.IsOpen());
  char bytes[3];
  std::size_t got = 0;
  EXPECT_FALSE(sys_.Read(owned, bytes, sizeof bytes, got));
  EXPECT_EQ(std::string(bytes, got), "old");
  EXPECT_FALSE(sys_.Close(owned));
  EXPECT_TRUE(sys_.Close(owned).Is(FailureKind::kBadHandle));  // it holds none now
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
// on "new.dat", which is not there: whether it opens or the kind it fails
// with, the bytes the file holds once it is open (none: still no file), and
// whether the open file may be read and written.
TEST_F(WindowsFilesTest, EachOpenMakesEmptiesOrKeepsAsItsPurposeSays) {
  const struct {
    const char* what;
    OpenFor purpose;
    const char* name;
    FailureKind fails;  // kNone: it opens
    std::optional<std::string> bytes;
    bool reads, writes;
  } cases[] = {
      {"read", OpenFor::kRead, "old.dat", FailureKind::kNone, "old", true, false},
      {"read", OpenFor::kRead, "new.dat", FailureKind::kNotFound, std::nullopt, false, false},
      {"create", OpenFor::kCreate, "old.dat", FailureKind::kNone, "", false, true},
      {"create", OpenFor::kCreate, "new.dat", FailureKind::kNone, "", false, true},
      {"write", OpenFor::kWrite, "old.dat", FailureKind::kNone, "old", false, true},
      {"write", OpenFor::kWrite, "new.dat", FailureKind::kNone, "", false, true},
      {"write existing", OpenFor::kWriteExisting, "old.dat", FailureKind::kNone, "old", false, true},
      {"write existing", OpenFor::kWriteExisting, "new.dat", FailureKind::kNotFound, std::nullopt, false, false},
      {"write existing not a link", OpenFor::kWriteExistingNotALink, "old.dat", FailureKind::kNone, "old", false, true},
      {"create new", OpenFor::kCreateNewNotALink, "old.dat", FailureKind::kExists, "old", false, false},
      {"create new", OpenFor::kCreateNewNotALink, "new.dat", FailureKind::kNone, "", false, true},
      {"new temporary", OpenFor::kNewTemporary, "old.dat", FailureKind::kExists, "old", false, false},
      {"new temporary", OpenFor::kNewTemporary, "new.dat", FailureKind::kNone, "", true, true},
      {"directory", OpenFor::kDirectory, "old.dat", FailureKind::kNotADirectory, "old", false, false},
      {"terminal", OpenFor::kTerminal, "old.dat", FailureKind::kNotSupported, "old", false, false},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.what) + " " + c.name;
    WriteFile("old.dat", "old");
    std::filesystem::remove("new.dat");
    File file;
    EXPECT_EQ(sys_.Open(c.name, c.purpose, ReadWriteForAllMode(), file).kind, c.fails) << what;
    EXPECT_EQ(file.IsOpen(), c.fails == FailureKind::kNone) << what;
    EXPECT_EQ(std::filesystem::exists(c.name) ? std::optional(ReadFile(c.name)) : std::nullopt, c.bytes) << what;
    if (!file.IsOpen()) continue;
    char byte;
    std::size_t count = 0;
    EXPECT_EQ(!sys_.Read(file, &byte, 1, count), c.reads) << what;
    EXPECT_EQ(!sys_.Write(file, "n", 1, count) && count == 1, c.writes) << what;
    EXPECT_FALSE(sys_.Close(file)) << what;
  }
}

// A directory opened to look in names the files in it; Windows makes no
// file without a name in one.
TEST_F(WindowsFilesTest, ADirectoryOpensToLookInAndMakesNoUnnamedFile) {
  std::filesystem::create_directory("Pages");
  WriteFile("Pages/newmem.ans", "page");
  File dir;
  ASSERT_FALSE(sys_.Open("Pages", OpenFor::kDirectory, ReadWriteForAllMode(), dir));
  FileStatus st;
  EXPECT_FALSE(sys_.StatusIn(dir, "newmem.ans", st));
  EXPECT_EQ(SizeOf(st), 4u);
  File scratch;
  EXPECT_TRUE(
      sys_.Open("Pages", OpenFor::kUnnamedScratchIn, ReadWriteForAllMode(), scratch).Is(FailureKind::kNotSupported));
  EXPECT_FALSE(scratch.IsOpen());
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
    const File file = c.create ? CreateForWriting(sys_, c.name, FileRole::kBulletin, FileKind::kAny, failure)
                               : OpenForReading(sys_, c.name, FileRole::kMemberLog, FileKind::kAny, failure);
    EXPECT_FALSE(file.IsOpen()) << c.name;
    EXPECT_EQ(failure.code, c.code) << c.name;
  }
}

}  // namespace
}  // namespace quilltop
