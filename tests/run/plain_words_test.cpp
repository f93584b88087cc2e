/*
 * Pins the wording of two renderings of the same FileFailure: the plain-words line and the
 * "Runtime error" line with its location. Each test builds failures by hand and compares the
 * returned text, so no file is touched and no state passes between tests. The location is checked
 * twice, once against a fixed table and once for its shape and uniqueness.
 */
#include "run/plain_words.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <set>
#include <string>

#include "run/runtime_error.h"

namespace quilltop {
namespace {

// One failure and the exact text expected for it. The text has neither a program name in front nor
// a line end, so a caller that prints it adds both.
struct WordsCase {
  FileFailure failure;
  std::string line;
};

TEST(PlainWordsTest, SaysWhatFailedThePathAndTheSystemsMessage) {
  // Shows up only in the configuration file's line; the other roles are worded without the
  // directory.
  const std::string cwd = "/srv/bbs";
  // The last row covers bytes that could upset a terminal: 0x0A, 0x1B, 0x7F and 0x1F each become
  // one '?', while 0x80 and 0xCD pass unchanged, so names in an 8-bit character set stay readable.
  const WordsCase cases[] = {
      {{2, SystemFailure::NotFound(), FileRole::kConfig, FileOp::kOpen, "Quilltop.cfg"},
       "cannot open Quilltop.cfg in /srv/bbs: No such file or directory"},
      {{5, SystemFailure::AccessDenied(), FileRole::kMemberLog, FileOp::kOpen, "MEMBERS.LOG"},
       "cannot open member log MEMBERS.LOG: Permission denied"},
      {{3, SystemFailure::NotFound(), FileRole::kBulletin, FileOp::kCreate, "NEWMEM/NEWMEM.ANS"},
       "cannot create NEWMEM/NEWMEM.ANS: No such file or directory"},
      {{101, SystemFailure::NoRoom(), FileRole::kBulletin, FileOp::kWrite, "NEWMEM.RIP"},
       "cannot write NEWMEM.RIP: No space left on device"},
      {{100, SystemFailure::InputOutput(), FileRole::kReversal, FileOp::kRead, "Ans.dat"},
       "cannot read Ans.dat backwards: Input/output error"},
      // No failure of the system's behind it: told as the device's fault.
      {{101, {}, FileRole::kWorkingFile, FileOp::kWrite, "Asc.dat"}, "cannot write Asc.dat: Input/output error"},
      {{2, SystemFailure::NotFound(), FileRole::kMemberLog, FileOp::kOpen, "A\nB\x1b[2J\x7f\x1f\x80\xCD"},
       "cannot open member log A?B?[2J??\x80\xCD: No such file or directory"},
  };
  for (const WordsCase& c : cases) EXPECT_EQ(PlainWords(c.failure, cwd), c.line);
}

TEST(RuntimeErrorTest, MessageHasTheCodeInThreeDigitsAndALocation) {
  const std::pair<int, const char*> codes[] = {{2, "002"}, {5, "005"}, {101, "101"}};
  for (const auto& [code, digits] : codes) {
    std::string message = RuntimeErrorMessage({code, {}, FileRole::kBulletin, FileOp::kCreate, "X"});
    std::string head = std::string("Runtime error ") + digits + " at ";
    // For code 2 the head is 14 + 3 + 4 = 21 characters, so the whole message is 33. This must be
    // an ASSERT: on a shorter message the substr calls below could start past the end and throw.
    ASSERT_EQ(message.size(), head.size() + 9 + 3) << message;
    EXPECT_EQ(message.substr(0, head.size()), head);
    EXPECT_EQ(message.substr(head.size(), 9), ErrorLocation({code, {}, FileRole::kBulletin, FileOp::kCreate, "X"}));
    EXPECT_EQ(message.substr(message.size() - 3), ".\r\n");
  }
}

// The location the run prints for every file and every operation, by the
// map of the manual page: the file in the first four digits, the operation
// in the last four.
TEST(RuntimeErrorTest, EveryLocationIsTheMapsOwn) {
  const std::pair<FileRole, const char*> files[] = {{FileRole::kConfig, "0001"},      {FileRole::kMemberLog, "0002"},
                                                    {FileRole::kWorkingFile, "0003"}, {FileRole::kRegs, "0004"},
                                                    {FileRole::kBulletin, "0005"},    {FileRole::kReversal, "0006"},
                                                    {FileRole::kDirectory, "0007"}};
  const std::pair<FileOp, const char*> operations[] = {{FileOp::kOpen, "0010"}, {FileOp::kCreate, "0020"},
                                                       {FileOp::kRead, "0030"}, {FileOp::kWrite, "0040"},
                                                       {FileOp::kSeek, "0050"}, {FileOp::kClose, "0060"},
                                                       {FileOp::kLock, "0070"}, {FileOp::kIdentity, "0080"},
                                                       {FileOp::kEnter, "0090"}};
  // Seven files by nine operations give 63 messages. The member log with kCreate, for example,
  // must give "Runtime error 005 at 0002:0020." and a line end.
  for (const auto& [role, file] : files) {
    for (const auto& [op, operation] : operations) {
      EXPECT_EQ(RuntimeErrorMessage({5, SystemFailure::AccessDenied(), role, op, "X"}),
                std::string("Runtime error 005 at ") + file + ":" + operation + ".\r\n");
    }
  }
}

// The location names the failing operation: each file and operation has
// its own, four upper-case hexadecimal digits, a colon and four more.
TEST(RuntimeErrorTest, EveryFileAndOperationHasItsOwnLocation) {
  const FileRole roles[] = {FileRole::kConfig, FileRole::kMemberLog, FileRole::kWorkingFile,
                            FileRole::kRegs,   FileRole::kBulletin,  FileRole::kReversal};
  const FileOp ops[] = {FileOp::kOpen, FileOp::kCreate, FileOp::kRead, FileOp::kWrite, FileOp::kSeek, FileOp::kClose};
  // Declared outside both loops so that a location is compared with those of all earlier pairs,
  // not just those of the same file.
  std::set<std::string> seen;
  for (FileRole role : roles) {
    for (FileOp op : ops) {
      std::string location = ErrorLocation({2, SystemFailure::NotFound(), role, op, "X"});
      // Stops the test before the loop below can index past a shorter string.
      ASSERT_EQ(location.size(), 9u);
      for (int i = 0; i < 9; ++i) {
        char c = location[static_cast<std::size_t>(i)];
        if (i == 4) {
          EXPECT_EQ(c, ':') << location;
        } else {
          // The cast matters because isdigit is undefined for a negative char.
          EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << location;
        }
      }
      EXPECT_TRUE(seen.insert(location).second) << location << " twice";
    }
  }
}

}  // namespace
}  // namespace quilltop
