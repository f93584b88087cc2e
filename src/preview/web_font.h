// A TrueType font made of a bitmap font's pixels, for web pages that show a
// text screen in the glyphs its picture is drawn with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quilltop::preview {

constexpr int kWebGlyphWidth = 9;
constexpr int kWebGlyphHeight = 16;

// One glyph: rows from the top, bit 8 the leftmost of the nine pixels.
struct WebGlyph {
  char32_t character;
  std::array<std::uint16_t, kWebGlyphHeight> rows;
};

// A font of square pixels: an em of 16 pixels, every glyph nine pixels wide,
// twelve above the baseline and four below, so that at 16 CSS pixels each
// pixel is one CSS pixel. `family` names it. A character given twice keeps
// its first glyph.
std::string MakeWebFont(const std::vector<WebGlyph>& glyphs, const std::string& family);

// The bytes in base64, for a data URI.
std::string Base64(const std::string& bytes);

// The font of the glyphs the text pictures are drawn with, made at build
// time (vga_font_tool.cpp) and named so; base64, for a data URI.
constexpr const char* kVgaFontFamily = "QuillTop VGA";
extern const char kVgaWebFontBase64[];

}  // namespace quilltop::preview
