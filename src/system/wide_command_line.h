// The command line as Windows hands it to the program's entry, wmain: in
// UTF-16, taken into code page 437 like every name the program handles, so
// that -C names the same directory that the system then enters. A character
// that code page 437 cannot show comes as "?".
//
// The Windows side is windows/names_windows.cpp. A POSIX entry is
// given its arguments as bytes already, so POSIX has none.
#pragma once

#include <string>
#include <vector>

namespace quilltop {

// The `argc` arguments of `argv`, the program's name first, each in code page
// 437.
std::vector<std::string> Cp437Arguments(int argc, const wchar_t* const* argv);

}  // namespace quilltop
