// The 8 x 8 bitmap font of RIPscrip's font 0, taken from a Linux console font.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilltop::preview {

constexpr int kBitmapGlyphSize = 8;

// Glyphs in code page 437 order; in each row byte bit 7 is the leftmost pixel.
struct BitmapFont {
  std::array<std::array<std::uint8_t, kBitmapGlyphSize>, 256> glyphs{};
  int covered = 0;     // code page 437 characters the font really has
  std::string source;  // the file it was read from
};

// A PSF version 1 font of 8-pixel rows with a Unicode table, uncompressed.
// Each code page 437 byte gets the glyph of its Unicode character; a byte
// whose character the font lacks gets the font's "?". None when the bytes
// are no such font.
std::optional<BitmapFont> ParsePsfFont(std::string_view psf);

constexpr const char* kConsoleFontDir = "/usr/share/consolefonts";

// Of the gzip-compressed "*-VGA8.psf.gz" fonts in `dir` (Debian's
// console-setup-linux), the one that has the most code page 437 characters.
// Throws PreviewError when there is none.
BitmapFont LoadConsoleFont(const std::string& dir = kConsoleFontDir);

}  // namespace quilltop::preview
