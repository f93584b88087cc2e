#include "system/posix/console_posix.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>

#include "system/locale_glyphs.h"
#include "system/pc_colours.h"
#include "system/posix/ending_signals_posix.h"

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

std::string CursorTo(int column, int row) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H"; }

}  // namespace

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
  return std::make_unique<TerminalSink>(sys, fd, SinkFd::kClosedWithSink, columns, rows, ::nl_langinfo(CODESET));
}

TerminalSink::TerminalSink(SystemCalls& sys, int fd, SinkFd ownership, int columns, int rows, const char* codeset)
    : sys_(sys), fd_(fd), ownsFd_(ownership == SinkFd::kClosedWithSink), columns_(columns), rows_(rows) {
  if (fd_ >= 0) glyphs_ = TerminalGlyphs(codeset);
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
