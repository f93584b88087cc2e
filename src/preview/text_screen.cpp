#include "preview/text_screen.h"

#include <algorithm>

#include "preview/dos_renditions.h"
#include "system/pc_colours.h"

namespace quilltop::preview {
namespace {

constexpr char kEsc = 27;
constexpr char kCtrlZ = 26;
constexpr int kTabWidth = 8;

class Screen {
 public:
  explicit Screen(BlinkShown blink) : blink_(blink) { rows_.resize(kTextRows); }

  // The cursor goes to the next row as soon as a row is full, as in the
  // picture: a full row's CR LF leaves an empty row after it.
  void Write(unsigned char byte) {
    ScreenCell& cell = At(row_, column_);
    cell = Blank();
    cell.byte = rendition_.concealed ? ' ' : byte;
    cell.foreground = Pc(rendition_.ShownForeground(), rendition_.ShownBold());
    cell.concealed = rendition_.concealed;
    if (++column_ == kTextColumns) {
      column_ = 0;
      ++row_;
    }
  }

  void CarriageReturn() { column_ = 0; }
  void LineFeed() { ++row_; }
  // Eight columns on, as the picture's renderer moves: not to a tab stop.
  void Tab() { column_ = std::min(kTextColumns - 1, column_ + kTabWidth); }

  // Carries out the control sequence ESC "[" parameters final at `at`; its
  // length, 0 where none begins there.
  std::size_t Sequence(std::string_view page, std::size_t at) {
    const ControlSequence sequence = ReadControlSequence(page, at, parameters_);
    if (sequence.length > 0) Control(sequence.final);
    return sequence.length;
  }

  std::vector<ScreenRow> Rows() && { return std::move(rows_); }

 private:
  // A parameter, 1 where it is missing or 0.
  int Count(std::size_t index) const {
    return index < parameters_.size() && parameters_[index] > 0 ? parameters_[index] : 1;
  }

  void Control(char final) {
    switch (final) {
      case 'm':
        for (int parameter : parameters_) rendition_.Apply(parameter);
        break;
      case 'H':
      case 'f':
        row_ = Count(0) - 1;
        column_ = std::min(Count(1), kTextColumns) - 1;
        break;
      case 'A': row_ = std::max(0, row_ - Count(0)); break;
      case 'B': row_ += Count(0); break;
      case 'C': column_ = std::min(kTextColumns - 1, column_ + Count(0)); break;
      case 'D': column_ = std::max(0, std::min(column_, kTextColumns - 1) - Count(0)); break;
      case 'J':
        // The whole screen, black as at the start, whatever the rendition.
        if (parameters_[0] == 2) {
          rows_.assign(kTextRows, ScreenRow());
          row_ = column_ = 0;
        }
        break;
      case 's': saved_ = {row_, column_}; break;
      case 'u': std::tie(row_, column_) = saved_; break;
      default: break;
    }
  }

  int Pc(int ansi, bool bright) const { return AnsiColourOfPc(ansi) + (bright ? 8 : 0); }

  ScreenCell Blank() const {
    ScreenCell cell;
    const bool brightBack = blink_ == BlinkShown::kBrightBackground && rendition_.blink;
    cell.background = Pc(rendition_.ShownBackground(), brightBack);
    return cell;
  }

  ScreenCell& At(int row, int column) {
    if (row >= static_cast<int>(rows_.size())) rows_.resize(static_cast<std::size_t>(row) + 1);
    return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  }

  BlinkShown blink_;
  std::vector<ScreenRow> rows_;
  DosRendition rendition_;
  std::vector<int> parameters_;
  int row_ = 0;
  int column_ = 0;
  std::pair<int, int> saved_{0, 0};
};

}  // namespace

std::vector<ScreenRow> ReadTextScreen(std::string_view page, BlinkShown blink) {
  Screen screen(blink);
  for (std::size_t i = 0; i < page.size();) {
    const char c = page[i];
    if (c == kCtrlZ) break;
    if (c == kEsc) {
      // An ESC that begins no sequence shows nothing, as in the picture.
      const std::size_t length = screen.Sequence(page, i);
      i += length > 0 ? length : 1;
      continue;
    }
    if (c == '\r') {
      screen.CarriageReturn();
    } else if (c == '\n') {
      screen.LineFeed();
    } else if (c == '\t') {
      screen.Tab();
    } else {
      screen.Write(static_cast<unsigned char>(c));
    }
    ++i;
  }
  return std::move(screen).Rows();
}

}  // namespace quilltop::preview
