#include "platform/posix/console_posix.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <sys/ioctl.h>

#include <cstring>

#include "platform/cp437.h"
#include "platform/pc_colours.h"
#include "platform/posix/ending_signals_posix.h"

namespace quilltop {
namespace {

// The full rendition of a PC attribute, from SGR 0 up, so that nothing
// depends on the terminal's default colours.
std::string Rendition(std::uint8_t attr) {
  int fg = Foreground(attr);
  int bg = Background(attr);
  int fgCode = (fg < 8 ? 30 : 90) + AnsiColourOfPc(fg);
  return "\x1b[0;" + std::to_string(fgCode) + ";" + std::to_string(40 + AnsiColourOfPc(bg)) + "m";
}

std::string CursorTo(int column, int row) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

bool HoldsControl(const std::string& text, bool utf8) {
  for (unsigned char c : text) {
    if (c < 32 || c == 127) return true;
    if (!utf8 && c >= 0x80 && c <= 0x9F) return true;  // C1 in an 8-bit set
  }
  return false;
}

// What a character set without the PC's line and block characters shows
// for them: its frame in + - = |, its shading in #; nullptr for a byte that
// is neither.
const char* AsciiStandIn(unsigned byte) {
  switch (byte) {
    case 0xB3:  // │
    case 0xBA:  // ║
      return "|";
    case 0xC4:  // ─
      return "-";
    case 0xCD:  // ═
      return "=";
    case 0xB0: case 0xB1: case 0xB2: case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF:  // ░ ▒ ▓ █ ▄ ▌ ▐ ▀
      return "#";
    default:
      // The corners, tees and crossings of single and double lines.
      return byte >= 0xB4 && byte <= 0xDA ? "+" : nullptr;
  }
}

}  // namespace

std::array<std::string, 256> TerminalGlyphs(bool utf8, const char* codeset) {
  std::array<std::string, 256> glyphs;
  iconv_t cd = utf8 ? reinterpret_cast<iconv_t>(-1) : ::iconv_open(codeset, "UTF-8");
  for (int byte = 0; byte < 256; ++byte) {
    std::string text;
    AppendUtf8(text, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    if (!utf8) {
      std::string converted = "?";
      if (cd != reinterpret_cast<iconv_t>(-1)) {
        char out[16];
        char* in = text.data();
        std::size_t inLeft = text.size();
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (::iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0 &&
            outPtr != out) {
          converted.assign(out, static_cast<std::size_t>(outPtr - out));
        }
      }
      text = converted;
    }
    if (text.empty() || HoldsControl(text, utf8)) text = "?";
    if (text == "?" && AsciiStandIn(static_cast<unsigned>(byte)) != nullptr) text = AsciiStandIn(static_cast<unsigned>(byte));
    glyphs[static_cast<std::size_t>(byte)] = text;
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
  return glyphs;
}

std::unique_ptr<TerminalSink> TerminalSink::OpenControllingTerminal(SystemCalls& sys) {
  int fd = sys.Open("/dev/tty", O_WRONLY | O_NOCTTY, 0, nullptr);
  int columns = kScreenColumns;
  int rows = kScreenRows;
  if (fd >= 0) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      columns = size.ws_col;
      rows = size.ws_row;
    }
  }
  const char* codeset = ::nl_langinfo(CODESET);
  bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  return std::make_unique<TerminalSink>(sys, fd, true, columns, rows, utf8);
}

TerminalSink::TerminalSink(SystemCalls& sys, int fd, bool ownsFd, int columns, int rows, bool utf8)
    : sys_(sys), fd_(fd), ownsFd_(ownsFd), columns_(columns), rows_(rows), utf8_(utf8) {
  if (fd_ >= 0) glyphs_ = TerminalGlyphs(utf8_, ::nl_langinfo(CODESET));
}

std::unique_ptr<Screen> OpenScreen(SystemCalls& sys) {
  std::unique_ptr<TerminalSink> terminal = TerminalSink::OpenControllingTerminal(sys);
  SetSignalTerminal(terminal->fd());
  return terminal;
}

TerminalSink::~TerminalSink() { Close(); }

// The handler is told first, so that it never writes to a descriptor number
// that a file may take over.
void TerminalSink::Close() {
  if (fd_ >= 0 && ownsFd_) {
    SetSignalTerminal(-1);
    sys_.Close(fd_);
  }
  fd_ = -1;
}

// Errors are ignored: the run's files matter more than its screen.
void TerminalSink::Send(const std::string& bytes) {
  if (fd_ >= 0) WriteFully(sys_, fd_, bytes.data(), bytes.size());
}

void TerminalSink::Update(const Console& console) {
  if (fd_ < 0) return;
  std::string out;
  int maxColumn = columns_ < kScreenColumns ? columns_ : kScreenColumns;
  int maxRow = rows_ < kScreenRows ? rows_ : kScreenRows;
  int atColumn = 0;  // where the terminal's cursor is after our last cell; 0: unknown
  int atRow = 0;
  bool renditionKnown = false;
  std::uint8_t rendition = 0;
  for (int row = 1; row <= maxRow; ++row) {
    for (int column = 1; column <= maxColumn; ++column) {
      const Cell& cell = console.At(column, row);
      if (shown_.Shows(column, row, cell)) continue;
      if (atColumn != column || atRow != row) out += CursorTo(column, row);
      if (!renditionKnown || rendition != cell.attr) {
        out += Rendition(cell.attr);
        rendition = cell.attr;
        renditionKnown = true;
      }
      out += glyphs_[cell.ch];
      shown_.Sent(column, row, cell);
      // In the terminal's last column its cursor waits to wrap; the next
      // cell is always placed afresh, so no wrap and no scroll happens, also
      // at the bottom-right cell.
      atColumn = column < columns_ ? column + 1 : 0;
      atRow = row;
    }
  }
  if (renditionKnown) sentDefaultRendition_ = false;
  if (console.attributeIsStartup() && !sentDefaultRendition_) {
    out += "\x1b[0m";
    sentDefaultRendition_ = true;
  } else if (!console.attributeIsStartup()) {
    sentDefaultRendition_ = false;
  }
  int cursorColumn = console.cursorColumn();
  int cursorRow = console.cursorRow();
  if (cursorColumn <= columns_ && cursorRow <= rows_ &&
      (!out.empty() || cursorColumn != lastCursorColumn_ || cursorRow != lastCursorRow_)) {
    out += CursorTo(cursorColumn, cursorRow);
    lastCursorColumn_ = cursorColumn;
    lastCursorRow_ = cursorRow;
  }
  if (!out.empty()) Send(out);
}

}  // namespace quilltop
