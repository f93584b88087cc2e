// Member log fields that a board wrote in UTF-8, as boards on Linux and
// Windows write names, read as the code page 437 bytes that a DOS board
// would have written, so that pages and their columns come out alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quilltop {

// How the fields of the member log are read: a field that is valid UTF-8
// with at least one multi-byte sequence as UTF-8 (the default), or every
// field as the code page 437 bytes it holds.
enum class LogEncoding { kUtf8WhereValid, kCp437 };

// Whether `field` is valid UTF-8 holding at least one multi-byte sequence.
// Plain ASCII and code page 437 text with bytes above 127 (which are seldom
// valid UTF-8) are not.
bool ReadsAsUtf8(std::string_view field);

// The next character of valid UTF-8 `text` at `at`, which it moves past it.
char32_t NextUtf8Character(std::string_view text, std::size_t& at);

// What one character becomes in code page 437 (unicode_to_cp437.inc): the
// byte code page 437 has for it, the byte of its base letter, nothing for a
// combining mark, '?' for anything else.
struct Cp437Spelling {
  enum Kind { kStandard, kBase, kDropped, kUnknown };
  Kind kind;
  char byte;  // none for kDropped
};
Cp437Spelling SpellInCp437(char32_t ch);

// A field that ReadsAsUtf8, each character as its one code page 437 byte
// (or none), in place.
void Utf8FieldToCp437(std::string& field);

// Text that Windows wrote as UTF-16 (Notepad's "Unicode"), known by its
// byte-order mark at the start: FF FE little-endian, FE FF big-endian. Its
// characters after the mark, each as its one code page 437 byte (or none)
// as SpellInCp437 gives it; a character beyond U+FFFF, an unpaired
// surrogate and a last odd byte as "?". Nothing where `text` has no such
// mark.
std::optional<std::string> Utf16TextToCp437(std::string_view text);

}  // namespace quilltop
