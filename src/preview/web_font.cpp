/*
 * Turns one-bit glyph bitmaps into a complete TrueType file held in a string, and any bytes into
 * base64. MakeWebFont sorts the glyphs by character; RectsOf cuts each into rectangles and
 * GlyphData encodes these as outlines, while the offsets, side bearings and largest counts are
 * gathered on the way. These then fill the header, metrics and character map tables, so the glyph
 * loop has to run before them. Last come the table directory, the padded tables and the check sum
 * over the whole file, which needs every other byte in place.
 */
#include "preview/web_font.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

namespace quilltop::preview {
namespace {

// One bitmap pixel is 64 font units, so the em is 1024, the advance 576, the ascender 768 and the
// descender 768 - 1024 = -256. Changing one of these moves outlines and metrics together.
constexpr int kUnitsPerPixel = 64;
constexpr int kUnitsPerEm = kWebGlyphHeight * kUnitsPerPixel;
constexpr int kAdvance = kWebGlyphWidth * kUnitsPerPixel;
constexpr int kRowsAboveBaseline = 12;
constexpr int kAscender = kRowsAboveBaseline * kUnitsPerPixel;
constexpr int kDescender = kAscender - kUnitsPerEm;

// Big-endian writing, as every TrueType table is.
struct Bytes {
  std::string data;
  void U8(int value) { data += static_cast<char>(value & 0xFF); }
  // Negative values come out as two's complement, as the signed fields need: -256 is written FF
  // 00.
  void U16(int value) {
    U8(value >> 8);
    U8(value);
  }
  void U32(std::uint32_t value) {
    U16(static_cast<int>(value >> 16));
    U16(static_cast<int>(value & 0xFFFF));
  }
  void Tag(std::string_view tag) { data += tag; }
  // Tables and glyphs start on four-byte boundaries; the zeros added here are what CheckSum
  // assumes past the end.
  void Pad() {
    while (data.size() % 4 != 0) data += '\0';
  }
};

struct PixelRect {
  int x0, y0, x1, y1;  // font units, y up
};

// The glyph's pixels as rectangles: each run of a row, grown downwards over
// the rows below that have the same run.
std::vector<PixelRect> RectsOf(const WebGlyph& glyph) {
  std::vector<PixelRect> rects;
  // Holds only the runs of the row just above, so a run that pauses for a row starts a new
  // rectangle.
  std::map<std::pair<int, int>, std::size_t> open;  // run -> its rectangle, in the row above
  for (int row = 0; row < kWebGlyphHeight; ++row) {
    std::map<std::pair<int, int>, std::size_t> here;
    for (int column = 0; column < kWebGlyphWidth;) {
      // Column 0 is bit 8. The width test comes first: it ends a run at the right edge and keeps
      // the shift from going negative.
      auto lit = [&](int c) { return c < kWebGlyphWidth && (glyph.rows[row] >> (kWebGlyphWidth - 1 - c)) & 1; };
      if (!lit(column)) {
        ++column;
        continue;
      }
      int end = column;
      while (lit(end)) ++end;
      // Row 0 spans y 704 to 768; row 12, the first below the baseline, spans -64 to 0.
      const int bottom = (kRowsAboveBaseline - row - 1) * kUnitsPerPixel;
      // Only a run with the same start and end is grown. Columns 2 to 4 lit in rows 3 and 4 give
      // one rectangle, x 128 to 320, with its y0 lowered from 512 to 448.
      if (auto above = open.find({column, end}); above != open.end()) {
        rects[above->second].y0 = bottom;
        here[{column, end}] = above->second;
      } else {
        rects.push_back({column * kUnitsPerPixel, bottom, end * kUnitsPerPixel, bottom + kUnitsPerPixel});
        here[{column, end}] = rects.size() - 1;
      }
      column = end;
    }
    open = std::move(here);
  }
  return rects;
}

// The default is a point at the origin, not "nothing": joining it would pull the box to 0,0, so
// callers start from a real rectangle.
struct Bounds {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;

  // The bounds of both.
  Bounds Joined(const Bounds& other) const {
    return {std::min(xMin, other.xMin), std::min(yMin, other.yMin), std::max(xMax, other.xMax),
            std::max(yMax, other.yMax)};
  }
};

// A simple glyph of rectangles, each a clockwise contour of four points on
// the curve, coordinates as 16-bit deltas; empty for none.
std::string GlyphData(const std::vector<PixelRect>& rects, Bounds& bounds) {
  // `bounds` is left as the caller set it, and the empty data gives the glyph two equal loca
  // offsets, which is how TrueType marks a glyph without an outline.
  if (rects.empty()) return {};
  bounds = {rects[0].x0, rects[0].y0, rects[0].x1, rects[0].y1};
  for (const PixelRect& r : rects) bounds = bounds.Joined({r.x0, r.y0, r.x1, r.y1});
  Bytes g;
  g.U16(static_cast<int>(rects.size()));
  g.U16(bounds.xMin);
  g.U16(bounds.yMin);
  g.U16(bounds.xMax);
  g.U16(bounds.yMax);
  // The index of each contour's last point: 3, 7, 11 and so on.
  for (std::size_t i = 0; i < rects.size(); ++i) g.U16(static_cast<int>(i * 4 + 3));
  g.U16(0);  // no instructions
  // With no other flag bit set, each coordinate is a full 16-bit delta, which is what the loops
  // below write.
  constexpr int kOnCurve = 1;
  for (std::size_t i = 0; i < rects.size() * 4; ++i) g.U8(kOnCurve);
  std::vector<std::pair<int, int>> points;
  for (const PixelRect& r : rects) {
    points.insert(points.end(), {{r.x0, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}, {r.x1, r.y0}});
  }
  // All x deltas come before all y deltas. The first is taken from 0, and `last` runs on from one
  // contour to the next, as the format counts them.
  int last = 0;
  for (const auto& point : points) {
    g.U16(point.first - last);
    last = point.first;
  }
  last = 0;
  for (const auto& point : points) {
    g.U16(point.second - last);
    last = point.second;
  }
  g.Pad();
  return g.data;
}

// Sum of big-endian 32-bit words, wrapping at 32 bits. A short last word is filled with zeros, so
// a table sums the same before and after padding.
std::uint32_t CheckSum(std::string_view table) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < table.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      word = word << 8 | (i + k < table.size() ? static_cast<unsigned char>(table[i + k]) : 0u);
    }
    sum += word;
  }
  return sum;
}

// Search fields of a binary-searched array of `count` entries of `size` bytes.
void SearchFields(Bytes& b, int count, int size) {
  int power = 1, log = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log;
  }
  b.U16(power * size);
  b.U16(log);
  b.U16((count - power) * size);
}

std::string NameTable(const std::string& family) {
  const std::vector<std::pair<int, std::string>> names = {{1, family}, {2, "Regular"},     {3, family},
                                                          {4, family}, {5, "Version 1.0"}, {6, family}};
  Bytes b;
  b.U16(0);
  b.U16(static_cast<int>(names.size()));
  // Strings begin after the 6-byte header and the 12-byte records: 78 for six names. Offsets in
  // the records count from there.
  b.U16(6 + 12 * static_cast<int>(names.size()));
  Bytes strings;
  for (const auto& [id, text] : names) {
    std::string name = text;
    if (id == 6) std::erase(name, ' ');  // the PostScript name has no spaces
    b.U16(3);                            // Windows, Unicode BMP, US English
    b.U16(1);
    b.U16(0x409);
    b.U16(id);
    // Each character takes two bytes, so "QuillTopVGA" has length 22.
    b.U16(static_cast<int>(name.size() * 2));
    b.U16(static_cast<int>(strings.data.size()));
    for (char c : name) strings.U16(static_cast<unsigned char>(c));
  }
  return b.data + strings.data;
}

}  // namespace

std::string MakeWebFont(const std::vector<WebGlyph>& given, const std::string& family) {
  // Glyph 0 is the empty .notdef; the others in the order of their characters.
  std::map<char32_t, const WebGlyph*> byCharacter;
  // The map keeps pointers into `given`, and emplace leaves the first glyph of a repeated
  // character in place.
  for (const WebGlyph& glyph : given) byCharacter.emplace(glyph.character, &glyph);
  std::vector<const WebGlyph*> glyphs = {nullptr};
  for (const auto& entry : byCharacter) glyphs.push_back(entry.second);
  const int count = static_cast<int>(glyphs.size());

  Bytes glyf, loca, hmtx;
  // Optional, so that blank glyphs do not draw the origin into the font's box.
  std::optional<Bounds> inked;  // of all glyphs
  int maxPoints = 0, maxContours = 0;
  for (const WebGlyph* glyph : glyphs) {
    loca.U32(static_cast<std::uint32_t>(glyf.data.size()));
    Bounds bounds;
    const std::vector<PixelRect> rects = glyph ? RectsOf(*glyph) : std::vector<PixelRect>();
    glyf.data += GlyphData(rects, bounds);
    if (!rects.empty()) {
      inked = inked ? inked->Joined(bounds) : bounds;
    }
    maxContours = std::max(maxContours, static_cast<int>(rects.size()));
    maxPoints = std::max(maxPoints, static_cast<int>(rects.size() * 4));
    hmtx.U16(kAdvance);
    hmtx.U16(bounds.xMin);
  }
  // One offset more than there are glyphs: a glyph's length is the difference from the next
  // offset.
  loca.U32(static_cast<std::uint32_t>(glyf.data.size()));
  const Bounds all = inked.value_or(Bounds());

  Bytes head;
  head.U32(0x00010000);
  head.U32(0x00010000);
  head.U32(0);  // the whole font's check sum adjustment, set last
  head.U32(0x5F0F3CF5);
  head.U16(0x000B);  // baseline at y 0, left side bearing at x 0, whole pixels
  head.U16(kUnitsPerEm);
  head.U32(0);  // created and modified: not told
  head.U32(0);
  head.U32(0);
  head.U32(0);
  head.U16(all.xMin);
  head.U16(all.yMin);
  head.U16(all.xMax);
  head.U16(all.yMax);
  head.U16(0);
  head.U16(8);  // lowest readable size
  head.U16(2);
  head.U16(1);  // long loca offsets
  head.U16(0);

  Bytes hhea;
  hhea.U32(0x00010000);
  hhea.U16(kAscender);
  hhea.U16(kDescender);
  hhea.U16(0);
  hhea.U16(kAdvance);
  hhea.U16(all.xMin);
  hhea.U16(kAdvance - all.xMax);
  hhea.U16(all.xMax);
  hhea.U16(1);  // upright caret
  hhea.U16(0);
  hhea.U16(0);
  for (int i = 0; i < 4; ++i) hhea.U16(0);
  hhea.U16(0);
  hhea.U16(count);

  Bytes maxp;
  maxp.U32(0x00010000);
  maxp.U16(count);
  maxp.U16(maxPoints);
  maxp.U16(maxContours);
  maxp.U16(0);
  maxp.U16(0);
  maxp.U16(2);
  for (int i = 0; i < 8; ++i) maxp.U16(0);

  // Format 4, one segment per character and the closing one.
  Bytes cmap;
  const int segments = count;  // the characters, and 0xFFFF
  cmap.U16(0);
  cmap.U16(1);
  cmap.U16(3);
  cmap.U16(1);
  cmap.U32(12);
  cmap.U16(4);
  // 16 bytes of fixed fields and four 16-bit arrays: end codes, start codes, deltas and range
  // offsets. The end codes must ascend, which the map's order ensures.
  cmap.U16(16 + 8 * segments);
  cmap.U16(0);
  cmap.U16(segments * 2);
  SearchFields(cmap, segments, 2);
  std::vector<int> codes;
  for (const auto& entry : byCharacter) codes.push_back(static_cast<int>(entry.first));
  for (int code : codes) cmap.U16(code);
  cmap.U16(0xFFFF);
  cmap.U16(0);
  for (int code : codes) cmap.U16(code);
  cmap.U16(0xFFFF);
  // The delta takes a code to its glyph modulo 65536: if space (32) comes first, 1 - 32 is stored
  // as 0xFFE1, and 32 + 0xFFE1 wraps to glyph 1. The closing segment's delta of 1 takes 0xFFFF to
  // glyph 0.
  for (std::size_t i = 0; i < codes.size(); ++i) cmap.U16((static_cast<int>(i) + 1 - codes[i]) & 0xFFFF);
  cmap.U16(1);
  for (int i = 0; i < segments; ++i) cmap.U16(0);

  Bytes os2;
  os2.U16(4);
  os2.U16(kAdvance);
  os2.U16(400);                                                                           // regular
  os2.U16(5);                                                                             // normal width
  os2.U16(0);                                                                             // may be embedded
  for (int size : {kUnitsPerEm / 2, kUnitsPerEm / 2, 0, kUnitsPerEm / 8}) os2.U16(size);  // subscript
  for (int size : {kUnitsPerEm / 2, kUnitsPerEm / 2, 0, kUnitsPerEm / 3}) os2.U16(size);  // superscript
  os2.U16(kUnitsPerPixel);
  os2.U16(4 * kUnitsPerPixel);
  os2.U16(0);
  for (int digit : {2, 0, 5, 9, 0, 0, 0, 0, 0, 0}) os2.U8(digit);  // monospaced
  os2.U32(0x00000003);                                             // Basic Latin, Latin-1
  os2.U32(0);
  os2.U32(0);
  os2.U32(0);
  os2.Tag("QLTP");
  os2.U16(0x0040);  // regular
  os2.U16(codes.empty() ? 0 : codes.front());
  os2.U16(codes.empty() ? 0 : std::min(codes.back(), 0xFFFF));
  os2.U16(kAscender);
  os2.U16(kDescender);
  os2.U16(0);
  os2.U16(kAscender);
  // This field counts downwards as a positive number, unlike the descender above.
  os2.U16(-kDescender);
  os2.U32(0x00000001);   // Latin 1
  os2.U32(0x80000000u);  // code page 437
  os2.U16(7 * kUnitsPerPixel);
  os2.U16(9 * kUnitsPerPixel);
  os2.U16(0);
  os2.U16(' ');
  os2.U16(1);

  Bytes post;
  // Version 3 stores no glyph names.
  post.U32(0x00030000);
  post.U32(0);
  post.U16(-2 * kUnitsPerPixel);
  post.U16(kUnitsPerPixel);
  post.U32(1);  // fixed pitch
  for (int i = 0; i < 4; ++i) post.U32(0);

  // The directory must be sorted by tag in byte order, so capitals come first.
  const std::vector<std::pair<std::string_view, std::string>> tables = {
      {"OS/2", os2.data},  {"cmap", cmap.data}, {"glyf", glyf.data}, {"head", head.data},         {"hhea", hhea.data},
      {"hmtx", hmtx.data}, {"loca", loca.data}, {"maxp", maxp.data}, {"name", NameTable(family)}, {"post", post.data}};
  Bytes font;
  font.U32(0x00010000);
  font.U16(static_cast<int>(tables.size()));
  SearchFields(font, static_cast<int>(tables.size()), 16);
  std::size_t offset = 12 + 16 * tables.size();
  std::size_t headAt = 0;
  for (const auto& [tag, data] : tables) {
    font.Tag(tag);
    font.U32(CheckSum(data));
    font.U32(static_cast<std::uint32_t>(offset));
    // The length is told without padding, while the offset moves on by the padded size, in step
    // with Pad below.
    font.U32(static_cast<std::uint32_t>(data.size()));
    if (tag == "head") headAt = offset;
    offset += (data.size() + 3) / 4 * 4;
  }
  for (const auto& table : tables) {
    font.data += table.second;
    font.Pad();
  }
  // Taken while the field in head is still zero; the sum of the whole file then comes to
  // 0xB1B0AFBA. The directory's sum for head also stays the one with the zero field.
  const std::uint32_t adjustment = 0xB1B0AFBAu - CheckSum(font.data);
  for (int k = 0; k < 4; ++k) font.data[headAt + 8 + k] = static_cast<char>(adjustment >> (24 - 8 * k));
  return font.data;
}

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = 0;
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    for (std::size_t k = 0; k < 3; ++k) {
      group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    // n bytes give n + 1 digits, the rest is "=": the single byte "M" becomes "TQ==".
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

}  // namespace quilltop::preview
