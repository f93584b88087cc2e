#include "bulletin/stages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bulletin/board_warnings.h"
#include "memberlog/field_bytes.h"
#include "platform/replace_file.h"
#include "platform/text_file.h"
#include "system/dos_name.h"

namespace quilltop {
namespace {

constexpr std::uint16_t kReversalBufferSize = 1024;
constexpr std::size_t kRegsLineChars = 255;
// The longest working line that reaches a page whole: a longer one arrives
// as its last bytes, as many as these.
constexpr std::size_t kLongestWholeLine = BackwardReader::kMaxLine - 1;
// Where a working line is read back to count its members: longer than any
// line that names of any sensible length make.
constexpr std::size_t kLongestWorkingLine = 64 * 1024;

void RightPad(std::string& field, std::size_t width) {
  if (field.size() < width) field.append(width - field.size(), ' ');
}

// Padded first: the spaces are no control bytes, and a padded field is
// looked at in fewer steps.
void PrepareRecord(MemberRecord& record, const BulletinFormat& format) {
  RightPad(record.name, format.nameWidth);
  RightPad(record.amount, format.amountWidth);
  BlankControlBytes(record.name);
  BlankControlBytes(record.date);
  BlankControlBytes(record.amount);
}

// What tells a format's working line that holds two members (in a
// ListingMode that puts two on a line) from one that holds one: the bytes
// between the two members, and the bytes the line ends with where the
// second is empty, the last line of an odd count.
struct PairShape {
  std::string between;
  std::string emptySecond;
};

std::vector<PairShape> PairShapesOf(const BulletinFormat& format) {
  // Members of fields at the widths that padding gives, marked by a byte
  // that no prepared field holds (control bytes are blanked): the first
  // member's at the end of each field, the second's at the start, so that
  // what stands between the marks is the line's own.
  const MemberRecord first{std::string(format.nameWidth - 1, ' ') + '\x01', "\x01",
                           std::string(format.amountWidth - 1, ' ') + '\x01'};
  const MemberRecord second{'\x02' + std::string(format.nameWidth - 1, ' '), "\x02",
                            '\x02' + std::string(format.amountWidth - 1, ' ')};
  MemberRecord empty;
  PrepareRecord(empty, format);
  std::vector<PairShape> shapes;
  for (ListingMode mode : kListingModes) {
    if (format.membersPerLine[static_cast<std::size_t>(mode)] != 2) continue;
    std::string both;
    format.workingLine(mode, first, &second, both);
    const std::size_t end = both.rfind('\x01') + 1;
    std::string withEmpty;
    format.workingLine(mode, first, &empty, withEmpty);
    shapes.push_back({both.substr(end, both.find('\x02') - end), withEmpty.substr(withEmpty.rfind('\x01') + 1)});
  }
  return shapes;
}

// The members of the working lines of one collect stage, counted as they
// come, in whichever ListingMode they were made, so that a working file that
// an earlier run left under another mode counts as it was collected: two to
// a line where the first line holds a pair, less the empty second member
// that the last line of an odd count holds; else one to a line.
class MemberCount {
 public:
  explicit MemberCount(const BulletinFormat& format) : shapes_(PairShapesOf(format)) {}

  void Add(std::string_view line) {
    if (lines_++ == 0) {
      pairs_ = std::any_of(shapes_.begin(), shapes_.end(), [line](const PairShape& shape) {
        return line.find(shape.between) != std::string_view::npos;
      });
    }
    lastHalfEmpty_ = pairs_ && std::any_of(shapes_.begin(), shapes_.end(), [line](const PairShape& shape) {
                       return line.ends_with(shape.emptySecond);
                     });
  }
  std::size_t Members() const { return pairs_ ? 2 * lines_ - (lastHalfEmpty_ ? 1 : 0) : lines_; }

 private:
  std::vector<PairShape> shapes_;
  std::size_t lines_ = 0;
  bool pairs_ = false;
  bool lastHalfEmpty_ = false;
};

// Reads the member log as the format's collect stage does, handing each
// step's one or two members, prepared, and the working line made of them
// (without its CR LF) to `step` (the second member nullptr where a step
// takes one), and counts the members in `run.logMembers`. A log that
// cannot be opened is returned.
template <typename Step>
std::optional<FileFailure> ReadSteps(RunContext& run, const BulletinFormat& format, ListingMode mode, Step step) {
  MemberLog log(run.sys);
  log.ReadFieldsAs(run.encoding);
  if (run.config.logPath.empty() && run.standardInput != nullptr) {
    log.Attach(run.standardInput->Rewound());
  } else if (std::optional<FileFailure> failure = log.Open(run.config.logPath)) {
    return failure;
  }
  log.Observe(run.logRead ? nullptr : run.shape);
  run.logRead = true;

  const bool pairs = format.membersPerLine[static_cast<std::size_t>(mode)] == 2;
  MemberCount members(format);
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
    members.Add(line);
    step(a, pairs ? &b : nullptr, line);
  }
  log.Close();
  run.logMembers[format.position] = members.Members();
  return std::nullopt;
}

// The members of a working line of `lineSize` bytes as the page shows them:
// a line longer than the backward reader passes whole reaches the page as
// its last bytes, and what goes is the front of the line, the older
// member's fields first.
void CutAsThePageCuts(const BulletinFormat& format, ListingMode mode, std::size_t lineSize,
                      std::vector<MemberRecord>& row) {
  if (lineSize <= kLongestWholeLine) return;
  std::size_t cut = lineSize - kLongestWholeLine;
  // The line made of one mark for each field tells where the fields stand
  // among the line's own bytes.
  const MemberRecord marks[2] = {{"\x01", "\x02", "\x03"}, {"\x04", "\x05", "\x06"}};
  std::string layout;
  format.workingLine(mode, marks[0], &marks[1], layout);
  for (char c : layout) {
    if (cut == 0) return;
    const auto mark = static_cast<std::size_t>(static_cast<unsigned char>(c));
    if (mark < 1 || mark > 6) {
      --cut;  // a byte of the line's own
      continue;
    }
    if ((mark - 1) / 3 >= row.size()) continue;
    MemberRecord& member = row[(mark - 1) / 3];
    std::string& field = (mark - 1) % 3 == 0 ? member.name : (mark - 1) % 3 == 1 ? member.date : member.amount;
    const std::size_t gone = std::min(cut, field.size());
    field.erase(0, gone);
    cut -= gone;
  }
}

}  // namespace

std::optional<FileFailure> CollectStage(RunContext& run, const BulletinFormat& format, ListingMode mode) {
  // The working file stays open for the stage; each step hands its whole
  // line, CR LF included, to the system at once from where it was made, so
  // the file on disk always holds every line written so far.
  TextWriter working(run.sys, FileRole::kWorkingFile);
  working.CreateScratch(format.workingFile);
  std::optional<FileFailure> failure = ReadSteps(run, format, mode,
                                                 [&](const MemberRecord&, const MemberRecord*, std::string& line) {
                                                   line += "\r\n";
                                                   working.WriteThrough(line);
                                                 });
  if (failure) return failure;
  working.Close();
  return std::nullopt;
}

std::optional<FileFailure> ListPageRows(RunContext& run, const BulletinFormat& format, ListingMode mode,
                                        std::vector<std::vector<MemberRecord>>& rows) {
  std::deque<std::vector<MemberRecord>> newest;
  std::optional<FileFailure> failure =
      ReadSteps(run, format, mode, [&](const MemberRecord& a, const MemberRecord* b, const std::string& line) {
        if (newest.size() == static_cast<std::size_t>(format.rowCount)) newest.pop_front();
        std::vector<MemberRecord>& row = newest.emplace_back(b != nullptr ? std::vector<MemberRecord>{a, *b}
                                                                          : std::vector<MemberRecord>{a});
        CutAsThePageCuts(format, mode, line.size(), row);
      });
  rows.assign(newest.rbegin(), newest.rend());
  return failure;
}

std::optional<std::size_t> WorkingFileMembers(SystemCalls& sys, const BulletinFormat& format) {
  try {
    TextReader working(sys, FileRole::kWorkingFile);
    if (working.Open(format.workingFile, FileKind::kRegular)) return std::nullopt;
    MemberCount members(format);
    std::string line;
    while (!working.AtEnd()) {
      working.ReadLine(line, kLongestWorkingLine);
      members.Add(line);
    }
    working.Close();
    return members.Members();
  } catch (const FileError&) {
    return std::nullopt;  // unreadable: nothing to weigh the log against
  }
}

std::vector<std::string> ShownWorkingLines(SystemCalls& sys, const BulletinFormat& format) {
  // As ReverseIntoRegs turns it around and the render stage takes the rows
  // from Regs.dat: the first line the reader gives is the one dropped.
  BackwardReader reader(sys);
  reader.Open(format.workingFile);
  reader.Prepare(kReversalBufferSize);
  std::vector<std::string> lines;
  for (int taken = 0; taken <= format.rowCount && reader.ReaderStatus() == 0 && !reader.AtStart(); ++taken) {
    std::string_view line = reader.TakePrevLine();
    if (taken > 0 && reader.ReaderStatus() == 0) lines.emplace_back(line);
  }
  reader.Close();
  return lines;
}

std::string PageOfNoMember(const BulletinFormat& format, ListingMode mode) {
  std::string page = format.head(mode);
  for (int row = 1; row <= format.rowCount; ++row) {
    page += format.rowPrefix(mode, row);
    format.rowText("", page);
    page += format.rowSuffix;
    page += "\r\n";
  }
  return page + format.foot(mode);
}

void ReverseIntoRegs(RunContext& run, const std::string& workingFile) {
  TextWriter regs(run.sys, FileRole::kRegs);
  regs.CreateScratch(kRegsFile);
  BackwardReader& reader = run.reader;
  reader.Open(workingFile);
  reader.Prepare(kReversalBufferSize);
  // A working file that is there but cannot be opened, sized or given a
  // buffer would make a page of empty rows in place of the callers' page:
  // the run ends with the reader's number instead. Only a working file that
  // does not exist gives empty rows.
  if (reader.ReaderStatus() != 0 && reader.ReaderStatus() != kDosFileNotFound) {
    regs.Close();
    throw FileError(reader.lastFailure());
  }
  while (!reader.AtStart()) {
    // A reader that fails part way returns empty lines without moving: the
    // lines copied so far stay, and the run ends with the reader's code.
    std::string_view line;
    if (reader.ReaderStatus() == 0) line = reader.TakePrevLine();
    if (reader.ReaderStatus() != 0) {
      if (!line.empty()) regs.WriteLine(line);
      regs.Close();
      throw FileError(reader.lastFailure());
    }
    regs.WriteLine(line);
  }
  reader.Close();
  regs.Close();
}

void RenderStage(RunContext& run, const BulletinFormat& format, ListingMode mode) {
  // The page goes into a temporary file that replaces the bulletin only
  // once it is whole: callers see the earlier page or the new one, and a
  // run that fails half way leaves the earlier one standing.
  const std::string& path = run.config.Bulletin(format).path;
  ReplacingWriter bulletin(run.sys, FileRole::kBulletin, run.planned);
  bulletin.Create(path, WrittenPathOf(run.config, format));
  // Said before the first byte, so that a run that fails part way says it
  // too.
  if (run.warnings != nullptr && !path.empty()) {
    if (const char* why = bulletin.WhyWrittenInPlace(); why != nullptr) {
      run.warnings->push_back(TornInPlaceWarning(SpellingOnDisk(run.sys, path), why));
    } else if (const std::string onDisk = SpellingOnDisk(run.sys, path);
               !HoldsNul(onDisk) && LookAt(run.sys, onDisk).kind == PathKind::kDevice) {
      run.warnings->push_back(DevicePageWarning(onDisk));
    }
  }
  bulletin.Write(format.head(mode));

  ReverseIntoRegs(run, format.workingFile);

  TextReader regs(run.sys, FileRole::kRegs);
  if (std::optional<FileFailure> failure = regs.Open(kRegsFile, FileKind::kRegular)) throw FileError(*failure);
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
  if (bulletin.OtherLinks() > 0 && run.warnings != nullptr) {
    run.warnings->push_back(OtherNamesWarning(SpellingOnDisk(run.sys, path)));
  }
}

std::optional<FileFailure> RefuseTheMemberLog(SystemCalls& sys, const std::string& logPath) {
  if (logPath.empty()) return std::nullopt;
  MemberLog log(sys, 0);
  std::optional<FileFailure> failure = log.Open(logPath);
  log.Close();
  if (failure && IsRefusal(*failure)) return failure;
  return std::nullopt;
}

std::optional<FileFailure> WriteBulletin(RunContext& run, const BulletinFormat& format, std::optional<ListingMode> mode,
                                         const std::function<void()>& showProgress) {
  if (mode) {
    showProgress();
    if (std::optional<FileFailure> failure = CollectStage(run, format, *mode)) return failure;
  }
  if (format.renderedUnderAnyMode) {
    showProgress();
    // Under a listingMode that names none, a RIP page is still made, from
    // whatever Rip.dat an earlier run left; its rows do not depend on it.
    RenderStage(run, format, mode.value_or(ListingMode::kDate));
  } else if (mode) {
    RenderStage(run, format, *mode);
  }
  return std::nullopt;
}

}  // namespace quilltop
