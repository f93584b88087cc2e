#include "preview/terminal_text.h"

#include <cstdint>

namespace quilltop::preview {
namespace {

constexpr char kEsc = 27;
constexpr char kCtrlZ = 26;

// The length of the control sequence at `at` when it is one that a page may
// send: ESC "[", parameter bytes, a final byte the PC's ANSI driver knows.
std::size_t PageSequenceLength(std::string_view page, std::size_t at) {
  if (at + 1 >= page.size() || page[at + 1] != '[') return 0;
  std::size_t i = at + 2;
  while (i < page.size() && page[i] >= 0x30 && page[i] <= 0x3F) ++i;
  if (i >= page.size()) return 0;
  static constexpr std::string_view kFinals = "ABCDHJKfmsu";
  if (kFinals.find(page[i]) == std::string_view::npos) return 0;
  return i + 1 - at;
}

}  // namespace

std::string TerminalText(std::string_view page, const std::array<std::string, 256>& glyphs) {
  std::string out;
  out.reserve(page.size() * 2);
  for (std::size_t i = 0; i < page.size(); ++i) {
    const char c = page[i];
    if (c == kCtrlZ) break;
    if (c == '\r' || c == '\n' || c == '\t') {
      out += c;
    } else if (std::size_t n = c == kEsc ? PageSequenceLength(page, i) : 0) {
      out.append(page.substr(i, n));
      i += n - 1;
    } else {
      out += glyphs[static_cast<unsigned char>(c)];
    }
  }
  out += "\x1b[0m";
  return out;
}

}  // namespace quilltop::preview
