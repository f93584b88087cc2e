#include "system/posix/console_posix.h"

#include <langinfo.h>
#include <sys/ioctl.h>

#include <utility>

#include "system/locale_glyphs.h"
#include "system/pc_colours.h"
#include "system/posix/ending_signals_posix.h"
#include "system/posix/file_posix.h"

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
  File terminal;
  (void)sys.Open("/dev/tty", OpenFor::kTerminal, 0, terminal);  // none: nothing is shown
  int columns = kScreenColumns;
  int rows = kScreenRows;
  if (terminal.IsOpen()) {
    winsize size{};
    if (::ioctl(DescriptorOf(terminal), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      columns = size.ws_col;
      rows = size.ws_row;
    }
  }
  return std::make_unique<TerminalSink>(sys, std::move(terminal), columns, rows, ::nl_langinfo(CODESET));
}

TerminalSink::TerminalSink(SystemCalls& sys, File terminal, int columns, int rows, const char* codeset)
    : sys_(sys), terminal_(std::move(terminal)), columns_(columns), rows_(rows) {
  if (terminal_.IsOpen()) glyphs_ = TerminalGlyphs(codeset);
}

std::unique_ptr<Screen> OpenScreen(SystemCalls& sys) {
  std::unique_ptr<TerminalSink> terminal = TerminalSink::OpenControllingTerminal(sys);
  SetSignalTerminal(terminal->terminal());
  return terminal;
}

TerminalSink::~TerminalSink() { Close(); }

// The handler is told first, so that it never writes to a descriptor number
// that a file may take over. A borrowed file is let go of, not closed.
void TerminalSink::Close() {
  if (terminal_.IsOpen() && !terminal_.IsBorrowed()) {
    SetSignalTerminal(File());
    (void)sys_.Close(terminal_);
  }
  terminal_ = File();
}

// Failures are ignored: the run's files matter more than its screen.
void TerminalSink::Send(const std::string& bytes) {
  if (terminal_.IsOpen()) (void)WriteFully(sys_, terminal_, bytes.data(), bytes.size());
}

void TerminalSink::Update(const Console& console) {
  if (!terminal_.IsOpen()) return;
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
