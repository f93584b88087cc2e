#include "memberlog/log_shape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

// The number of continuation bytes a UTF-8 lead byte asks for; -1 for a
// byte that leads no sequence.
int ContinuationsOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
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
    CountHighBytes(field);
  }
}

void LogShape::CountHighBytes(std::string_view field) {
  // Most fields are plain ASCII: one look at each eight bytes passes them.
  std::size_t i = 0;
  for (; i + 8 <= field.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, field.data() + i, sizeof word);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  while (i < field.size()) {
    auto byte = static_cast<unsigned char>(field[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    const int continuations = ContinuationsOf(byte);
    bool valid = continuations > 0 && i + static_cast<std::size_t>(continuations) < field.size();
    for (int k = 1; valid && k <= continuations; ++k) {
      valid = (static_cast<unsigned char>(field[i + static_cast<std::size_t>(k)]) & 0xC0) == 0x80;
    }
    if (valid) {
      ++utf8Sequences_;
      i += 1 + static_cast<std::size_t>(continuations);
    } else {
      ++otherHighBytes_;
      ++i;
    }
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
  toCtrlZ(tail);

  // Blank lines at the end: the CR line ends after the last byte that is
  // not blank, but the first of them, which ends the line of that byte.
  auto lastText = tail.end();
  while (lastText != tail.begin() && IsBlank(*(lastText - 1))) --lastText;
  const auto lineEnds = static_cast<std::size_t>(std::count(lastText, tail.end(), '\r'));
  trailingBlankLines_ = lastText == tail.begin() ? lineEnds : (lineEnds > 0 ? lineEnds - 1 : 0);
}

}  // namespace quilltop
