// A stroked font in the Hershey ".jhf" format, for RIPscrip's font 7.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilltop::preview {

struct StrokePoint {
  int x = 0;
  int y = 0;  // downwards; the baseline of capitals is at 9, their tops at -12
};

struct StrokeGlyph {
  int left = 0;  // the glyph's extent: its advance is right - left
  int right = 0;
  std::vector<std::vector<StrokePoint>> strokes;  // each a pen-down polyline
};

// Glyphs of the characters 32 to 127, in file order.
struct StrokeFont {
  static constexpr int kFirst = 32;
  static constexpr int kBaseline = 9;
  std::array<StrokeGlyph, 96> glyphs{};
  int capTop = -12;  // the highest point of the capitals
  int lowest = 21;   // the lowest point of the small letters' descenders
  std::string source;
};

// Each glyph is a 5-character number, a 3-character count of coordinate
// pairs, then the pairs as letters offset from "R"; the first pair is the
// extent and " R" lifts the pen. A glyph may run over several lines. None
// when the text holds no glyph.
std::optional<StrokeFont> ParseHersheyFont(std::string_view jhf);

// The triplex script font of Debian's hershey-fonts-data.
constexpr const char* kScriptFontPath = "/usr/share/hershey-fonts/scriptc.jhf";

// None when the file cannot be read or holds no font.
std::optional<StrokeFont> LoadHersheyFont(const std::string& path = kScriptFontPath);

}  // namespace quilltop::preview
