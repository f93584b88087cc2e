#include "preview/wildcat_codes.h"

#include <gtest/gtest.h>

namespace quilltop::preview {
namespace {

struct Case {
  const char* page;
  ColourDialect dialect;
  const char* ansi;
};

// Background first, foreground second; PC colour numbers become ANSI ones
// (blue 1 is ANSI 4, red 4 is ANSI 1, cyan 3 is ANSI 6, brown 6 is ANSI 3).
const Case kCases[] = {
    {"@0C@", ColourDialect::kPc, "\x1b[0;1;31;40m"},    // light red on black: the names
    {"@0A@", ColourDialect::kPc, "\x1b[0;1;32;40m"},    // light green on black
    {"@0D@", ColourDialect::kPc, "\x1b[0;1;35;40m"},    // light magenta on black
    {"@1E@", ColourDialect::kPc, "\x1b[0;1;33;44m"},    // yellow on blue: the heading
    {"@10@", ColourDialect::kPc, "\x1b[0;30;44m"},      // black on blue
    {"@13@", ColourDialect::kPc, "\x1b[0;36;44m"},      // cyan on blue
    {"@07@", ColourDialect::kPc, "\x1b[0;37;40m"},      // light grey on black, bold off again
    {"@08@", ColourDialect::kPc, "\x1b[0;1;30;40m"},    // dark grey: bold black
    {"@46@", ColourDialect::kPc, "\x1b[0;33;41m"},      // brown on red
    {"@9F@", ColourDialect::kPc, "\x1b[0;1;5;37;44m"},  // bright background: blink, read as bright
    {"@9F@", ColourDialect::kAixterm, "\x1b[0;97;104m"},
    {"@C0@", ColourDialect::kAixterm, "\x1b[0;30;101m"},
    {"@07@", ColourDialect::kAixterm, "\x1b[0;37;40m"},
    {"@CLS@    @10@x", ColourDialect::kPc, "\x1b[2J\x1b[1;1H    \x1b[0;30;44mx"},
    {"\x9b\r\n@PAUSE@\r\n", ColourDialect::kPc, "\x9b\r\n\r\n"},
    {"@0F@|@0C@  ", ColourDialect::kPc, "\x1b[0;1;37;40m|\x1b[0;1;31;40m  "},
    {"@@0A@x", ColourDialect::kPc, "@\x1b[0;1;32;40mx"},
    // Not codes: kept as text.
    {"@0c@ @G1@ @USER@ a@b @0A", ColourDialect::kPc, "@0c@ @G1@ @USER@ a@b @0A"},
    {"@cls@@pause@", ColourDialect::kPc, "@cls@@pause@"},
};

TEST(WildcatToAnsi, TranslatesEachCode) {
  for (const Case& c : kCases) {
    EXPECT_EQ(WildcatToAnsi(c.page, c.dialect), c.ansi) << "page: " << c.page;
  }
}

}  // namespace
}  // namespace quilltop::preview
