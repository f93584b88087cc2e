#include "preview/rip_painter.h"

#include <cairo-svg.h>

#include <algorithm>
#include <optional>
#include <string>

#include "preview/rip_script.h"

namespace quilltop::preview {

const std::array<std::uint32_t, 16> kRipPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// Button style flags.
constexpr int kRecessed = 16;
constexpr int kDropShadow = 32;
constexpr int kPlain = 256;
constexpr int kBevel = 512;
constexpr int kMouseButton = 1024;
constexpr int kUnderlineHotKey = 2048;
constexpr int kAdjustCentring = 8192;
constexpr int kSunken = 32768;
// The second flags field.
constexpr int kHighlightHotKey = 2;
constexpr int kLeftJustify = 8;
constexpr int kRightJustify = 16;

// A justified label stands this far in from the button's edge (no chisel).
constexpr int kLabelIndent = 10;
constexpr int kCentred = 2;

struct ButtonStyle {
  int width = 0;
  int height = 0;
  int orientation = kCentred;
  int flags = kPlain;
  int bevel = 0;
  int labelColour = 15;
  int shadowColour = 0;
  int bright = 15;
  int dark = 8;
  int surface = 7;
  int flags2 = 0;
  int underlineColour = 15;
  int cornerColour = 7;
};

struct FontStyle {
  int font = 0;
  int size = 1;
};

// Pixel rows of a character cell, counted from its top: where the tallest
// characters begin, the baseline and the lowest descender.
struct FontMetric {
  int top;
  int base;
  int drop;
};
// Font 0 and the triplex script font 7, sizes 1 to 10.
constexpr FontMetric kBitmapMetrics[10] = {{0, 6, 7},   {0, 13, 15}, {0, 20, 23}, {0, 27, 31}, {0, 34, 39},
                                           {0, 41, 47}, {0, 48, 55}, {0, 55, 63}, {0, 62, 71}, {0, 69, 79}};
constexpr FontMetric kScriptMetrics[10] = {{5, 17, 21},  {5, 19, 23},  {7, 22, 27},  {9, 30, 37},   {12, 40, 49},
                                           {15, 50, 61}, {19, 61, 75}, {24, 77, 93}, {29, 92, 113}, {39, 123, 151}};

struct Rect {
  int x0, y0, x1, y1;
  Rect Grown(int by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
  int Width() const { return x1 - x0 + 1; }
  int Height() const { return y1 - y0 + 1; }
};

// The characters that reach below the baseline, as RIPscrip's own table
// (low_char) lists them: Q g j p q y, some accented letters, the line and
// block characters.
bool HasDescender(unsigned char c) {
  if (std::string_view("Qgjpqy").find(static_cast<char>(c)) != std::string_view::npos) return true;
  switch (c) {
    case 0x80:
    case 0x87:
    case 0x98:
    case 0x9F:
    case 0xAB:
    case 0xAC:
    case 0xE6:
    case 0xF4: return true;
    default: return c >= 0xB0 && c <= 0xDF;
  }
}

// The original triplex script letters are about 1.44 times as wide for their
// height as the Hershey script letters that stand in for them (measured on
// the example board's title against an independent RIPscrip viewer): their
// widths are stretched by that, so that a label takes the room the scene
// was laid out for.
constexpr double kScriptWidthStretch = 1.44;

// A button command's place, hot key and label.
struct ButtonCommand {
  Rect base;
  int hotKey;
  std::string label;
};

std::optional<ButtonCommand> ReadButtonCommand(std::string_view args) {
  MegaNumFields f(args);
  ButtonCommand button{{f.Next(2), f.Next(2), f.Next(2), f.Next(2)}, f.Next(2), {}};
  f.Next(1);  // drawn as selected: radio and check-box buttons only
  f.Next(1);
  if (!f.ok()) return std::nullopt;
  button.label = SplitButtonText(f.rest()).label;
  return button;
}

class Painter {
 public:
  Painter(cairo_t* cr, const RipFonts& fonts) : cr_(cr), fonts_(fonts) {}

  // Fills what is still to be filled.
  void Flush() {
    if (pendingColour_ < 0) return;
    cairo_fill(cr_);
    pendingColour_ = -1;
  }

  void Run(const RipCommand& command) {
    if (command.name == "*") {
      Fill({0, 0, kRipWidth - 1, kRipHeight - 1}, 0);
    } else if (command.name == "1B") {
      SetButtonStyle(command.args);
    } else if (command.name == "1U") {
      DrawButton(command.args);
    } else if (command.name == "Y") {
      SetFontStyle(command.args);
    }
  }

 private:
  void SetColour(int colour) {
    const std::uint32_t rgb = kRipPalette[static_cast<std::size_t>(colour & 15)];
    cairo_set_source_rgb(cr_, (rgb >> 16) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  }

  // Coordinates are inclusive, as RIPscrip gives them. Fills of one colour
  // in a row are filled together when the colour changes or something else
  // is drawn (Flush): the same pixels, and far fewer shapes in an SVG.
  void Fill(const Rect& r, int colour) {
    if (r.x1 < r.x0 || r.y1 < r.y0) return;
    if (colour != pendingColour_) {
      Flush();
      SetColour(colour);
      pendingColour_ = colour;
    }
    cairo_rectangle(cr_, r.x0, r.y0, r.Width(), r.Height());
  }

  // The one-pixel borders of `r` grown by `from` to `to`: top and left in one
  // colour, bottom and right in another, the two corners where they meet in
  // the corner colour. The borders do not touch each other, so each colour
  // is drawn for all of them at once.
  void Rings(const Rect& r, int from, int to, int topLeft, int bottomRight, int corner) {
    for (int k = from; k <= to; ++k) {
      const Rect g = r.Grown(k);
      Fill({g.x0, g.y0, g.x1, g.y0}, topLeft);
      Fill({g.x0, g.y0, g.x0, g.y1}, topLeft);
    }
    for (int k = from; k <= to; ++k) {
      const Rect g = r.Grown(k);
      Fill({g.x0, g.y1, g.x1, g.y1}, bottomRight);
      Fill({g.x1, g.y0, g.x1, g.y1}, bottomRight);
    }
    for (int k = from; k <= to; ++k) {
      const Rect g = r.Grown(k);
      Fill({g.x1, g.y0, g.x1, g.y0}, corner);
      Fill({g.x0, g.y1, g.x0, g.y1}, corner);
    }
  }
  void Ring(const Rect& r, int topLeft, int bottomRight, int corner) { Rings(r, 0, 0, topLeft, bottomRight, corner); }

  void SetButtonStyle(std::string_view args) {
    MegaNumFields f(args);
    ButtonStyle s;
    s.width = f.Next(2);
    s.height = f.Next(2);
    s.orientation = f.Next(2);
    s.flags = f.Next(4);
    s.bevel = f.Next(2);
    s.labelColour = f.Next(2);
    s.shadowColour = f.Next(2);
    s.bright = f.Next(2);
    s.dark = f.Next(2);
    s.surface = f.Next(2);
    f.Next(2);  // button group: only clicks use it
    s.flags2 = f.Next(2);
    s.underlineColour = f.Next(2);
    s.cornerColour = f.Next(2);
    if (f.ok()) style_ = s;
  }

  void SetFontStyle(std::string_view args) {
    MegaNumFields f(args);
    FontStyle s;
    s.font = f.Next(2);
    f.Next(2);  // direction: labels are drawn across
    s.size = std::clamp(f.Next(2), 1, 10);
    if (f.ok()) font_ = s;
  }

  void DrawButton(std::string_view args) {
    const std::optional<ButtonCommand> button = ReadButtonCommand(args);
    if (!button) return;
    Rect base = button->base;
    const int hotKey = button->hotKey;
    if (style_.width > 0 && style_.height > 0) {
      base.x1 = base.x0 + style_.width - 1;
      base.y1 = base.y0 + style_.height - 1;
    }
    if (base.x1 < base.x0) std::swap(base.x0, base.x1);
    if (base.y1 < base.y0) std::swap(base.y0, base.y1);

    if (style_.flags & kPlain) Fill(base, style_.surface);
    Rect outer = base;
    if (style_.flags & kBevel) {
      Rings(base, 1, style_.bevel, style_.bright, style_.dark, style_.cornerColour);
      outer = base.Grown(style_.bevel);
    }
    if (style_.flags & kRecessed) {
      Ring(outer.Grown(1), 0, 0, 0);
      Ring(outer.Grown(2), style_.dark, style_.bright, style_.cornerColour);
      outer = outer.Grown(2);
    }
    if (style_.flags & kSunken) Ring(base.Grown(-1), style_.dark, style_.bright, style_.cornerColour);
    DrawLabel(base, outer, button->label, hotKey);
  }

  bool Stroked() const { return font_.font != 0 && fonts_.script != nullptr; }

  // A stroked font is fitted into the cell of the triplex script font: its
  // capitals' tops at the cell's top, its lowest descender at the cell's
  // drop. The Hershey script letters have longer descenders than the
  // original font's, so their capitals come out a little smaller; in
  // exchange a label stays inside its button.
  double StrokeScale() const {
    const FontMetric cell = kScriptMetrics[font_.size - 1];
    return static_cast<double>(cell.drop - cell.top) / (fonts_.script->lowest - fonts_.script->capTop);
  }

  FontMetric Metric() const {
    if (!Stroked()) return kBitmapMetrics[font_.size - 1];
    FontMetric m = kScriptMetrics[font_.size - 1];
    m.base = m.top + static_cast<int>((StrokeFont::kBaseline - fonts_.script->capTop) * StrokeScale() + 0.5);
    return m;
  }

  const StrokeGlyph& Glyph(unsigned char c) const {
    const int index = c >= StrokeFont::kFirst && c - StrokeFont::kFirst < static_cast<int>(fonts_.script->glyphs.size())
                          ? c - StrokeFont::kFirst
                          : '?' - StrokeFont::kFirst;
    return fonts_.script->glyphs[static_cast<std::size_t>(index)];
  }

  int CharWidth(unsigned char c) const {
    if (!Stroked()) return kBitmapGlyphSize * font_.size;
    const StrokeGlyph& g = Glyph(c);
    return static_cast<int>((g.right - g.left) * StrokeScale() * kScriptWidthStretch + 0.5);
  }

  int TextWidth(std::string_view text) const {
    int width = 0;
    for (char c : text) width += CharWidth(static_cast<unsigned char>(c));
    return width;
  }

  void DrawChar(int x, int cellTop, unsigned char c, int colour) {
    Flush();
    SetColour(colour);
    if (!Stroked()) {
      const auto& rows = fonts_.bitmap->glyphs[c];
      const int size = font_.size;
      // One rectangle for each run of pixels in a row: the same pixels, and
      // a scene written as SVG stays small.
      for (int row = 0; row < kBitmapGlyphSize; ++row) {
        for (int bit = 0; bit < kBitmapGlyphSize;) {
          int end = bit;
          while (end < kBitmapGlyphSize && rows[row] & (0x80 >> end)) ++end;
          if (end > bit) {
            cairo_rectangle(cr_, x + bit * size, cellTop + row * size, (end - bit) * size, size);
            bit = end;
          } else {
            ++bit;
          }
        }
      }
      cairo_fill(cr_);
      return;
    }
    const StrokeGlyph& g = Glyph(c);
    const double k = StrokeScale();
    const double capTop = cellTop + Metric().top;
    cairo_save(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_line_width(cr_, font_.size);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    for (const auto& stroke : g.strokes) {
      for (std::size_t i = 0; i < stroke.size(); ++i) {
        // Pixel centres, so that a stroke on a whole coordinate fills its pixel.
        const double px = x + (stroke[i].x - g.left) * k * kScriptWidthStretch + 0.5;
        const double py = capTop + (stroke[i].y - fonts_.script->capTop) * k + 0.5;
        i == 0 ? cairo_move_to(cr_, px, py) : cairo_line_to(cr_, px, py);
      }
      if (stroke.size() == 1) cairo_rel_line_to(cr_, 0, 0);
    }
    cairo_stroke(cr_);
    cairo_restore(cr_);
  }

  // The text from its cell's top-left corner; the character at `hotIndex`
  // (if any) in `hotColour`.
  void DrawText(int x, int cellTop, std::string_view text, int colour, std::size_t hotIndex, int hotColour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      DrawChar(x, cellTop, c, i == hotIndex ? hotColour : colour);
      x += CharWidth(c);
    }
  }

  void DrawLabel(const Rect& base, const Rect& outer, std::string_view label, int hotKey) {
    if (label.empty()) return;
    const FontMetric m = Metric();
    const int width = TextWidth(label);
    // The label is centred on its capitals; adjusted centring counts the
    // descenders in where the label has one, lifting it by half of them.
    const bool descends = std::any_of(label.begin(), label.end(),
                                      [](char c) { return HasDescender(static_cast<unsigned char>(c)); });
    const int lift = (style_.flags & kAdjustCentring) && descends ? (m.drop - m.base + 1) / 2 : 0;
    auto across = [&] {
      if (style_.flags2 & kLeftJustify) return base.x0 + kLabelIndent;
      if (style_.flags2 & kRightJustify) return base.x1 + 1 - kLabelIndent - width;
      return base.x0 + (base.Width() - width) / 2;
    };
    const int centredTop = base.y0 + (base.Height() - (m.base - m.top + 1)) / 2 - m.top - lift;
    int x = across();
    int top = centredTop;
    switch (style_.orientation) {
      case 0: top = outer.y0 - 2 - m.drop; break;
      case 1: x = outer.x0 - 2 - width; break;
      case 3: x = outer.x1 + 2; break;
      case 4: top = outer.y1 + 2 - m.top; break;
      default: break;
    }

    // Hot keys are marked on buttons that can be clicked only.
    std::size_t hot = std::string_view::npos;
    if ((style_.flags & kMouseButton) && hotKey > 0) hot = label.find(static_cast<char>(hotKey));

    if (style_.flags & kDropShadow) DrawText(x + 1, top + 1, label, style_.shadowColour, std::string_view::npos, 0);
    const bool highlight = (style_.flags2 & kHighlightHotKey) != 0;
    DrawText(x, top, label, style_.labelColour, highlight ? hot : std::string_view::npos, style_.underlineColour);
    if ((style_.flags & kUnderlineHotKey) && hot != std::string_view::npos) {
      const auto c = static_cast<unsigned char>(label[hot]);
      const int hx = x + TextWidth(label.substr(0, hot));
      const int y = top + (HasDescender(c) ? m.drop : m.base) + 1;
      Fill({hx, y, hx + CharWidth(c) - 1, y + font_.size - 1}, style_.underlineColour);
    }
  }

  cairo_t* cr_;
  int pendingColour_ = -1;  // the colour of the fills not yet filled
  const RipFonts& fonts_;
  ButtonStyle style_;
  FontStyle font_;
};

}  // namespace

namespace {

void PaintScene(cairo_t* cr, std::string_view scene, const RipFonts& fonts) {
  // Whole-pixel rectangles and bitmap glyphs stay sharp at every scale.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  Painter painter(cr, fonts);
  for (const RipCommand& command : ReadRipCommands(scene)) painter.Run(command);
  painter.Flush();
}

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Surface RenderRipScene(std::string_view scene, const RipFonts& fonts, int scale) {
  Surface screen = NewSurface(kRipWidth * scale, kRipHeight * scale);
  Context cr(cairo_create(screen.get()));
  cairo_scale(cr.get(), scale, scale);
  PaintScene(cr.get(), scene, fonts);
  return screen;
}

std::string RipSceneSvg(std::string_view scene, const RipFonts& fonts) {
  std::string svg;
  Surface surface(cairo_svg_surface_create_for_stream(AppendToString, &svg, kRipWidth, kRipHeight));
  cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
  {
    Context cr(cairo_create(surface.get()));
    // The screen is black before the scene draws on it, as the picture's is.
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_paint(cr.get());
    PaintScene(cr.get(), scene, fonts);
  }
  cairo_surface_finish(surface.get());
  if (const cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS) {
    throw PreviewError(std::string("cannot draw the scene: ") + cairo_status_to_string(status));
  }
  return svg;
}

std::vector<std::string> RipButtonLabels(std::string_view scene) {
  std::vector<std::string> labels;
  for (const RipCommand& command : ReadRipCommands(scene)) {
    if (command.name != "1U") continue;
    const std::optional<ButtonCommand> button = ReadButtonCommand(command.args);
    if (button && !button->label.empty()) labels.push_back(button->label);
  }
  return labels;
}

}  // namespace quilltop::preview
