#include "memberlog/log_shape.h"

#include <algorithm>
#include <vector>

#include "system/dos_name.h"
#include "system/file_facts.h"

namespace quilltop {
namespace {

constexpr std::size_t kSample = 64 * 1024;
constexpr char kCtrlZByte = 26;

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32 && c != kCtrlZByte; }

void Note(LogShape::FieldCount& count, std::size_t block) {
  if (count.blocks++ == 0) count.first = block;
}

// Counts the lines of the open file from its start as the member log reader
// reads them (to its first Ctrl-Z; CR LF, CR alone and LF alone each end a
// line), and the blank lines that stand after the 13-line block holding the
// last line with anything in it, the blocks counted from the first line as
// the plain end test reads them: the lines that read as members with empty
// fields. The last block's own blank lines (its lines 12 and 13, say) are
// not among them.
LinesPastLastBlock CountLinesPastLastBlock(SystemCalls& sys, const File& file) {
  LinesPastLastBlock past;
  if (MoveTo(sys, file, 0)) return past;
  std::vector<char> buffer(kSample);
  std::size_t lines = 0;       // lines ended so far
  std::size_t textLines = 0;   // lines up to the last one that holds anything
  std::size_t lastLoneCr = 0;  // the last line that a CR alone ends
  bool open = false;           // bytes of a line not yet ended
  bool text = false;           // that line holds a byte that is no blank
  bool afterCr = false;
  for (bool end = false; !end;) {
    std::size_t got = 0;
    // A read that fails has told nothing: no warning rather than a wrong one.
    if (sys.Read(file, buffer.data(), buffer.size(), got)) return {};
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) {
      const char c = buffer[i];
      if (afterCr) {
        afterCr = false;
        if (c == '\n') continue;  // the CR's LF
        lastLoneCr = lines;
      }
      if (c == kCtrlZByte) {
        end = true;
        break;
      }
      if (c == '\r' || c == '\n') {
        ++lines;
        if (text) textLines = lines;
        open = text = false;
        afterCr = c == '\r';
        continue;
      }
      open = true;
      text = text || !IsBlank(c);
    }
  }
  if (afterCr) lastLoneCr = lines;
  if (open) {
    ++lines;
    if (text) textLines = lines;
  }
  const std::size_t blockEnd = (textLines + 12) / 13 * 13;
  past.lines = lines > blockEnd ? lines - blockEnd : 0;
  past.endedByLf = past.lines > 0 && lastLoneCr < blockEnd;
  return past;
}

}  // namespace

void LogShape::OnBlock(std::string_view dateLabel, std::string_view nameLabel, std::string_view amountLabel,
                       const MemberRecord& record) {
  const std::array<std::string_view, 3> labels = {dateLabel, nameLabel, amountLabel};
  const std::array<const std::string*, 3> fields = {&record.date, &record.name, &record.amount};
  // Lines of nothing but blanks (spaces, tabs) are the empty lines past the
  // last member that their own warning tells of, no labels of another width.
  auto allBlank = [](std::string_view text) { return std::all_of(text.begin(), text.end(), IsBlank); };
  bool blank = true;
  for (std::size_t i = 0; i < 3; ++i) {
    blank = blank && allBlank(labels[i]) && allBlank(*fields[i]);
  }
  if (blank) return;  // read past the last member
  const std::size_t block = ++blocks_;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string_view label = labels[i];
    const std::string& field = *fields[i];
    if (field.empty()) Note(empty_[i], block);
    if (block == 1) {
      firstLabel_[i] = label;
    } else if (label != firstLabel_[i]) {
      if (otherLabel_[i].blocks == 0) otherLabelText_[i] = label;
      Note(otherLabel_[i], block);
    }
    if (label.size() == kLabelWidths[i] && !field.empty() && IsAsciiAlnum(label.back()) &&
        IsAsciiAlnum(field.front())) {
      Note(insideWord_[i], block);
    }
  }
  if (encoding_ == LogEncoding::kUtf8WhereValid) NoteUtf8Fields(block, record);
  newest_[(block - 1) % kNewestKept] = {block,
                                        {ColumnsOf(record.date), ColumnsOf(record.name), ColumnsOf(record.amount)}};
}

std::size_t LogShape::ColumnsOf(const std::string& field) const {
  if (encoding_ != LogEncoding::kUtf8WhereValid || !ReadsAsUtf8(field)) return field.size();
  std::string shown = field;
  Utf8FieldToCp437(shown);
  return shown.size();
}

std::vector<LogShape::Columns> LogShape::newest() const {
  std::vector<Columns> kept;
  for (std::size_t block = blocks_ > kNewestKept ? blocks_ - kNewestKept + 1 : 1; block <= blocks_; ++block) {
    kept.push_back(newest_[(block - 1) % kNewestKept]);
  }
  return kept;
}

void LogShape::NoteUtf8Fields(std::size_t block, const MemberRecord& record) {
  bool utf8 = false;
  for (const std::string* field : {&record.name, &record.date, &record.amount}) {
    if (!ReadsAsUtf8(*field)) continue;
    utf8 = true;
    for (std::size_t at = 0; at < field->size();) {
      const char32_t ch = NextUtf8Character(*field, at);
      const Cp437Spelling spelling = SpellInCp437(ch);
      if (ch >= 0x80 && spelling.kind != Cp437Spelling::kStandard) replaced_.emplace(ch, spelling);
    }
  }
  if (!utf8) return;
  if (utf8MemberCount_++ < kUtf8MembersKept) {
    std::string name = record.name;
    if (ReadsAsUtf8(name)) Utf8FieldToCp437(name);
    utf8Members_.push_back({block, std::move(name)});
  }
}

void LogShape::SampleFile(SystemCalls& sys, const std::string& path) {
  if (path.empty()) return;
  std::string resolved = ResolveDosName(sys, path);
  if (HoldsNul(resolved)) return;
  File file = OpenToLook(sys, resolved);
  if (!file.IsOpen()) return;
  const PathFacts facts = LookAtOpen(sys, file);
  if (facts.kind != PathKind::kRegular) {
    sys.Close(file);
    return;
  }
  const auto size = static_cast<std::size_t>(facts.size);
  std::string head = ReadAt(sys, file, 0, std::min(size, kSample));
  std::string tail = size > kSample ? ReadAt(sys, file, size - kSample, kSample) : head;
  sampled_ = true;
  oneName_ = facts.names == 1;

  // The file ends at its first Ctrl-Z, as the reader reads it.
  auto toCtrlZ = [](std::string& bytes) { bytes.resize(std::min(bytes.size(), bytes.find(kCtrlZByte))); };
  toCtrlZ(head);
  crs_ = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\r'));
  lfs_ = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n'));
  if (size > kSample && head.size() < kSample) tail.clear();  // a Ctrl-Z in the head ends the file there
  const std::size_t tailBytes = tail.size();
  toCtrlZ(tail);
  endsWithoutCtrlZ_ = tail.size() == tailBytes && (size <= kSample || head.size() == kSample);

  // Blank lines at the end: a line end after the last byte that is not
  // blank (the one that ends that byte's line), then bytes after it, or a
  // tail that is blank throughout.
  auto lastText = tail.cend();
  while (lastText != tail.cbegin() && IsBlank(*(lastText - 1))) --lastText;
  auto lineEnd = std::find_if(lastText, tail.cend(), [](char c) { return c == '\r' || c == '\n'; });
  if (lineEnd != tail.cend() && *lineEnd == '\r' && lineEnd + 1 != tail.cend() && *(lineEnd + 1) == '\n') ++lineEnd;
  const bool blankAtEnd = !tail.empty() &&
                          (lastText == tail.cbegin() || (lineEnd != tail.cend() && lineEnd + 1 != tail.cend()));
  // Only such a log is read through: where its blank lines stand against the
  // blocks takes counting every line from the first.
  if (blankAtEnd) linesPastLastBlock_ = CountLinesPastLastBlock(sys, file);
  sys.Close(file);
}

}  // namespace quilltop
