// A real terminal emulator (libvterm) for tests: it is fed every byte the
// program sent to its terminal and shows the screen a user would see.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace quilltop::testing {

// The emulator's palette index of a PC colour. The PC orders its eight
// colours black, blue, green, cyan, red, magenta, brown, light grey; the
// terminal black, red, green, yellow, blue, magenta, cyan, white. The bright
// PC colours 8 to 15 are the terminal's bright colours 8 to 15.
inline int TerminalColourOfPc(int pc) {
  static constexpr int kDark[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (pc & 8) + kDark[pc & 7];
}

struct EmulatedCell {
  char32_t ch = 0;
  int fg = -1;  // palette index; -1 the terminal's default, -2 a true colour
  int bg = -1;
  bool plain = true;  // no bold, underline, italic, blink, reverse or strike
};

class ScreenEmulator {
 public:
  ScreenEmulator(int columns, int rows) : vt_(vterm_new(rows, columns)), columns_(columns), rows_(rows) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~ScreenEmulator() { vterm_free(vt_); }
  ScreenEmulator(const ScreenEmulator&) = delete;
  ScreenEmulator& operator=(const ScreenEmulator&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // Positions count from 1, as the console's do.
  EmulatedCell At(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    EmulatedCell out;
    out.ch = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    out.fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? -1 : Index(cell.fg);
    out.bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? -1 : Index(cell.bg);
    out.plain = !cell.attrs.bold && !cell.attrs.underline && !cell.attrs.italic && !cell.attrs.blink &&
                !cell.attrs.reverse && !cell.attrs.strike;
    return out;
  }

  int cursorColumn() const { return Cursor().col + 1; }
  int cursorRow() const { return Cursor().row + 1; }

  // True when the pen is the terminal's default rendition (after SGR 0).
  bool penIsDefault() const {
    VTermState* state = vterm_obtain_state(vt_);
    VTermValue fg{}, bg{}, bold{}, reverse{};
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &fg);
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &bg);
    vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &bold);
    vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &reverse);
    return VTERM_COLOR_IS_DEFAULT_FG(&fg.color) && VTERM_COLOR_IS_DEFAULT_BG(&bg.color) && !bold.boolean &&
           !reverse.boolean;
  }

  // One row as UTF-8 text, for failure messages.
  std::string RowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
      char32_t ch = At(column, row).ch;
      if (ch < 0x80) {
        text += static_cast<char>(ch);
      } else if (ch < 0x800) {
        text += static_cast<char>(0xC0 | (ch >> 6));
        text += static_cast<char>(0x80 | (ch & 0x3F));
      } else {
        text += static_cast<char>(0xE0 | (ch >> 12));
        text += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (ch & 0x3F));
      }
    }
    return text;
  }

 private:
  // A colour other than the default as EmulatedCell has it.
  static int Index(const VTermColor& colour) {
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;
  }

  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos;
  }

  VTerm* vt_;
  VTermScreen* screen_;
  int columns_;
  int rows_;
};

// Empty when `bytes` holds nothing but characters, cursor positioning
// (ESC [ row ; column H) and renditions (ESC [ numbers m); otherwise where
// and what the first other control is. Text is UTF-8, and a decoded C0 or C1
// control or DEL counts as a control.
inline std::string ForeignControl(std::string_view bytes) {
  std::size_t i = 0;
  auto where = [&](const char* what) { return std::string(what) + " at byte " + std::to_string(i); };
  while (i < bytes.size()) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1B) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return where("ESC not starting CSI");
      std::size_t j = i + 2;
      while (j < bytes.size() && ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';')) ++j;
      if (j >= bytes.size() || (bytes[j] != 'H' && bytes[j] != 'm')) return where("CSI other than H or m");
      i = j + 1;
      continue;
    }
    char32_t ch = 0;
    std::size_t length = 1;
    if (byte < 0x80) {
      ch = byte;
    } else if ((byte & 0xE0) == 0xC0) {
      ch = byte & 0x1F;
      length = 2;
    } else if ((byte & 0xF0) == 0xE0) {
      ch = byte & 0x0F;
      length = 3;
    } else if ((byte & 0xF8) == 0xF0) {
      ch = byte & 0x07;
      length = 4;
    } else {
      return where("byte that starts no UTF-8 character");
    }
    if (i + length > bytes.size()) return where("UTF-8 character cut short");
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return where("broken UTF-8 character");
      ch = (ch << 6) | (next & 0x3F);
    }
    if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch <= 0x9F)) return where("control character");
    i += length;
  }
  return "";
}

}  // namespace quilltop::testing
