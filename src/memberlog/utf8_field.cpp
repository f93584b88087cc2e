#include "memberlog/utf8_field.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "memberlog/field_bytes.h"

namespace quilltop {
namespace {

// A range of code points, both ends included, that all become the same byte. Rows must be in
// ascending order without overlap, since SpellInCp437 finds them by binary search.
struct FoldRow {
  char32_t first;
  char32_t last;
  Cp437Spelling::Kind kind;
  std::uint8_t byte;
};

constexpr Cp437Spelling::Kind kStandard = Cp437Spelling::kStandard;
constexpr Cp437Spelling::Kind kBase = Cp437Spelling::kBase;
constexpr Cp437Spelling::Kind kDropped = Cp437Spelling::kDropped;

// Made by unicode_to_cp437.py, beside this file.
constexpr FoldRow kFoldRows[] = {
#include "memberlog/unicode_to_cp437.inc"
};

// The length of the valid UTF-8 sequence at `at`, or 0 where there is none
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate,
// a code point beyond U+10FFFF).
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  unsigned char low = 0x80;  // the bounds of the second byte
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  // The length is tested first, so a sequence cut by the end of the text is not read past it.
  if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

bool ReadsAsUtf8(std::string_view field) {
  if (!HoldsHighByte(field)) return false;
  for (std::size_t at = 0; at < field.size();) {
    const std::size_t length = SequenceLength(field, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

char32_t NextUtf8Character(std::string_view text, std::size_t& at) {
  const std::size_t length = SequenceLength(text, at);
  auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[at + i])); };
  // The mask leaves only the lead byte's payload bits. For C3 A9 the length is 2: 0xC3 & 0x1F is
  // 3, and 3 << 6 | 0x29 gives 0xE9.
  char32_t ch = length == 1 ? byte(0) : byte(0) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) ch = (ch << 6) | (byte(i) & 0x3F);
  // At least one byte, so that a loop over the text moves on even where no valid sequence stands.
  at += std::max<std::size_t>(length, 1);
  return ch;
}

Cp437Spelling SpellInCp437(char32_t ch) {
  if (ch < 0x80) return {Cp437Spelling::kStandard, static_cast<char>(ch)};
  // Finds the first row starting after ch, so only the row before it can hold ch.
  const FoldRow* row = std::upper_bound(std::begin(kFoldRows), std::end(kFoldRows), ch,
                                        [](char32_t c, const FoldRow& r) { return c < r.first; });
  if (row == std::begin(kFoldRows) || ch > (row - 1)->last) return {Cp437Spelling::kUnknown, '?'};
  --row;
  return {row->kind, static_cast<char>(row->byte)};
}

void Utf8FieldToCp437(std::string& field) {
  std::size_t out = 0;
  for (std::size_t at = 0; at < field.size();) {
    if (static_cast<unsigned char>(field[at]) < 0x80) {
      field[out++] = field[at++];
      continue;
    }
    const Cp437Spelling spelling = SpellInCp437(NextUtf8Character(field, at));
    // A character beyond ASCII takes two bytes or more and gives at most one, so writing never
    // overtakes reading.
    if (spelling.kind != Cp437Spelling::kDropped) field[out++] = spelling.byte;
  }
  field.resize(out);
}

std::optional<std::string> Utf16TextToCp437(std::string_view text) {
  if (text.size() < 2) return std::nullopt;
  auto unit = [&text](std::size_t at, std::size_t high) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[at + high]) << 8 |
                                 static_cast<unsigned char>(text[at + 1 - high]));
  };
  const char32_t mark = unit(0, 1);  // FF FE read little-endian is U+FEFF
  if (mark != 0xFFFE && mark != 0xFEFF) return std::nullopt;
  const std::size_t high = mark == 0xFEFF ? 1 : 0;  // where each unit's high byte stands
  std::string out;
  for (std::size_t at = 2; at < text.size(); at += 2) {
    if (at + 1 == text.size()) {
      out += '?';
      break;
    }
    char32_t ch = unit(at, high);
    if (ch >= 0xD800 && ch <= 0xDFFF) {
      // A pair stands for a character beyond U+FFFF, which code page 437
      // has no byte for; one of a pair alone is no character at all.
      if (ch <= 0xDBFF && at + 3 < text.size() && unit(at + 2, high) >= 0xDC00 && unit(at + 2, high) <= 0xDFFF) {
        at += 2;
      }
      out += '?';
      continue;
    }
    const Cp437Spelling spelling = SpellInCp437(ch);
    if (spelling.kind != Cp437Spelling::kDropped) out += spelling.byte;
  }
  return out;
}

}  // namespace quilltop
