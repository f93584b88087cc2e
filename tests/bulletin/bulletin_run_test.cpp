// Whole runs of the built program on a board in a temporary directory: the
// working files, Regs.dat and the four bulletins it leaves, and what is left
// of an earlier run's files when a run stops.
//
// The expected pages are built here from the formats' own texts: working
// lines from their pieces, heads and feet from their literal lines.

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format_fixture.h"
#include "support/formats.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::FileExists;
using testing::ProgramOptions;
using testing::ProgramResult;
using testing::DotFiles;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

using namespace testing::formats;
// Runs the built program in a temporary directory and compares what it leaves there with working
// files and pages built independently here. A test writes the configuration with Configure and the
// log with Log, then calls Run. WorkingLines predicts a format's working file, RegsLines reverses
// that into Regs.dat, and ExpectPage lays those rows out as the finished page. Runs within one
// test share the directory, so a later run meets the files of an earlier one. Arrays of four are
// indexed by Fmt, whose values must follow the order ANSI, ASCII, RIP, Wildcat.
const std::array<std::string, 4> kWorkingFile = {"Ans.dat", "Asc.dat", "Rip.dat", "Wc.dat"};
const std::array<std::string, 4> kPage = {"NEWMEM.ANS", "NEWMEM.ASC", "NEWMEM.RIP", "NEWMEM.BBS"};
// Indexed by the numeric value of ListingMode, so the words must stay in the order kDate, kAmount,
// kBoth.
const std::array<std::string, 3> kModeWord = {"DATE", "AMOUNT", "BOTH"};

const std::string kEsc = "\x1b";
const std::string kHeading = "Proudly Presents Our Newest Supporting Members";
const std::string kBanner = "QuillTop 1.04 - Maplerun Codeshop - 555-013-6690/6691/6692";

std::string Times(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// Code page 437 box-drawing characters.
const std::string kTopLeft = "\xC9", kTopRight = "\xBB", kBottomLeft = "\xC8", kBottomRight = "\xBC";
const std::string kVertical = "\xBA", kHorizontal = "\xCD";

// ---- the formats' texts ----------------------------------------------------

// A member's fields as every working line has them: each byte below 32,
// and 127, a space.
Member Blanked(Member m) {
  // The loop goes over pointers because the fields must be changed in place; m is a by-value copy,
  // so the caller's member keeps its bytes.
  for (std::string* field : {&m.name, &m.date, &m.amount}) {
    for (char& c : *field) {
      // The cast matters where char is signed: code page 437 letters such as 0x82 would be
      // negative there, compare below 32 and be blanked too.
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    }
  }
  return m;
}

// RIP puts one member in each button, and the BOTH listing needs the whole width for one member.
// The remaining cases pair two members, with ANSI, ASCII and Wildcat sharing the rule.
bool TwoPerLine(Fmt f, ListingMode m) { return f != kRip && m != ListingMode::kBoth; }

std::string WorkingLine(Fmt f, ListingMode m, Member a, Member b) {
  a = Blanked(a);
  b = Blanked(b);
  const std::string white = kEsc + "[1;40;37m", red = kEsc + "[1;40;31m", green = kEsc + "[1;40;32m";
  switch (f) {
    case kAnsi:
      switch (m) {
        case ListingMode::kDate:
          // Dates are not padded in this layout, so a short left date moves the bar and the right
          // half towards it.
          return red + Pad(a.name, 19) + white + "  " + green + a.date + white + " |  " + red + Pad(b.name, 19) +
                 white + "   " + green + b.date;
        case ListingMode::kAmount:
          return red + Pad(a.name, 19) + white + "  " + green + Pad(a.amount, 7) + white + "  |  " + red +
                 Pad(b.name, 19) + white + "   " + green + Pad(b.amount, 7);
        case ListingMode::kBoth:
          return red + Pad(a.name, 19) + white + "  " + green + Pad(a.amount, 7) + Spaces(11) + kEsc + "[1;40;35m" +
                 a.date;
      }
      break;
    case kAscii:
      switch (m) {
        case ListingMode::kDate:
          return Spaces(6) + Pad(a.name, 17) + Spaces(4) + a.date + " |  " + Pad(b.name, 17) + Spaces(4) + b.date;
        case ListingMode::kAmount:
          return Spaces(7) + Pad(a.name, 17) + Spaces(4) + Pad(a.amount, 8) + " |  " + Pad(b.name, 17) + Spaces(4) +
                 Pad(b.amount, 8);
        case ListingMode::kBoth:
          return Spaces(13) + Pad(a.name, 17) + Spaces(5) + Pad(a.amount, 8) + Spaces(9) + a.date;
      }
      break;
    case kRip:
      switch (m) {
        case ListingMode::kDate: return Pad(a.name, 17) + Spaces(4) + a.date;
        // With fields inside their widths this is 17 + 7 + 8 = 32 bytes, trailing spaces included,
        // because the amount is padded even at the end of the line.
        case ListingMode::kAmount: return Pad(a.name, 17) + Spaces(7) + Pad(a.amount, 8);
        // No gap separates amount and date here: an amount of 8 characters or more runs straight
        // into the date.
        case ListingMode::kBoth: return Pad(a.name, 17) + Pad(a.amount, 8) + a.date;
      }
      break;
    case kWildcat:
      switch (m) {
        case ListingMode::kDate:
          return "  @0C@    " + Pad(a.name, 19) + "@0A@   " + a.date + "@0F@ |@0C@  " + Pad(b.name, 19) + "@0A@   " +
                 b.date;
        case ListingMode::kAmount:
          return "  @0C@     " + Pad(a.name, 19) + "@0A@  " + Pad(a.amount, 8) + "@0F@ |@0C@  " + Pad(b.name, 19) +
                 "@0A@   " + Pad(b.amount, 8);
        case ListingMode::kBoth:
          return "  @0C@           " + Pad(a.name, 19) + "@0A@  " + Pad(a.amount, 8) + "@0D@          " + a.date;
      }
      break;
  }
  // Reached when f or m holds none of the listed values, since each listed pair returns above.
  return {};
}

// The working file's lines, oldest first; `extraStep`: one more line of
// empty members, as trailing blank lines give under the plain end test.
std::vector<std::string> WorkingLines(Fmt f, ListingMode m, const std::vector<Member>& members, bool extraStep) {
  std::vector<std::string> lines;
  // Three members in a paired layout give two lines, (1, 2) and (3, empty); in a single layout
  // they give three.
  std::size_t step = TwoPerLine(f, m) ? 2 : 1;
  for (std::size_t i = 0; i < members.size(); i += step) {
    lines.push_back(WorkingLine(f, m, members[i], step == 2 && i + 1 < members.size() ? members[i + 1] : Member{}));
  }
  // The extra line is added after the members' own lines and does not fill a free right half. The
  // cases that use it in a paired layout therefore have an even number of members.
  if (extraStep) lines.push_back(WorkingLine(f, m, {}, {}));
  return lines;
}

std::string WithLineEnds(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// A line read back from its end comes whole up to 254 bytes, else as its
// last 254.
std::string ReadBack(const std::string& line) { return line.size() <= 254 ? line : line.substr(line.size() - 254); }

// Regs.dat: an empty line, then the working lines newest first.
std::vector<std::string> RegsLines(const std::vector<std::string>& working) {
  // With no working lines the leading empty line is missing as well, so Regs.dat is expected to be
  // 0 bytes long rather than a single CR LF.
  if (working.empty()) return {};
  std::vector<std::string> regs{""};
  // Each line passes through ReadBack, so one of 274 bytes loses its first 20 here while the
  // working file still holds it whole.
  for (auto it = working.rbegin(); it != working.rend(); ++it) regs.push_back(ReadBack(*it));
  return regs;
}

// Each piece is placed by a cursor move, ESC [ row ; column H, so the order of the pieces is part
// of the expected bytes even where the screen would look the same. `rows` must hold at least 14
// entries; Rows sees to that by filling up with empty strings.
std::string AnsiPage(ListingMode m, const std::vector<std::string>& rows) {
  const std::string white = kEsc + "[1;40;37m";
  std::string page = kEsc + "[2J\r\n";
  page += kEsc + "[1;5H" + kEsc + "[0;44;36m" + kTopLeft + Times(kHorizontal, 65) + "\r\n";
  // The left corner stands in column 5 and the 65 line characters fill columns 6 to 70, which puts
  // the right corner in column 71.
  page += kEsc + "[1;71H" + kEsc + "[0;44;30m" + kTopRight + "\r\n";
  page += kEsc + "[2;5H" + kEsc + "[44;36m" + kVertical + Spaces(65) + "\r\n";
  page += kEsc + "[2;71H" + kEsc + "[44;30m" + kVertical + "\r\n";
  page += kEsc + "[3;5H" + kEsc + "[44;36m" + kVertical + Spaces(65) + "\r\n";
  page += kEsc + "[3;71H" + kEsc + "[44;30m" + kVertical + "\r\n";
  page += kEsc + "[3;10H" + kEsc + "[1;44;33m" + Spaces(6) + kHeading + kEsc + "[0m\r\n";
  // The bottom edge starts in column 6, one to the right of the corner, because that corner has
  // another colour and is written by the next line.
  page += kEsc + "[4;6H" + kEsc + "[44;30m" + Times(kHorizontal, 65) + kBottomRight + "\r\n";
  page += kEsc + "[4;5H" + kEsc + "[44;36m" + kBottomLeft + "\r\n";
  // The start column of the member rows depends on the listing: unlike the ASCII lines, the ANSI
  // working lines carry no left margin of their own.
  int column = 0;
  switch (m) {
    case ListingMode::kDate:
      page += kEsc + "[5;5H" + white + "  NAME                 DATE     |  NAME                  DATE  \r\n";
      page += kEsc + "[6;5H" + white + Spaces(32) + "|\r\n";
      column = 7;
      break;
    case ListingMode::kAmount:
      page += kEsc + "[5;5H" + white + "   NAME                 AMOUNT   |  NAME                  AMOUNT\r\n";
      page += kEsc + "[6;5H" + white + Spaces(33) + "|\r\n";
      column = 8;
      break;
    case ListingMode::kBoth:
      page += kEsc + "[5;5H" + white + "         NAME                 AMOUNT            DATE           \r\n";
      page += kEsc + "[6;5H" + white + Spaces(64) + "\r\n";
      column = 14;
      break;
  }
  // Screen rows 7 to 20 take rows[0] to rows[13]. A row without a member still gets its cursor
  // move and line end, so the number of lines in the page is constant.
  for (int r = 7; r <= 20; ++r) {
    page += kEsc + "[" + std::to_string(r) + ";" + std::to_string(column) + "H" + rows[r - 7] + "\r\n";
  }
  // The leading 1;40;8 asks the terminal to conceal the text, and the next line resets the
  // attributes so that later output is visible again.
  page += kEsc + "[22;7H" + kEsc + "[1;40;8m  " + kBanner + "\r\n";
  page += kEsc + "[0;40;37m\r\n";
  return page;
}

// The frame is plain text without cursor moves, so the widths have to add up by themselves, and
// the member rows rely on the margins already inside their working lines.
std::string AsciiPage(ListingMode m, const std::vector<std::string>& rows) {
  std::string page;
  page += Spaces(3) + kTopLeft + Times(kHorizontal, 67) + kTopRight + "\r\n";
  page += Spaces(3) + kVertical + Spaces(67) + kVertical + "\r\n";
  // 11 spaces, the 46 characters of the heading and 10 spaces make 67, the same inner width as the
  // lines above and below.
  page += Spaces(3) + kVertical + Spaces(11) + kHeading + Spaces(10) + kVertical + "\r\n";
  page += Spaces(3) + kBottomLeft + Times(kHorizontal, 67) + kBottomRight + "\r\n";
  switch (m) {
    case ListingMode::kDate:
      page += "      NAME                 DATE     |  NAME                 DATE      \r\n";
      page += Spaces(36) + "|" + Spaces(36) + "\r\n";
      break;
    case ListingMode::kAmount:
      page += "       NAME                 AMOUNT   |  NAME                 AMOUNT     \r\n";
      page += Spaces(37) + "|" + Spaces(36) + "\r\n";
      break;
    case ListingMode::kBoth:
      page += "             NAME                  AMOUNT           DATE               \r\n";
      page += Spaces(72) + "\r\n";
      break;
  }
  // Fourteen rows are written whatever the number of members; an empty one gives a bare CR LF and
  // keeps the banner on the same line of the page.
  for (int i = 0; i < 14; ++i) page += rows[i] + "\r\n";
  page += "\r\n" + Spaces(7) + kBanner + "\r\n";
  return page;
}

// Same layout idea as AsciiPage, but with @..@ codes in the text. They add bytes to the file, so
// their exact places matter to the comparison as much as the visible characters do.
std::string WildcatPage(ListingMode m, const std::vector<std::string>& rows) {
  std::string page;
  page += "@CLS@" + Spaces(4) + "@10@" + kTopLeft + Times(kHorizontal, 67) + "@07@" + "@13@" + kTopRight + "@07@\r\n";
  page += Spaces(4) + "@10@" + kVertical + Spaces(67) + "@07@" + "@13@" + kVertical + "@07@\r\n";
  page += Spaces(4) + "@10@" + kVertical + Spaces(11) + "@1E@" + kHeading + Spaces(10) + "@07@" + "@13@" + kVertical +
          "@07@\r\n";
  // Here the code changes straight after the corner, so the whole lower edge shares the code of
  // the right side; in the top line it changes only before the right corner.
  page += Spaces(4) + "@10@" + kBottomLeft + "@13@" + Times(kHorizontal, 67) + kBottomRight + "@07@\r\n";
  switch (m) {
    case ListingMode::kDate:
      page += Spaces(6) + "@0F@NAME" + Spaces(18) + "DATE" + Spaces(5) + "|" + Spaces(2) + "NAME" + Spaces(18) +
              "DATE" + Spaces(6) + "@07@\r\n";
      page += Spaces(37) + "@0F@|" + Spaces(36) + "@07@\r\n";
      break;
    case ListingMode::kAmount:
      page += Spaces(7) + "@0F@NAME" + Spaces(17) + "AMOUNT" + Spaces(3) + "|" + Spaces(2) + "NAME" + Spaces(18) +
              "AMOUNT" + Spaces(5) + "@07@\r\n";
      page += Spaces(37) + "@0F@|" + Spaces(36) + "@07@\r\n";
      break;
    case ListingMode::kBoth:
      page += Spaces(13) + "@0F@NAME" + Spaces(17) + "AMOUNT" + Spaces(12) + "DATE" + Spaces(7) + "@07@\r\n";
      // One member per line needs no dividing bar, so this row is blanks alone.
      page += Spaces(78) + "@07@\r\n";
      break;
  }
  for (int i = 0; i < 14; ++i) page += rows[i] + "\r\n";
  page += "\r\n@08@" + Spaces(8) + kBanner + "\r\n";
  page += "@PAUSE@\r\n";
  return page;
}

// The RIP cells 1 to 15 that carry the members, by their rectangles.
const std::array<std::string, 15> kRipCells = {"142O8M34", "8W2OGE34", "143C8M3S", "8W3CGE3S", "14408M4G",
                                               "8W40GE4G", "144O8M54", "8W4OGE54", "145C8M5S", "8W5CGE5S",
                                               "14608M6G", "8W60GE6G", "146O8M74", "8W6OGE74", "147C8M7S"};
// The length of the whole scene, line ends included, when the fifteen labels are empty. It must
// change together with any fixed line of the scene.
constexpr std::size_t kEmptyRipBytes = 2422;

// Backslash, ! and | have a meaning in RIP text, so each gets a backslash before it. The 8-byte
// Bang!|Bar becomes the 10-byte Bang\!\|Bar, and the page grows by the escaped length.
std::string RipLabel(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '\\' || c == '!' || c == '|') out += '\\';
    out += c;
  }
  return out;
}

// The RIP scene's member labels, its length and its last lines; its fixed
// lines are the RIP format's own tests'.
void ExpectRipPage(const std::string& page, const std::vector<std::string>& rows) {
  std::vector<std::string> lines = Lines(page);
  // Stops this function before the indexing below could run past the end; the caller carries on,
  // as an ASSERT returns from the current function alone.
  ASSERT_EQ(lines.size(), 105u);
  std::size_t labelBytes = 0;
  for (std::size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(lines[88 + i], "!|1U" + kRipCells[i] + "0000<>" + RipLabel(rows[i]) + "<>") << "cell " << i + 1;
    labelBytes += RipLabel(rows[i]).size();
  }
  EXPECT_EQ(lines[103], "@PAUSE@");
  EXPECT_EQ(lines[104], "!|1M000U0FGN870100000^M");
  // The total length also catches a changed length in the fixed lines, which are not compared
  // here.
  EXPECT_EQ(page.size(), kEmptyRipBytes + labelBytes);
}

// The page rows: Regs.dat lines 2 onwards, empty past its end.
std::vector<std::string> Rows(const std::vector<std::string>& regs, std::size_t count) {
  std::vector<std::string> rows;
  // Starting at 1 skips the empty line that opens Regs.dat. For lines "", L2, L1 and a count of 14
  // the result is L2, L1 and twelve empty strings; older lines beyond the count are dropped.
  for (std::size_t i = 1; i <= count; ++i) rows.push_back(i < regs.size() ? regs[i] : "");
  return rows;
}

// The text pages have 14 member rows and the RIP scene has 15 cells, so a long log shows one line
// more there. The count passed to Rows must match what the page builder indexes.
void ExpectPage(Fmt f, ListingMode m, const std::string& page, const std::vector<std::string>& regs) {
  switch (f) {
    case kAnsi: EXPECT_EQ(page, AnsiPage(m, Rows(regs, 14))); break;
    case kAscii: EXPECT_EQ(page, AsciiPage(m, Rows(regs, 14))); break;
    case kRip: ExpectRipPage(page, Rows(regs, 15)); break;
    case kWildcat: EXPECT_EQ(page, WildcatPage(m, Rows(regs, 14))); break;
  }
}

// ---- the board -------------------------------------------------------------

std::vector<Member> Numbered(int count) {
  std::vector<Member> members;
  for (int i = 1; i <= count; ++i) {
    // Two digits keep the fields equally wide up to 99: member 7 is "Member 07", "01/07/93",
    // "$07.00".
    std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    members.push_back({"Member " + n, "01/" + n + "/93", "$" + n + ".00"});
  }
  return members;
}

// Blocks go in the order given, and the programme's newest member is the last one. The trailer is
// added as raw bytes, which lets a case end the log with blank lines.
std::string Log(const std::vector<Member>& members, const std::string& trailer = "") {
  std::string log;
  for (const Member& m : members) log += Block(m);
  return log + trailer;
}

// Tells a file left alone from one replaced by a file with the same bytes: a replacement made by
// renaming has another inode number. If stat fails, the failure is recorded and the zero of the
// cleared struct is returned.
ino_t Inode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// GoogleTest creates a new fixture object, and with it a new TempDir, for each test and each
// parameter, so no case sees the files of another.
class BulletinRun : public ::testing::Test {
 protected:
  // Quilltop.cfg selecting `formats` (the others "N"), with the pages at
  // their usual names unless `paths` says otherwise.
  void Configure(const std::vector<Fmt>& formats, const std::string& mode, std::array<std::string, 4> paths = kPage) {
    std::array<std::string, 4> flags = {"N", "N", "N", "N"};
    // Fmt serves directly as an index, so the order in which the caller lists the formats does not
    // affect the configuration.
    for (Fmt f : formats) flags[f] = "Y";
    WriteFile(dir / "Quilltop.cfg", testing::ConfigText({"MEMBERS.LOG", flags[0], paths[0], flags[1], paths[1],
                                                         flags[2], paths[2], flags[3], paths[3], mode}));
  }

  ProgramResult Run(const ProgramOptions& options = {}) {
    ProgramResult result = testing::RunQuilltop(dir.path(), options);
    // Checked after every run, including those expected to fail. It is an EXPECT so that the
    // result still reaches the test, which can then report status and output as well.
    EXPECT_EQ(DotFiles(dir.path()), std::vector<std::string>{}) << "a temporary file is left";
    return result;
  }

  std::string Read(const std::string& name) { return ReadFile(dir / name); }

  TempDir dir;
};

// ---- the page fill ---------------------------------------------------------

struct FillCase {
  // Becomes part of the test's name unchanged, so it must be unique in the suite and consist of
  // letters and digits.
  const char* what;
  std::vector<Fmt> formats;
  ListingMode mode;
  std::vector<Member> members;
  std::string trailer;           // after the last block of the log
  std::vector<Fmt> extraStepIn;  // formats that read the trailer as one more step
  // GoogleTest prints a parameter through this operator when a case fails; the short name replaces
  // a dump of the struct's bytes.
  friend std::ostream& operator<<(std::ostream& os, const FillCase& c) { return os << c.what; }
};

class BulletinFill : public BulletinRun, public ::testing::WithParamInterface<FillCase> {};

// Follows a log through each stage for one listing: first the working file of each selected
// format, then its page, and last the Regs.dat left at the end. The expected page is derived from
// the expected working lines, not from the files the run wrote, so a wrong working file cannot
// hide a wrong page.
TEST_P(BulletinFill, WorkingFilesRegsAndPages) {
  const FillCase& c = GetParam();
  Configure(c.formats, kModeWord[static_cast<std::size_t>(c.mode)]);
  WriteFile(dir / "MEMBERS.LOG", Log(c.members, c.trailer));

  ProgramResult result = Run();
  ASSERT_EQ(result.status, 0) << result.out << result.err;

  // Declared outside the loop because its last value is needed afterwards. The formats of a case
  // must therefore be listed in the order in which the program renders them.
  std::vector<std::string> regs;
  for (Fmt f : c.formats) {
    SCOPED_TRACE(kPage[f]);
    bool extra = std::find(c.extraStepIn.begin(), c.extraStepIn.end(), f) != c.extraStepIn.end();
    std::vector<std::string> working = WorkingLines(f, c.mode, c.members, extra);
    EXPECT_EQ(Read(kWorkingFile[f]), WithLineEnds(working));
    regs = RegsLines(working);
    ExpectPage(f, c.mode, Read(kPage[f]), regs);
  }
  // Regs.dat holds every working line of the last format rendered.
  EXPECT_EQ(Read("Regs.dat"), WithLineEnds(regs));
}

// The letter at the start of every field, A for the first member, B for the second, shows which
// member a misplaced field belongs to. Lengths must be at least 1, because length - 1 would wrap
// round at 0.
std::vector<Member> Long(int count, std::size_t nameLength, std::size_t dateLength, std::size_t amountLength) {
  std::vector<Member> members;
  for (int i = 0; i < count; ++i) {
    char tag = static_cast<char>('A' + i);
    members.push_back({std::string(1, tag) + std::string(nameLength - 1, 'n'),
                       std::string(1, tag) + std::string(dateLength - 1, 'd'),
                       std::string(1, tag) + std::string(amountLength - 1, '$')});
  }
  return members;
}

const std::vector<Fmt> kPairFormats = {kAnsi, kAscii, kWildcat};
const std::vector<Fmt> kAll(kAllFormats.begin(), kAllFormats.end());

// Thirty-one members make 16 paired lines and 31 RIP lines, and sixteen in BOTH make 16 lines in
// each format, so both overflow the 14 rows and the 15 cells. WorkingLineOver254 gives a RIP line
// of 240 + 4 + 30 = 274 bytes, of which the page keeps the last 254. The literals of
// ControlBytesInFields are split because a hex escape takes in every hex digit after it: \x01
// followed by Bob would swallow the B.
INSTANTIATE_TEST_SUITE_P(
    Cases, BulletinFill,
    ::testing::Values(
        FillCase{"OddCountDate", kAll, ListingMode::kDate, Numbered(3), "", {}},
        FillCase{"EvenCountAmount", kAll, ListingMode::kAmount, Numbered(4), "", {}},
        FillCase{"EmptyLogBoth", kAll, ListingMode::kBoth, {}, "", {}},
        FillCase{"MoreMembersThanRowsDate", kAll, ListingMode::kDate, Numbered(31), "", {}},
        FillCase{"MoreMembersThanRowsBoth", kAll, ListingMode::kBoth, Numbered(16), "", {}},
        FillCase{"TrailingBlankLineDate", kAll, ListingMode::kDate, Numbered(2), "\r\n", {kAscii, kWildcat}},
        FillCase{"TrailingBlankLineBoth", kAll, ListingMode::kBoth, Numbered(1), "\r\n", {kAscii, kWildcat}},
        FillCase{"FieldsLongerThanWidthsAmount", kAll, ListingMode::kAmount, Long(3, 25, 8, 12), "", {}},
        FillCase{"FieldsLongerThanWidthsBoth", kAll, ListingMode::kBoth, Long(2, 21, 8, 10), "", {}},
        FillCase{"WorkingLineOver254", kAll, ListingMode::kDate, Long(3, 240, 30, 5), "", {}},
        FillCase{"RipEscaping",
                 {kRip, kWildcat},
                 ListingMode::kAmount,
                 {{"Back\\slash", "01/01/93", "$1!"}, {"Bang!|Bar", "01/02/93", "$2"}, {"\\!|", "", ""}},
                 "",
                 {}},
        FillCase{"ControlBytesInFields",
                 kAll,
                 ListingMode::kBoth,
                 {{"Ann\vLee\x1b[2J", "01/01/93\x7f", "$5\t"},
                  {"\x01"
                   "Bob\x1f",
                   "\x1b"
                   "01/02/93",
                   "\x07$6"}},
                 "",
                 {}}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- member logs as Linux and Windows boards write them --------------------

// The files a run leaves beside the log, by name.
std::vector<std::pair<std::string, std::string>> RunFiles(const std::string& dir) {
  // Keeping the name with the bytes makes a failed comparison of two lists show which file
  // differs.
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : {"Ans.dat", "Asc.dat", "Rip.dat", "Wc.dat", "Regs.dat", "NEWMEM.ANS", "NEWMEM.ASC",
                           "NEWMEM.RIP", "NEWMEM.BBS"}) {
    files.emplace_back(name, ReadFile(dir + "/" + name));
  }
  return files;
}

// Drops every CR, not just those before an LF, so it suits logs whose fields contain none.
std::string LfOnly(const std::string& crlf) {
  std::string lf;
  for (char c : crlf) {
    if (c != '\r') lf += c;
  }
  return lf;
}

// The twin, written the DOS way by hand: CR LF line ends, the names in code
// page 437 (é 0x82, ü 0x81, ñ 0xA4, ß 0xE1, ö 0x94, æ 0x91; ő, Ł, ż and ę
// as their base letters), and the same members as their boards write them
// in UTF-8.
const std::vector<Member> kDosMembers = {{"Jos\x82 M\x81ller", "01/02/93", "$5"},
                                         {"Nu\xA4"
                                          "ez Stra\xE1"
                                          "e",
                                          "01/03/93", "$6"},
                                         {"Od\x94n \x91sa", "01/04/93", "$7"},
                                         {"Lukasz Wal\x82sa", "01/05/93", "$8"},
                                         {"Zofia Zak", "01/06/93", "$9"},
                                         {"Ann Lee", "01/07/93", "$10"}};
// Matches kDosMembers entry by entry, which the mixed log below depends on. In "Ődön ǽsa" the ö
// has a code page 437 byte, 0x94, while Ő and ǽ have none and are expected as O and as æ, 0x91.
const std::vector<Member> kUtf8Members = {{"José Müller", "01/02/93", "$5"}, {"Nuñez Straße", "01/03/93", "$6"},
                                          {"Ődön ǽsa", "01/04/93", "$7"},    {"Łukasz Wałésa", "01/05/93", "$8"},
                                          {"Zofia Żak", "01/06/93", "$9"},   {"Ann Lee", "01/07/93", "$10"}};

// `log` is the exact input under test; the twin it is compared with is built from kDosMembers plus
// twinTrailer.
struct TwinCase {
  const char* what;
  std::string log;
  std::string twinTrailer;  // after the twin's last block
  friend std::ostream& operator<<(std::ostream& os, const TwinCase& c) { return os << c.what; }
};

std::vector<TwinCase> TwinCases() {
  const std::string dos = Log(kDosMembers);
  const std::string utf8 = Log(kUtf8Members);
  const std::string mark = "\xEF\xBB\xBF";
  // Entries 1 and 3 keep their code page 437 bytes among UTF-8 neighbours, so the encoding has to
  // be settled name by name and not once for the whole log.
  std::vector<Member> both = kUtf8Members;
  both[1] = kDosMembers[1];
  both[3] = kDosMembers[3];
  // The log runs from oldest to newest, so leaving out the last member lets the case append that
  // block with other line ends.
  const std::vector<Member> allButLast(kDosMembers.begin(), kDosMembers.end() - 1);
  return {
      {"LF-only line ends", LfOnly(dos), ""},
      {"a CR LF log with its newest block appended with LF", Log(allButLast) + LfOnly(Block(kDosMembers.back())), ""},
      {"empty lines at the end, with LF", LfOnly(dos) + "\n\n", "\r\n\r\n"},
      {"a byte-order mark", mark + dos, ""},
      {"UTF-8 names", utf8, ""},
      {"UTF-8 names and code page 437 names in one log", Log(both), ""},
      {"UTF-8 names, a byte-order mark and LF line ends, as a Linux editor saves them", mark + LfOnly(utf8), ""},
  };
}

class BulletinTwin : public BulletinRun, public ::testing::WithParamInterface<TwinCase> {};

// Each listing of each format: the files of the log are byte for byte those
// of its twin, and the twin's pages are the formats' own.
TEST_P(BulletinTwin, GivesTheFilesOfItsDosTwin) {
  const TwinCase& c = GetParam();
  for (ListingMode mode : {ListingMode::kDate, ListingMode::kAmount, ListingMode::kBoth}) {
    SCOPED_TRACE(kModeWord[static_cast<std::size_t>(mode)]);
    Configure(kAll, kModeWord[static_cast<std::size_t>(mode)]);
    WriteFile(dir / "MEMBERS.LOG", Log(kDosMembers, c.twinTrailer));
    ASSERT_EQ(Run().status, 0);
    // Read before the log is replaced, because the second run writes to the same names.
    const auto twin = RunFiles(dir.path());
    for (Fmt f : kAll) {
      // Two blank lines at the end still count as one extra step, and in ASCII and Wildcat alone;
      // the ANSI and RIP pages are expected to be free of it.
      const bool extra = !c.twinTrailer.empty() && (f == kAscii || f == kWildcat);
      ExpectPage(f, mode, Read(kPage[f]), RegsLines(WorkingLines(f, mode, kDosMembers, extra)));
    }
    WriteFile(dir / "MEMBERS.LOG", c.log);
    ProgramResult result = Run();
    ASSERT_EQ(result.status, 0) << result.err;
    // One comparison covers the four working files, Regs.dat and the four pages.
    EXPECT_EQ(RunFiles(dir.path()), twin);
  }
}

// Test names may not contain spaces or punctuation, so just letters and digits are kept: "LF-only
// line ends" becomes LFonlylineends. Two descriptions must not become equal this way.
INSTANTIATE_TEST_SUITE_P(Cases, BulletinTwin, ::testing::ValuesIn(TwinCases()), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.what; *p != '\0'; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  }
  return name;
});

// --log-encoding=cp437: a board whose code page 437 names happen to be
// valid UTF-8 keeps their bytes ("\xC3\xA9" is ├⌐ there, é in UTF-8).
TEST_F(BulletinRun, Cp437EncodingKeepsTheBytesOfEveryName) {
  Configure({kRip}, "DATE");
  WriteFile(dir / "MEMBERS.LOG", Log({{"Jos\xC3\xA9", "01/02/93", "$5"}}));
  ProgramOptions options;
  options.args = {"--log-encoding=cp437"};
  ASSERT_EQ(Run(options).status, 0);
  // Pad counts bytes: the unconverted name has 5 and gets 12 spaces, the converted one below has 4
  // and gets 13, so the date starts at the same byte in both.
  EXPECT_EQ(Read("Rip.dat"), WithLineEnds({Pad("Jos\xC3\xA9", 17) + Spaces(4) + "01/02/93"}));
  // The same log without the option: the two bytes now read as one UTF-8 letter and become 0x82.
  ASSERT_EQ(Run().status, 0);
  EXPECT_EQ(Read("Rip.dat"), WithLineEnds({Pad("Jos\x82", 17) + Spaces(4) + "01/02/93"}));
}

// ---- earlier runs' files ---------------------------------------------------

const std::string kEarlierPage = "an earlier run's page\r\n";

// A ListingMode that is none of the three: only the RIP render stage runs,
// on whatever Rip.dat an earlier run left.
struct OtherModeCase {
  // Used as the test's name, so letters and digits only.
  const char* what;
  bool earlierRipDat;
  friend std::ostream& operator<<(std::ostream& os, const OtherModeCase& c) { return os << c.what; }
};

class BulletinOtherMode : public BulletinRun, public ::testing::WithParamInterface<OtherModeCase> {};

// "LIST" is none of the three mode words. The pages of the other formats must keep their bytes and
// inode, and their working files must not even be created.
TEST_P(BulletinOtherMode, OnlyTheRipPageIsWritten) {
  Configure(kAll, "LIST");
  WriteFile(dir / "MEMBERS.LOG", Log(Numbered(2)));
  // Seventeen earlier lines against two members in the log: if the log were collected after all,
  // the labels would differ. Cells 1 to 15 show members 17 down to 3.
  std::vector<std::string> working = WorkingLines(kRip, ListingMode::kDate, Numbered(17), false);
  if (GetParam().earlierRipDat) WriteFile(dir / "Rip.dat", WithLineEnds(working));
  // The RIP entry stays 0 and is not compared, since that page is meant to be rewritten.
  std::array<ino_t, 4> inodes{};
  for (Fmt f : {kAnsi, kAscii, kWildcat}) {
    WriteFile(dir / kPage[f], kEarlierPage);
    inodes[f] = Inode(dir / kPage[f]);
  }

  ProgramResult result = Run();
  ASSERT_EQ(result.status, 0) << result.out << result.err;

  for (Fmt f : {kAnsi, kAscii, kWildcat}) {
    EXPECT_EQ(Read(kPage[f]), kEarlierPage);
    EXPECT_EQ(Inode(dir / kPage[f]), inodes[f]);
    EXPECT_FALSE(FileExists(dir / kWorkingFile[f]));
  }
  // Without a Rip.dat there is nothing to reverse, so Regs.dat is expected empty and the scene has
  // fifteen empty labels.
  std::vector<std::string> regs = GetParam().earlierRipDat ? RegsLines(working) : std::vector<std::string>{};
  ExpectRipPage(Read(kPage[kRip]), Rows(regs, 15));
  EXPECT_EQ(Read("Regs.dat"), WithLineEnds(regs));
}

INSTANTIATE_TEST_SUITE_P(Cases, BulletinOtherMode,
                         ::testing::Values(OtherModeCase{"WithEarlierRipDat", true},
                                           OtherModeCase{"WithoutRipDat", false}),
                         [](const auto& info) { return std::string(info.param.what); });

// Every file a run over all four formats leaves, by name.
std::vector<std::string> RunFiles() {
  // Gives names alone, unlike the overload that takes a directory. The order is the same on each
  // call, so an index into one result fits the next.
  std::vector<std::string> names(kPage.begin(), kPage.end());
  names.insert(names.end(), kWorkingFile.begin(), kWorkingFile.end());
  names.push_back("Regs.dat");
  return names;
}

// Guards against output being added to an earlier run's files: with 9 members a Rip.dat that was
// appended to would hold 18 lines.
TEST_F(BulletinRun, SecondRunGivesTheSameFiles) {
  Configure(kAll, "AMOUNT");
  WriteFile(dir / "MEMBERS.LOG", Log(Numbered(9)));
  ASSERT_EQ(Run().status, 0);
  std::vector<std::string> first;
  for (const std::string& name : RunFiles()) first.push_back(Read(name));
  ASSERT_EQ(Run().status, 0);
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(Read(RunFiles()[i]), first[i]) << RunFiles()[i];
}

TEST_F(BulletinRun, MissingLogLeavesTheEarlierPages) {
  Configure(kAll, "DATE");
  WriteFile(dir / "MEMBERS.LOG", Log(Numbered(5)));
  ASSERT_EQ(Run().status, 0);
  std::array<std::string, 4> earlier;
  for (Fmt f : kAllFormats) earlier[f] = Read(kPage[f]);
  // The log goes after a complete run, so pages and working files exist that the failing run could
  // damage.
  ASSERT_EQ(unlink((dir / "MEMBERS.LOG").c_str()), 0);

  EXPECT_EQ(Run().status, 1);
  for (Fmt f : kAllFormats) EXPECT_EQ(Read(kPage[f]), earlier[f]) << kPage[f];
  // The first run had filled this file, so finding it empty shows that the second run got as far
  // as clearing it.
  EXPECT_EQ(Read("Ans.dat"), "");  // made empty just before the log was opened
}

TEST_F(BulletinRun, PageInMissingDirectoryStopsTheRunWithThree) {
  Configure(kAll, "DATE");
  WriteFile(dir / "MEMBERS.LOG", Log(Numbered(4)));
  ASSERT_EQ(Run().status, 0);
  std::array<std::string, 4> earlier;
  for (Fmt f : kAllFormats) earlier[f] = Read(kPage[f]);

  std::array<std::string, 4> paths = kPage;
  // The directory is not created anywhere in this test, so the ASCII page cannot be written.
  paths[kAscii] = "NODIR/NEWMEM.ASC";
  Configure(kAll, "DATE", paths);
  // Six members instead of four, so a page written by the second run would differ from the saved
  // one.
  WriteFile(dir / "MEMBERS.LOG", Log(Numbered(6)));
  ProgramResult result = Run();
  EXPECT_EQ(result.status, 3);
  // The text is compared up to the 21st character; what follows "at " is left open.
  EXPECT_EQ(result.out.substr(0, 21), "Runtime error 003 at ");
  // Found before anything is written: every page is the earlier one.
  for (Fmt f : kAllFormats) EXPECT_EQ(Read(kPage[f]), earlier[f]) << kPage[f];
}

// A disk that fills while the RIP scene is written: the earlier scene stays.
TEST_F(BulletinRun, DiskFullWhileWritingLeavesTheEarlierPage) {
  Configure(kAll, "DATE");
  WriteFile(dir / "MEMBERS.LOG", Log(Numbered(4)));
  ASSERT_EQ(Run().status, 0);
  std::string earlierRip = Read(kPage[kRip]);
  ino_t earlierInode = Inode(dir / kPage[kRip]);

  // One member fewer than before makes the new scene differ from the earlier one, so the
  // comparison below can tell them apart.
  WriteFile(dir / "MEMBERS.LOG", Log(Numbered(3)));
  ProgramOptions options;
  options.inChild = [] {
    // Files stop growing at 2048 bytes: the ANSI and ASCII pages fit, the
    // RIP scene of at least 2422 does not.
    signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write beyond the limit fails with an error instead of killing the
    // process. Both settings survive an exec, and they are made in this hook because in the test
    // body they would bind the test process too.
    rlimit limit{2048, 2048};
    setrlimit(RLIMIT_FSIZE, &limit);
  };
  ProgramResult result = Run(options);
  EXPECT_EQ(result.status, 101);
  EXPECT_EQ(result.out.substr(0, 21), "Runtime error 101 at ");
  EXPECT_EQ(Read(kPage[kRip]), earlierRip);
  // The same inode as well as the same bytes: the earlier scene was not replaced by a copy.
  EXPECT_EQ(Inode(dir / kPage[kRip]), earlierInode);
  // The ASCII page shows the new three members, so a failure in a later format does not undo pages
  // already finished.
  ExpectPage(kAscii, ListingMode::kDate, Read(kPage[kAscii]),
             RegsLines(WorkingLines(kAscii, ListingMode::kDate, Numbered(3), false)));
}

TEST_F(BulletinRun, PageBehindASymbolicLink) {
  ASSERT_EQ(mkdir((dir / "pages").c_str(), 0777), 0);
  WriteFile(dir / "pages/bulletin.ans", kEarlierPage);
  // The target is relative and is resolved from the link's own directory, not from the directory
  // the test runs in.
  ASSERT_EQ(symlink("pages/bulletin.ans", (dir / kPage[kAnsi]).c_str()), 0);
  Configure({kAnsi}, "BOTH");
  WriteFile(dir / "MEMBERS.LOG", Log(Numbered(3)));

  ASSERT_EQ(Run().status, 0);
  struct stat st {};
  // lstat looks at the link itself. Had the run renamed a finished page onto the link's name, a
  // regular file would stand here and the target would keep the earlier text.
  ASSERT_EQ(lstat((dir / kPage[kAnsi]).c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ExpectPage(kAnsi, ListingMode::kBoth, Read("pages/bulletin.ans"),
             RegsLines(WorkingLines(kAnsi, ListingMode::kBoth, Numbered(3), false)));
  // Run looks for leftover dot files in the board's directory; the page's real directory needs its
  // own check.
  EXPECT_EQ(DotFiles(dir / "pages"), std::vector<std::string>{});
}

}  // namespace
}  // namespace quilltop
