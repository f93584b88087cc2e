#include "bulletin/stages.h"

#include <string>

#include "platform/replace_file.h"
#include "platform/text_file.h"
#include "run/plain_words.h"

namespace quilltop {
namespace {

constexpr std::uint16_t kReversalBufferSize = 1024;
constexpr std::size_t kRegsLineChars = 255;
constexpr const char* kRegsFile = "Regs.dat";

// A member's field reaches every caller's terminal: a control byte in it
// would send its own sequences (ESC) or split a page row (LF), so each byte
// below 32 and 127 becomes a space. Widths and positions stay as they are.
void BlankControlBytes(std::string& field) {
  for (char& c : field) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = ' ';
  }
}

void RightPad(std::string& field, std::size_t width) {
  if (field.size() < width) field.append(width - field.size(), ' ');
}

void PrepareRecord(MemberRecord& record, const BulletinFormat& format) {
  BlankControlBytes(record.name);
  BlankControlBytes(record.date);
  BlankControlBytes(record.amount);
  RightPad(record.name, format.nameWidth);
  RightPad(record.amount, format.amountWidth);
}

bool IsConfiguredMode(const RunContext& run, ListingMode mode) { return run.config.listingMode == Keyword(mode); }

std::string ProgressText(const RunContext& run, const BulletinFormat& format) {
  return "Writing " + run.config.*format.path;
}

}  // namespace

void CollectStage(RunContext& run, const BulletinFormat& format, ListingMode mode) {
  if (!IsConfiguredMode(run, mode)) return;
  run.screens.ShowProgress(format.progressRow, ProgressText(run, format));

  // The working file stays open for the stage; each step hands its whole
  // line to the system at once, so the file on disk always holds every line
  // written so far.
  TextWriter working(run.fs, FileRole::kWorkingFile);
  working.Create(format.workingFile);

  MemberLog log(run.fs);
  OpenResult opened = log.Open(run.config.logPath);
  if (!opened) {
    FileFailure failure{opened.code, opened.sysErrno, FileRole::kMemberLog, FileOp::kOpen, opened.path};
    run.screens.StopLogMissing(run.config.logPath, PlainWords(failure));
  }

  const bool pairs = format.membersPerLine[static_cast<std::size_t>(mode)] == 2;
  MemberRecord a;
  MemberRecord b;
  std::string line;
  while (!log.AtEnd(format.endTest)) {
    log.ReadMemberRecord(a);
    PrepareRecord(a, format);
    if (pairs) {
      log.ReadMemberRecord(b);
      PrepareRecord(b, format);
    }
    line.clear();
    format.workingLine(mode, a, pairs ? &b : nullptr, line);
    working.WriteLine(line);
    working.Flush();
  }
  log.Close();
  working.Close();
}

void ReverseIntoRegs(RunContext& run, const std::string& workingFile) {
  TextWriter regs(run.fs, FileRole::kRegs);
  regs.Create(kRegsFile);
  BackwardReader& reader = run.reader;
  reader.Open(workingFile);
  reader.Prepare(kReversalBufferSize);
  std::string line;
  while (!reader.AtStart()) {
    // A reader that fails part way returns empty lines without moving: the
    // lines copied so far stay, and the run ends with the reader's code.
    if (ReaderStatus == 0) reader.ReadPrevLine(line);
    if (ReaderStatus != 0) {
      if (!line.empty()) regs.WriteLine(line);
      regs.Close();
      throw FileError({ReaderStatus, reader.lastErrno(), FileRole::kReversal, FileOp::kRead, reader.name()});
    }
    regs.WriteLine(line);
  }
  reader.Close();
  regs.Close();
}

void RenderStage(RunContext& run, const BulletinFormat& format, ListingMode mode) {
  if (format.renderTestsMode) {
    if (!IsConfiguredMode(run, mode)) return;
  } else {
    run.screens.ShowProgress(format.progressRow, ProgressText(run, format));
  }

  // The page goes into a temporary file that replaces the bulletin only
  // once it is whole: callers see the earlier page or the new one, and a
  // run that fails half way leaves the earlier one standing.
  ReplacingWriter bulletin(run.fs, FileRole::kBulletin);
  bulletin.Create(run.config.*format.path);
  bulletin.Write(format.head(mode));

  ReverseIntoRegs(run, format.workingFile);

  TextReader regs(run.fs, FileRole::kRegs);
  OpenResult opened = regs.Open(kRegsFile);
  if (!opened) throw FileError({opened.code, opened.sysErrno, FileRole::kRegs, FileOp::kOpen, opened.path});
  std::string line;
  std::string text;
  regs.ReadLine(line, kRegsLineChars);  // the empty line the reversal puts first
  for (int row = 1; row <= format.rowCount; ++row) {
    regs.ReadLine(line, kRegsLineChars);
    text.clear();
    format.rowText(line, text);
    bulletin.Write(format.rowPrefix(mode, row));
    bulletin.Write(text);
    bulletin.Write(format.rowSuffix);
    bulletin.Write("\r\n");
  }
  bulletin.Write(format.foot(mode));
  regs.Close();
  bulletin.Close();
}

}  // namespace quilltop
