// Windows matches file names ignoring case itself, as DOS did: a name is
// handed to the system as it will store it, with no look at any directory.
#include "platform/dos_name.h"

#include <vector>

namespace quilltop {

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
      if (sys.ListDirectory(dir.c_str(), entries) == 0) {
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

std::string ResolveDosName(SystemCalls&, const std::string& path) {
  return HoldsNul(path) ? path : NameAsStored(path);
}

}  // namespace quilltop
