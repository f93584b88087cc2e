/*
 * Feeds short pages to DosRenditions and compares the whole text that comes back, so that both the
 * rewritten colour sequences and the bytes left alone are checked.
 */
#include "preview/dos_renditions.h"

#include <gtest/gtest.h>

namespace quilltop::preview {
namespace {

TEST(DosRenditions, WritesTheWholeRenditionInForce) {
  struct Case {
    const char* page;
    const char* shown;
  };
  // A result starts from 0 and names bold, blink, foreground and background in that order,
  // whatever the page's order: "5;1;37;44" becomes "0;1;5;37;44". Attributes carry over within one
  // page, and each case starts afresh.
  const Case cases[] = {
      {"\x1b[0;44;36m", "\x1b[0;36;44m"},
      {"\x1b[1;44;33mP\x1b[44;30m", "\x1b[0;1;33;44mP\x1b[0;1;30;44m"},  // bold stays on
      {"\x1b[1;44;33m\x1b[0m", "\x1b[0;1;33;44m\x1b[0;37;40m"},
      {"\x1b[1m\x1b[m", "\x1b[0;1;37;40m\x1b[0;37;40m"},  // no parameter is 0
      // Concealed: the background colour, without bold, until a reset.
      {"\x1b[1;40;32m1\x1b[1;40;8m  QuillTop", "\x1b[0;1;32;40m1\x1b[0;30;40m  QuillTop"},
      {"\x1b[44m\x1b[8mx\x1b[1;31my\x1b[0mz", "\x1b[0;37;44m\x1b[0;34;44mx\x1b[0;34;44my\x1b[0;37;40mz"},
      {"\x1b[8m\x1b[28m", "\x1b[0;30;40m\x1b[0;37;40m"},
      {"\x1b[7m\x1b[27m", "\x1b[0;30;47m\x1b[0;37;40m"},
      {"\x1b[5;1;37;44m", "\x1b[0;1;5;37;44m"},
      // Not renditions: unchanged.
      {"\x1b[2J\x1b[22;7H\xC9", "\x1b[2J\x1b[22;7H\xC9"},
      {"\x1b[1;40", "\x1b[1;40"},
  };
  for (const Case& c : cases) EXPECT_EQ(DosRenditions(c.page), c.shown) << c.page;
}

}  // namespace
}  // namespace quilltop::preview
