// The member log: 13-line blocks, one per supporting member, oldest first.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "memberlog/utf8_field.h"
#include "platform/text_file.h"
#include "system/system_calls.h"

namespace quilltop {

// The three fields that the bulletins show, cut out of one block.
struct MemberRecord {
  std::string name;    // line 3 without its first 13 characters
  std::string date;    // line 2 without its first 13 characters
  std::string amount;  // line 11 without its first 15 characters
};

// Told of every block ReadMemberRecord reads: the label of each of the three
// lines it takes a field from (its first 13 or 15 characters, fewer where
// the line is shorter) and the record as cut out, before anything else is
// done to it (its UTF-8 fields still UTF-8).
class BlockObserver {
 public:
  virtual ~BlockObserver() = default;
  virtual void OnBlock(std::string_view dateLabel, std::string_view nameLabel, std::string_view amountLabel,
                       const MemberRecord& record) = 0;
};

// How a format finds the end of the log. The blank-skipping test passes over
// line ends, empty lines and spaces first; the plain one looks only at the
// next byte, so trailing blank lines read as one more (empty) block.
enum class EndTest { kBlankSkipping, kPlain };

// The log is read as a board or an editor writes it: a line ends at CR LF,
// at CR or at LF, and a UTF-8 byte-order mark at its start is skipped.
class MemberLog {
 public:
  // The log is read through a buffer of its own, one system call per
  // `bufferSize` bytes.
  explicit MemberLog(SystemCalls& sys, std::size_t bufferSize = TextReader::kDefaultBufferSize)
      : reader_(sys, FileRole::kMemberLog, bufferSize) {
    reader_.ReadAsBoardText();
  }

  // How the fields are read (LogEncoding); by default a field that is valid
  // UTF-8 with a multi-byte sequence in it comes out in code page 437.
  void ReadFieldsAs(LogEncoding encoding) { encoding_ = encoding; }

  // Opens the file named by logPath (empty: standard input, which may be a
  // pipe). The failure when it cannot be opened, else nothing. A
  // named log must be a regular file: one that is not is refused ("not a
  // regular file"), as a FIFO or a device could keep the run for ever.
  std::optional<FileFailure> Open(const std::string& logPath) { return reader_.Open(logPath, FileKind::kRegular); }
  // Reads the log from a file opened elsewhere (the standard input as
  // StandardInput gives it, borrowed, which stays the caller's).
  void Attach(File file) { reader_.Attach(std::move(file), {}); }

  // Consumes every blank (bytes 0 to 32 other than Ctrl-Z), then: no byte
  // left, or a Ctrl-Z next.
  bool AtEndSkippingBlanks();
  // No byte left, or a Ctrl-Z next; consumes nothing.
  bool AtEndPlain() { return reader_.AtEnd(); }
  bool AtEnd(EndTest test) { return test == EndTest::kPlain ? AtEndPlain() : AtEndSkippingBlanks(); }

  // Reads the next 13 lines; past the end every line is empty. Each field
  // is the rest of its line after the label, in code page 437.
  void ReadMemberRecord(MemberRecord& record);

  // From now on each block read is shown to `observer` (nullptr: none).
  void Observe(BlockObserver* observer) { observer_ = observer; }

  void Close() { reader_.Close(); }

 private:
  // A block that does not stand whole in the buffer.
  [[gnu::noinline]] void ReadLineByLine(MemberRecord& record);
  [[gnu::noinline]] void ShowBlock(std::string_view dateLine, std::string_view nameLine, std::string_view amountLine,
                                   const MemberRecord& record);

  TextReader reader_;
  BlockObserver* observer_ = nullptr;
  LogEncoding encoding_ = LogEncoding::kUtf8WhereValid;
};

}  // namespace quilltop
