#include "platform/locale_glyphs.h"

#include <langinfo.h>

#include <cstring>

#include "platform/posix/console_posix.h"

namespace quilltop {

// The glyphs the terminal would show, in the locale's character set.
std::array<std::string, 256> LocaleGlyphs() {
  const char* codeset = ::nl_langinfo(CODESET);
  return TerminalGlyphs(codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0, codeset);
}

}  // namespace quilltop
