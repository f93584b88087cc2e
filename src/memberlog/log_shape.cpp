#include "memberlog/log_shape.h"

#include <algorithm>

#include "platform/dos_name.h"
#include "platform/system_types.h"

namespace quilltop {
namespace {

constexpr std::size_t kSample = 64 * 1024;
constexpr char kCtrlZByte = 26;

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32 && c != kCtrlZByte; }

void Note(LogShape::FieldCount& count, std::size_t block) {
  if (count.blocks++ == 0) count.first = block;
}

// The line ends in [begin, end): CR LF, CR alone, LF alone.
std::size_t CountLineEnds(std::string::const_iterator begin, std::string::const_iterator end) {
  std::size_t count = 0;
  for (auto at = begin; at != end; ++at) {
    if (*at == '\r' && at + 1 != end && *(at + 1) == '\n') ++at;
    if (*at == '\r' || *at == '\n') ++count;
  }
  return count;
}

// Reads up to `size` bytes at `offset` of an open file.
std::string ReadAt(SystemCalls& sys, int fd, off_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  if (sys.Seek(fd, offset, SEEK_SET) < 0) return {};
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = sys.Read(fd, bytes.data() + got, size - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

void LogShape::OnBlock(std::string_view dateLabel, std::string_view nameLabel, std::string_view amountLabel,
                       const MemberRecord& record) {
  const std::array<std::string_view, 3> labels = {dateLabel, nameLabel, amountLabel};
  const std::array<const std::string*, 3> fields = {&record.date, &record.name, &record.amount};
  bool blank = true;
  for (std::size_t i = 0; i < 3; ++i) {
    blank = blank && labels[i].empty() && fields[i]->empty();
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
  int fd = sys.Open(resolved.c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (fd < 0) return;
  FileStatus st;
  if (sys.Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    sys.Close(fd);
    return;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  std::string head = ReadAt(sys, fd, 0, std::min(size, kSample));
  std::string tail = size > kSample ? ReadAt(sys, fd, static_cast<off_t>(size - kSample), kSample) : head;
  sys.Close(fd);
  sampled_ = true;

  // The file ends at its first Ctrl-Z, as the reader reads it.
  auto toCtrlZ = [](std::string& bytes) { bytes.resize(std::min(bytes.size(), bytes.find(kCtrlZByte))); };
  toCtrlZ(head);
  crs_ = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\r'));
  lfs_ = static_cast<std::size_t>(std::count(head.begin(), head.end(), '\n'));
  if (size > kSample && head.size() < kSample) tail.clear();  // a Ctrl-Z in the head ends the file there
  const std::size_t tailBytes = tail.size();
  toCtrlZ(tail);
  endsWithoutCtrlZ_ = tail.size() == tailBytes && (size <= kSample || head.size() == kSample);

  // Blank lines at the end: the line ends after the last byte that is not
  // blank, but the first of them, which ends the line of that byte.
  auto lastText = tail.end();
  while (lastText != tail.begin() && IsBlank(*(lastText - 1))) --lastText;
  const std::size_t lineEnds = CountLineEnds(lastText, tail.end());
  trailingBlankLines_ = lastText == tail.begin() ? lineEnds : (lineEnds > 0 ? lineEnds - 1 : 0);
}

}  // namespace quilltop
