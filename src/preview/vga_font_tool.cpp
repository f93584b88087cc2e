// Build tool: writes a C++ source holding the web font of the PC glyphs that
// the text pictures are drawn with, as base64 for a data URI, so that a web
// page of a text bulletin shows the very glyphs of its picture.
//
//   quilltop-vga-font OUTPUT.cpp

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "preview/png_surface.h"
#include "preview/text_page.h"
#include "preview/web_font.h"
#include "system/cp437.h"

namespace {

using namespace quilltop::preview;

// Bytes that a page uses as controls and so never shows as a glyph.
bool IsControl(int byte) { return byte == 9 || byte == 10 || byte == 13 || byte == 26 || byte == 27; }

// Every other byte drawn once, 16 to a row, and read back pixel by pixel.
std::vector<WebGlyph> PictureGlyphs() {
  std::string page;
  for (int byte = 0; byte < 256; ++byte) {
    if (IsControl(byte)) continue;
    page += "\x1b[" + std::to_string(byte / 16 + 1) + ";" + std::to_string(byte % 16 + 1) + "H";
    page += static_cast<char>(byte);
  }
  Surface picture = RenderTextPage(page, {.iceColours = false, .scale = 1});
  std::vector<WebGlyph> glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    if (IsControl(byte)) continue;
    WebGlyph glyph{quilltop::Cp437ToUnicode(static_cast<std::uint8_t>(byte)), {}};
    for (int y = 0; y < kWebGlyphHeight; ++y) {
      for (int x = 0; x < kWebGlyphWidth; ++x) {
        const bool lit = PixelAt(picture.get(), (byte % 16) * kTextCellWidth + x, (byte / 16) * kTextCellHeight + y) !=
                         0;
        glyph.rows[y] = static_cast<std::uint16_t>(glyph.rows[y] << 1 | (lit ? 1 : 0));
      }
    }
    glyphs.push_back(glyph);
  }
  return glyphs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: quilltop-vga-font OUTPUT.cpp\n";
    return 2;
  }
  try {
    const std::string font = Base64(MakeWebFont(PictureGlyphs(), kVgaFontFamily));
    std::ofstream out(argv[1], std::ios::binary);
    out << "// Made by quilltop-vga-font from the glyphs of the text pictures.\n"
           "#include \"preview/web_font.h\"\n\n"
           "namespace quilltop::preview {\n\n"
           "extern const char kVgaWebFontBase64[] =\n";
    constexpr std::size_t kLine = 100;
    for (std::size_t at = 0; at < font.size(); at += kLine) out << "    \"" << font.substr(at, kLine) << "\"\n";
    out << "    ;\n\n}  // namespace quilltop::preview\n";
    out.close();
    if (!out) {
      std::cerr << "quilltop-vga-font: cannot write " << argv[1] << "\n";
      return 1;
    }
  } catch (const PreviewError& error) {
    std::cerr << "quilltop-vga-font: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
