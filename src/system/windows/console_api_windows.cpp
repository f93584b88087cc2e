// The console of the standard output through Win32's console calls.
#include <windows.h>

#include <vector>

#include "system/windows/console_windows.h"

namespace quilltop {
namespace {

class Win32Console final : public ConsoleDevice {
 public:
  explicit Win32Console(HANDLE out) : out_(out) {}

  bool Look(View& view) override {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(out_, &info)) return false;
    view.left = info.srWindow.Left;
    view.top = info.srWindow.Top;
    // The window's edges are inclusive, hence the 1 added: Left 0 and Right 79 make 80 columns.
    view.columns = info.srWindow.Right - info.srWindow.Left + 1;
    view.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    view.attributes = info.wAttributes;
    return true;
  }

  // Failures are ignored: the run's files matter more than its screen.
  void WriteRow(int column, int row, const ConsoleCell* cells, int count) override {
    // `count` must not be negative, since the cast would turn it into an enormous size.
    std::vector<CHAR_INFO> buffer(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      buffer[static_cast<std::size_t>(i)].Char.UnicodeChar = static_cast<WCHAR>(cells[i].ch);
      buffer[static_cast<std::size_t>(i)].Attributes = cells[i].attributes;
    }
    // The target's edges are inclusive too: column 10 with 5 cells ends at 14. It cannot be const,
    // because the call writes back the rectangle it really used.
    SMALL_RECT to{static_cast<SHORT>(column), static_cast<SHORT>(row), static_cast<SHORT>(column + count - 1),
                  static_cast<SHORT>(row)};
    ::WriteConsoleOutputW(out_, buffer.data(), COORD{static_cast<SHORT>(count), 1}, COORD{0, 0}, &to);
  }

  void SetCursor(int column, int row) override {
    ::SetConsoleCursorPosition(out_, COORD{static_cast<SHORT>(column), static_cast<SHORT>(row)});
  }

  // Applies to text written from now on; cells already in the buffer keep their colours.
  void SetAttributes(std::uint16_t attributes) override { ::SetConsoleTextAttribute(out_, attributes); }

 private:
  // The process's standard handle, borrowed: it is not closed here.
  HANDLE out_;
};

}  // namespace

std::unique_ptr<ConsoleDevice> OpenStandardConsole() {
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  // GetConsoleMode succeeds only on a console handle, so its failure tells a file or pipe apart.
  // The mode itself is not used.
  if (out == nullptr || out == INVALID_HANDLE_VALUE || !::GetConsoleMode(out, &mode)) return nullptr;
  return std::make_unique<Win32Console>(out);
}

}  // namespace quilltop
