// The member log read from a file that is no regular file: a pipe, and the
// standard input of a whole run. POSIX pipes and a child process; in the
// Windows build the standard input is read by the whole runs that
// tests/windows/compare_runs.sh compares.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/file_error.h"
#include "platform/text_file.h"
#include "support/member_block.h"
#include "support/program_run.h"
#include "system/posix/file_posix.h"

namespace quilltop {
namespace {

using testing::TempDir;
using testing::WriteFile;

std::string Block(const std::string& date, const std::string& name, const std::string& amount) {
  return testing::MemberBlock(
      {.date = date, .name = name, .level = "  Supporter", .amount = amount, .notes = "  none"});
}

const std::string kAnn = Block("12/25/94", "Ann Lee", "$25");
const std::string kBob = Block("01/02/95", "Bob Ray", "$10");

// A pipe, as the standard input may be: lines come whole over short reads,
// and a pipe the reader only borrows stays open after Close.
TEST(TextReaderDescriptor, ReadsAPipeItDoesNotOwn) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string text = "Date:        12/25/94\r\nName:        Ann Lee\r\n";
  ASSERT_EQ(::write(fds[1], text.data(), 10), 10);  // a first, partial write
  TextReader reader(RealSystemCalls(), FileRole::kMemberLog, 4096);
  reader.Attach(BorrowedDescriptor(fds[0]), "");
  EXPECT_FALSE(reader.AtEnd());
  ASSERT_EQ(::write(fds[1], text.data() + 10, text.size() - 10), static_cast<ssize_t>(text.size() - 10));
  ::close(fds[1]);
  std::string line;
  reader.ReadLine(line, 255);
  EXPECT_EQ(line, "Date:        12/25/94");
  reader.ReadLine(line, 255);
  EXPECT_EQ(line, "Name:        Ann Lee");
  EXPECT_TRUE(reader.AtEnd());
  reader.Close();
  EXPECT_NE(::fcntl(fds[0], F_GETFD), -1);
  ::close(fds[0]);
}

// An empty logPath is the standard input, as a whole run reads it.
TEST(MemberLogStandardInput, ACollectStageReadsTheLogFromStandardInput) {
  TempDir dir;
  WriteFile(dir / "Quilltop.cfg", testing::ConfigText({"", "N", "", "N", "", "Y", "rip.txt", "N", "", "DATE"}));
  testing::ProgramOptions options;
  options.input = kAnn + kBob;
  testing::ProgramResult result = testing::RunQuilltop(dir.path(), options);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  // The RIP working line in DATE: the name padded to 17, four spaces, the
  // date.
  EXPECT_EQ(testing::ReadFile(dir / "Rip.dat"),
            "Ann Lee          "
            "    "
            "12/25/94\r\n"
            "Bob Ray          "
            "    "
            "01/02/95\r\n");
}

}  // namespace
}  // namespace quilltop
