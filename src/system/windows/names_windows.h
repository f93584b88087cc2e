// File names between the program and Win32's wide-character calls.
//
// The program's strings are code page 437, the character set of every file
// it reads, Quilltop.cfg's paths among them; the system takes and gives
// UTF-16. A character that code page 437 cannot show comes back as "?".
#pragma once

#include <cstddef>
#include <string>

namespace quilltop {

std::wstring WideName(const char* name);
std::string NarrowName(const wchar_t* name);

// WideName into a buffer of `size` characters, NUL-terminated, without
// allocating (for the last-resort calls of system_calls.h); false when the
// name does not fit.
bool WideNameInto(const char* name, wchar_t* out, std::size_t size);

}  // namespace quilltop
