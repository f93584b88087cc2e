// DOS text files over the files the system opens.
//
// Reading: a line ends at CR, one LF right after the CR belongs to the line
// end, a lone LF is an ordinary character (in the files that boards and
// editors write, a line end too: ReadAsBoardText), Ctrl-Z (26) ends the file
// and is never consumed, and reading past the end gives empty lines.
// Writing: every line ends with CR LF. An empty name is the standard input
// or output.
//
// Failures carry their DOS number up as FileError; only the opens whose
// failure the caller acts on itself (the two that have stop screens, the
// backward reader's) report theirs as a value.
//
// No open ever waits: a FIFO is opened without blocking (and then read or
// written as usual), so that a FIFO member log with no writer reads as empty
// and a FIFO bulletin with no reader fails at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_error.h"
#include "system/file_facts.h"
#include "system/system_calls.h"

namespace quilltop {

constexpr char kCtrlZ = 26;

// What a file must be to be opened. The working files and Regs.dat are the
// program's own scratch files: anything but a regular file there (a FIFO, a
// device) is refused as access denied rather than read or written.
enum class FileKind { kAny, kRegular };

// Opens a file for reading: the names matched as DOS matches them, a
// directory refused as a file that cannot be opened, an empty name the
// standard input (borrowed). Returns the open file, or none with
// `failure` filled in (its path is the name as resolved).
File OpenForReading(SystemCalls& sys, const std::string& name, FileRole role, FileKind kind, FileFailure& failure);

// Creates (or truncates) a file for writing: names matched as DOS matches
// them, the empty name the standard output (borrowed). Returns the open
// file, or none with `failure` filled in; `failure.path` is the name as
// resolved either way.
File CreateForWriting(SystemCalls& sys, const std::string& name, FileRole role, FileKind kind, FileFailure& failure);

// Which regular file a name stands for, links followed (the empty name: the
// standard input); nothing when there is no such file or it is no regular
// file (a device, a FIFO), whose bytes no other name could lose.
std::optional<FileIdentity> IdentifyFile(SystemCalls& sys, const std::string& name);

class TextReader {
 public:
  static constexpr std::size_t kDefaultBufferSize = 64 * 1024;

  TextReader(SystemCalls& sys, FileRole role, std::size_t bufferSize = kDefaultBufferSize);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // The failure when the file cannot be opened, else nothing.
  std::optional<FileFailure> Open(const std::string& name, FileKind kind = FileKind::kAny);
  // Reads from a file opened elsewhere (a pipe, the standard input), under
  // the name to report: Close closes it unless it is borrowed
  // (File::Borrow).
  void Attach(File file, const std::string& path);
  // Reads the file as boards and editors on DOS, Windows and Linux write
  // it: a line ends at CR LF, at CR or at LF, and a UTF-8 byte-order mark
  // (EF BB BF) at the very start of the file is skipped. Quilltop.cfg and the
  // member log are read so; the program's own working files and Regs.dat,
  // written with CR LF, are read back by the DOS rules. Called before the
  // first byte is read.
  void ReadAsBoardText() { boardText_ = true; }
  // Whether that mark was there and skipped: a file that began with it is
  // UTF-8 text, whatever bytes follow it.
  bool SkippedByteOrderMark() const { return skippedMark_; }

  // True when no byte is left or the next one is Ctrl-Z. Consumes nothing.
  bool AtEnd();
  // The next byte without consuming it; -1 at the end of the file.
  int Peek();
  // Consumes one byte; nothing at the end.
  void Skip();
  // Consumes the rest of the file and returns its bytes as they are, line
  // ends and Ctrl-Z among them: for a file that is no DOS text (one written
  // in UTF-16), whose bytes the caller makes text of.
  std::string TakeRest();

  // Takes at most `maxChars` characters of the next line into `line`, then
  // skips the rest of the line and its line end. At the end: an empty line.
  void ReadLine(std::string& line, std::size_t maxChars);
  // Skips the next `count` lines and their line ends, as ReadLine does with
  // what it does not take.
  void SkipLines(std::size_t count = 1);
  // The next `count` lines (at most 64), whole and without their line
  // ends, as views into the buffer (valid until the next read), where all
  // of them end with a line end in the buffer ahead of any Ctrl-Z and the
  // byte after each CR is there too; the reading point then moves behind
  // them. Only the lines whose bit is set in `wanted` (bit 0: the first)
  // are filled in. Otherwise false, with nothing consumed: the caller reads
  // them line by line.
  bool TakeWholeLines(std::size_t count, std::string_view* lines, std::uint64_t wanted = ~std::uint64_t{0});

  void Close();

  // The open file, for what asks the system about it (LookAtOpen); none
  // when none is open.
  const File& file() const { return file_; }
  // The name it was opened under, as resolved.
  const std::string& path() const { return path_; }

 private:
  bool Fill();  // false at the end of the file
  // Where the next Ctrl-Z at or after `from` stands in the buffer, or end_.
  std::size_t FindCtrlZ(std::size_t from) const;
  [[noreturn]] void Fail(FileOp op, const SystemFailure& why);
  // The next line end (CR, or LF where it ends lines) in [p, p + size), or
  // nullptr.
  const char* FindLineEnd(const char* p, std::size_t size) const;

  SystemCalls& sys_;
  FileRole role_;
  bool boardText_ = false;
  bool atStart_ = true;  // nothing read since the file was opened
  bool skippedMark_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  // The first Ctrl-Z at or after begin_, or end_: found once per block, so
  // that a line is found with one scan for its CR, which stops there.
  std::size_t ctrlZ_ = 0;
  File file_;
  bool eof_ = false;  // a read gave no bytes: no more system calls after it
  std::string path_;
};

class TextWriter {
 public:
  static constexpr std::size_t kDefaultBufferSize = 64 * 1024;

  TextWriter(SystemCalls& sys, FileRole role, std::size_t bufferSize = kDefaultBufferSize);
  ~TextWriter();  // closes without reporting, for a run that is ending anyway
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Creates the file empty (an existing one is truncated); the empty name is
  // the standard output. Failures are thrown.
  void Create(const std::string& name, FileKind kind = FileKind::kAny);
  // The same for a file that the program makes anew on every run (a working
  // file, Regs.dat), which must be a regular file, and whose bytes need not
  // reach the disk before the system sends them there in its own time. A
  // file system such as ext4 or XFS writes a file that was truncated and
  // written again back to the disk as soon as it is closed, so that a crash
  // leaves no empty file where an older one stood; for a scratch file that
  // costs the run disk time that later syncs then wait behind. So the file
  // is closed once while empty, which spends that write on nothing, and
  // opened again for writing.
  void CreateScratch(const std::string& name);
  // Writes into a file opened elsewhere, under the name to report: Close
  // closes it unless it is borrowed (File::Borrow).
  void Attach(File file, const std::string& path);

  void Write(std::string_view bytes);
  void WriteLine(std::string_view bytes);  // the bytes, then CR LF
  // Hands `bytes` to the system at once, in one write (or as many as a
  // short write takes) straight from where they stand, after what was
  // written before them: for a file that must hold each piece as soon as it
  // is made.
  void WriteThrough(std::string_view bytes);
  // Hands everything written so far to the system in one write.
  void Flush();
  void Close();  // flushes, then closes (the standard output stays open)

 private:
  void WriteAll(const char* data, std::size_t size);
  [[noreturn]] void Fail(FileOp op, const SystemFailure& why);

  SystemCalls& sys_;
  FileRole role_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  File file_;
  std::string path_;
};

}  // namespace quilltop
