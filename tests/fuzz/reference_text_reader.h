// The DOS text-file reading rules, written plainly over bytes in memory, for
// the fuzz targets to hold the real readers against.
//
// A line ends at CR, one LF right after that CR belongs to the line end, a
// lone LF is an ordinary byte (or, as Quilltop.cfg and the member log are
// read, a line end of its own, after a UTF-8 byte-order mark at the start is
// skipped), a Ctrl-Z ends the file and is never consumed. Of each line the
// first `maxChars` bytes are taken and the rest is skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quilltop::fuzz {

class ReferenceTextReader {
 public:
  // `boardText`: a lone LF ends a line, and a byte-order mark at the start
  // is skipped.
  explicit ReferenceTextReader(std::string_view bytes, bool boardText = false)
      : bytes_(bytes), loneLfEndsLine_(boardText) {
    if (boardText && bytes_.starts_with("\xEF\xBB\xBF")) at_ = 3;
  }

  bool AtEnd() const { return at_ == bytes_.size() || bytes_[at_] == kCtrlZ; }

  // Blanks are the bytes 0 to 32 other than Ctrl-Z.
  void SkipBlanks() {
    while (at_ < bytes_.size() && static_cast<unsigned char>(bytes_[at_]) <= 32 && bytes_[at_] != kCtrlZ) ++at_;
  }

  std::string ReadLine(std::size_t maxChars) {
    std::string line;
    while (!AtEnd() && !AtLineEnd() && line.size() < maxChars) line += bytes_[at_++];
    while (!AtEnd() && !AtLineEnd()) ++at_;
    if (!AtEnd()) {
      if (bytes_[at_++] == kCr && at_ < bytes_.size() && bytes_[at_] == kLf) ++at_;
    }
    return line;
  }

 private:
  static constexpr char kCr = '\r';
  static constexpr char kLf = '\n';
  static constexpr char kCtrlZ = 26;

  bool AtLineEnd() const { return bytes_[at_] == kCr || (loneLfEndsLine_ && bytes_[at_] == kLf); }

  std::string_view bytes_;
  bool loneLfEndsLine_;
  std::size_t at_ = 0;
};

}  // namespace quilltop::fuzz
