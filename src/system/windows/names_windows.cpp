// Names and paths as Windows spells them: code page 437 names as the
// system's wide ones (names_windows.h), names as the system stores them
// (dos_name.h), separators and roots (path_names.h), the command line in
// code page 437 (wide_command_line.h), and the commands a warning suggests,
// none for cmd (shell_command.h).
#include <cstdint>
#include <vector>

#include "system/cp437.h"
#include "system/dos_name.h"
#include "system/path_names.h"
#include "system/shell_command.h"
#include "system/wide_command_line.h"
#include "system/windows/names_windows.h"

namespace quilltop {

bool WideNameInto(const char* name, wchar_t* out, std::size_t size) {
  std::size_t i = 0;
  for (; name[i] != '\0'; ++i) {
    if (i + 1 >= size) return false;
    // Every code page 437 character is in the Basic Multilingual Plane: one
    // UTF-16 unit each.
    out[i] = static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(name[i])));
  }
  if (size == 0) return false;
  out[i] = L'\0';
  return true;
}

std::wstring WideName(const char* name) {
  std::wstring wide;
  for (const char* p = name; *p != '\0'; ++p) {
    wide += static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(*p)));
  }
  return wide;
}

std::string NarrowName(const wchar_t* name) {
  std::string narrow;
  for (const wchar_t* p = name; *p != L'\0'; ++p) {
    int byte = UnicodeToCp437(static_cast<char32_t>(*p));
    narrow += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return narrow;
}

// Windows matches file names ignoring case itself, as DOS did: a name is
// handed to the system as it will store it, with no look at any directory.
std::string NameAsStored(const std::string& path) {
  std::string stored;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    const std::size_t kept = component.find_last_not_of(". ");
    if (kept != std::string::npos) component.erase(kept + 1);
    stored += component;
    if (end == path.size()) break;
    stored += path[end];
    start = end + 1;
  }
  return stored;
}

std::string SpellingOnDisk(SystemCalls& sys, const std::string& given) {
  if (given.empty() || HoldsNul(given)) return given;
  const std::string path = NameAsStored(given);
  // A drive ("C:") stays as written.
  std::size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  std::string spelled = path.substr(0, start);
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    if (!component.empty() && component != "." && component != "..") {
      std::vector<std::string> entries;
      // The directory listed is `spelled` without its last separator; a
      // root ("\", "C:\") as the system lists it.
      std::string dir = spelled;
      if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) {
        dir.pop_back();
        if (dir.empty()) dir = "\\.";
      }
      if (dir.empty()) dir = ".";
      bool found = false;
      if (!sys.ListDirectory(dir, entries)) {
        for (const std::string& entry : entries) {
          if (EqualIgnoringAsciiCase(entry, component)) {
            component = entry;
            found = true;
            break;
          }
        }
      }
      if (!found) return spelled + path.substr(start);
    }
    spelled += component;
    if (end == path.size()) break;
    spelled += path[end];
    start = end + 1;
  }
  return spelled;
}

std::string ResolveDosName(SystemCalls&, const std::string& path) { return HoldsNul(path) ? path : NameAsStored(path); }

// A drive's colon ends its part too: "C:NEWMEM.ANS" is NEWMEM.ANS in the
// drive's current directory.
const char* const kPathSeparators = "\\/:";
const char kPathSeparator = '\\';

// A drive ("C:\BBS", and also "C:BBS") or a server's share ("\\server\bbs").
bool IsAbsolutePath(const std::string& path) {
  return path.size() >= 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
}

bool IsWindowsPathElsewhere(const std::string&) { return false; }

std::vector<std::string> Cp437Arguments(int argc, const wchar_t* const* argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(NarrowName(argv[i]));
  return args;
}

// cmd has no short command that drops a file's last lines.
std::optional<std::string> DropLastLinesCommand(const std::string&, std::size_t) { return std::nullopt; }

}  // namespace quilltop
