#include "preview/hershey_font.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace quilltop::preview {
namespace {

// The text without its line ends, so that a glyph that runs over several
// lines reads as one.
std::string Unwrapped(std::string_view jhf) {
  std::string out;
  out.reserve(jhf.size());
  for (char c : jhf) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

// Skips leading blanks, then needs digits up to the end of the field: "  5" is 5, while "5  " and
// a blank field fail.
bool ReadNumber(std::string_view field, int& value) {
  std::size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  auto [end, error] = std::from_chars(field.data() + start, field.data() + field.size(), value);
  return error == std::errc() && end == field.data() + field.size();
}

}  // namespace

std::optional<StrokeFont> ParseHersheyFont(std::string_view jhf) {
  const std::string text = Unwrapped(jhf);
  StrokeFont font;
  std::size_t glyphCount = 0;
  std::size_t at = 0;
  while (at + 8 <= text.size() && glyphCount < font.glyphs.size()) {
    int pairs = 0;
    if (!ReadNumber(std::string_view(text).substr(at + 5, 3), pairs) || pairs < 1) return std::nullopt;
    at += 8;
    if (text.size() - at < static_cast<std::size_t>(pairs) * 2) return std::nullopt;
    StrokeGlyph& glyph = font.glyphs[glyphCount++];
    glyph.left = text[at] - 'R';
    glyph.right = text[at + 1] - 'R';
    bool penUp = true;
    for (int i = 1; i < pairs; ++i) {
      const char x = text[at + 2 * i];
      const char y = text[at + 2 * i + 1];
      if (x == ' ' && y == 'R') {
        penUp = true;
        continue;
      }
      if (penUp) glyph.strokes.emplace_back();
      penUp = false;
      glyph.strokes.back().push_back({x - 'R', y - 'R'});
    }
    at += static_cast<std::size_t>(pairs) * 2;
  }
  if (glyphCount == 0) return std::nullopt;
  // How far the letters reach up and down, so that a label can be fitted
  // into its font's cell.
  auto reach = [&](char first, char last, auto pick, int start) {
    int value = start;
    for (char c = first; c <= last; ++c) {
      const auto index = static_cast<std::size_t>(c - StrokeFont::kFirst);
      if (index >= glyphCount) break;
      for (const auto& stroke : font.glyphs[index].strokes) {
        for (const StrokePoint& point : stroke) value = pick(value, point.y);
      }
    }
    return value;
  };
  font.capTop = reach(
      'A', 'Z', [](int a, int b) { return std::min(a, b); }, StrokeFont::kBaseline);
  font.lowest = reach(
      'a', 'z', [](int a, int b) { return std::max(a, b); }, StrokeFont::kBaseline);
  if (font.lowest <= font.capTop) return std::nullopt;
  return font;
}

std::optional<StrokeFont> LoadHersheyFont(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto font = ParseHersheyFont(text);
  if (font) font->source = path;
  return font;
}

}  // namespace quilltop::preview
