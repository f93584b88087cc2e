#include "preview/console_font.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "preview/png_surface.h"
#include "system/cp437.h"

namespace quilltop::preview {
namespace {

constexpr unsigned char kPsf1Magic0 = 0x36;
constexpr unsigned char kPsf1Magic1 = 0x04;
constexpr unsigned char kPsf1Mode512 = 0x01;
constexpr unsigned char kPsf1ModeHasTable = 0x02;
constexpr std::uint16_t kTableSequence = 0xFFFE;
constexpr std::uint16_t kTableEnd = 0xFFFF;

std::uint16_t Word(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                << 8);
}

// Unicode character to glyph number, from the table after the glyphs. The
// sequences after 0xFFFE (characters made of several code points) are
// skipped: no code page 437 byte is one.
std::unordered_map<char32_t, std::size_t> ReadTable(std::string_view table, std::size_t glyphCount) {
  std::unordered_map<char32_t, std::size_t> glyphOf;
  std::size_t glyph = 0;
  bool inSequences = false;
  // An odd last byte is ignored. Stopping at glyphCount keeps each glyph number in the map below
  // it, which ParsePsfFont relies on when it indexes the glyph data.
  for (std::size_t at = 0; at + 1 < table.size() && glyph < glyphCount; at += 2) {
    const std::uint16_t unit = Word(table, at);
    if (unit == kTableEnd) {
      ++glyph;
      inSequences = false;
    } else if (unit == kTableSequence) {
      inSequences = true;
    } else if (!inSequences) {
      // emplace keeps the first glyph when a character is listed twice.
      glyphOf.emplace(unit, glyph);
    }
  }
  return glyphOf;
}

// Gives an empty string on failure, even after some blocks were read; ParsePsfFont then refuses it
// as shorter than a header.
std::string Gunzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  std::string bytes;
  char block[16384];
  int got;
  while ((got = gzread(file, block, sizeof block)) > 0) bytes.append(block, static_cast<std::size_t>(got));
  const bool failed = got < 0;
  gzclose(file);
  return failed ? std::string() : bytes;
}

}  // namespace

std::optional<BitmapFont> ParsePsfFont(std::string_view psf) {
  constexpr std::size_t kHeader = 4;
  if (psf.size() < kHeader || static_cast<unsigned char>(psf[0]) != kPsf1Magic0 ||
      static_cast<unsigned char>(psf[1]) != kPsf1Magic1) {
    return std::nullopt;
  }
  const auto mode = static_cast<unsigned char>(psf[2]);
  const auto height = static_cast<unsigned char>(psf[3]);
  const std::size_t count = mode & kPsf1Mode512 ? 512 : 256;
  // The size check covers all the glyphs before any is read: 256 glyphs of 8 bytes need 4 + 2048 =
  // 2052 bytes.
  if (height != kBitmapGlyphSize || !(mode & kPsf1ModeHasTable) || psf.size() < kHeader + count * height) {
    return std::nullopt;
  }
  const auto glyphOf = ReadTable(psf.substr(kHeader + count * height), count);
  const auto question = glyphOf.find(U'?');
  // Without a table entry for "?", glyph 63 is used, which exists in either font size.
  const std::size_t fallback = question != glyphOf.end() ? question->second : '?';

  BitmapFont font;
  for (int byte = 0; byte < 256; ++byte) {
    const auto found = glyphOf.find(Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    const std::size_t glyph = found != glyphOf.end() ? found->second : fallback;
    if (found != glyphOf.end()) ++font.covered;
    for (int row = 0; row < kBitmapGlyphSize; ++row) {
      font.glyphs[byte][row] = static_cast<std::uint8_t>(psf[kHeader + glyph * height + row]);
    }
  }
  return font;
}

BitmapFont LoadConsoleFont(const std::string& dir) {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with("-VGA8.psf.gz")) paths.push_back(entry.path().string());
  }
  // Directory order differs between machines; the choice must not.
  std::sort(paths.begin(), paths.end());
  std::optional<BitmapFont> best;
  for (const std::string& path : paths) {
    auto font = ParsePsfFont(Gunzip(path));
    // Only a strictly better font replaces the best so far, so among equals the first in sorted
    // order wins.
    if (font && (!best || font->covered > best->covered)) {
      font->source = path;
      best = std::move(font);
    }
  }
  if (!best) {
    throw PreviewError("no 8 x 8 console font (*-VGA8.psf.gz) in " + dir + "; install console-setup-linux");
  }
  return *best;
}

}  // namespace quilltop::preview
