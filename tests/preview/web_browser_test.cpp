// The web pages of the example board and of made-up boards, opened in a real
// browser (headless Chromium): they show what the pictures show, and the
// board's bytes stay text.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "cell_looks.h"
#include "preview/png_surface.h"
#include "support/member_block.h"
#include "support/program_run.h"

namespace quilltop::preview {
namespace {

using quilltop::testing::FileExists;
using quilltop::testing::MemberEntry;
using quilltop::testing::ReadFile;
using quilltop::testing::TempDir;
using quilltop::testing::WriteFile;

constexpr int kScale = 2;  // the pictures' own default size
constexpr double kCellsAlike = 0.98, kPixelsAlike = 0.95;
// Text pages are drawn in the pictures' own glyphs, embedded as a web font:
// where the browser fell back to another font, far fewer pixels agree.
constexpr double kGlyphPixelsAlike = 0.99;
const char* const kPages[] = {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs"};

const std::string kImageName = "<img src=x onerror=alert(1)>";
const std::string kScriptName = "</pre><script>";

std::string Chromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (FileExists(path)) return path;
  }
  return "";
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A board's log of `count` members, each made by `member` from its number.
template <typename Member>
std::string Log(int count, Member member) {
  std::string log;
  for (int i = 1; i <= count; ++i) quilltop::testing::AppendMemberBlock(log, member(i));
  return log;
}

std::string Numbered(const std::string& prefix, int i) { return prefix + (i < 10 ? "0" : "") + std::to_string(i); }

struct Board {
  const char* what;
  std::string mode;  // the ListingMode line; empty: the example board
  std::string log;
};

std::vector<Board> Boards() {
  // Names as long as a log line lets them be.
  const std::string longest(242, 'M');
  return {
      {"example board", "", ""},
      {"hostile and accented names", "AMOUNT",
       Log(28,
           [&](int i) {
             const char* names[] = {"", "Zo\x89 M\x81ller", "Zo\xC3\xAB M\xC3\xBCller", "\x92r\x9Bsk\233bing"};
             std::string name = i == 27   ? kImageName
                                : i == 28 ? kScriptName
                                : i <= 3  ? names[i]
                                          : Numbered("Member ", i);
             return MemberEntry{.date = Numbered("02/", i) + "/94", .name = name, .amount = "$" + std::to_string(i)};
           })},
      {"longest names", "BOTH",
       Log(14,
           [&](int i) {
             return MemberEntry{.date = Numbered("03/", i) + "/94",
                                .name = i % 5 == 0 ? longest : Numbered("Member ", i),
                                .amount = "$" + std::to_string(1000 * i) + ".00"};
           })},
  };
}

// Makes the board's bulletins with quilltop, their pictures and their web
// pages with quilltop-preview.
void MakeBoard(const Board& board, const TempDir& dir) {
  if (board.mode.empty()) {
    for (const char* name : {"Quilltop.cfg", "members.log"}) {
      WriteFile(dir / name, ReadFile(std::string(QUILLTOP_EXAMPLE_BOARD) + "/" + name));
    }
  } else {
    WriteFile(dir / "Quilltop.cfg",
              "members.log\r\nY\r\nnewmem.ans\r\nY\r\nnewmem.asc\r\nY\r\nnewmem.rip\r\nY\r\n"
              "newmem.bbs\r\n" +
                  board.mode + "\r\n");
    WriteFile(dir / "members.log", board.log);
  }
  ASSERT_EQ(quilltop::testing::RunQuilltop(dir.path()).status, 0);
  ASSERT_EQ(Shell("cd '" + dir.path() +
                  "' && '" QUILLTOP_PREVIEW_BINARY "' >out 2>err && '" QUILLTOP_PREVIEW_BINARY "' --html >>out 2>>err"),
            0)
      << ReadFile(dir / "err");
}

// The browser's run, with a profile of its own in the test's folder, as root
// too (no sandbox there).
std::string Browse(const std::string& chromium, const TempDir& dir, const std::string& page, const std::string& what) {
  return "'" + chromium + "' --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir='" +
         (dir / ("profile-" + page)) + "' " + what + " 'file://" + (dir / (page + ".html")) + "'";
}

TEST(WebPages, ShowInChromiumWhatThePicturesShow) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "no chromium (Debian package chromium): the web pages are not opened";
  for (const Board& board : Boards()) {
    TempDir dir;
    MakeBoard(board, dir);
    // The four pages at once, each shot at its picture's size.
    std::string shots;
    for (const char* page : kPages) {
      Surface picture = ReadPng(ReadFile(dir / (std::string(page) + ".png")));
      const int width = cairo_image_surface_get_width(picture.get()) / kScale;
      const int height = cairo_image_surface_get_height(picture.get()) / kScale;
      shots += Browse(chromium, dir, page,
                      "--force-device-scale-factor=" + std::to_string(kScale) +
                          " --window-size=" + std::to_string(width) + "," + std::to_string(height) + " --screenshot='" +
                          (dir / (std::string(page) + ".shot.png")) + "'") +
               " >/dev/null 2>&1 & ";
    }
    ASSERT_EQ(Shell(shots + "wait"), 0);
    for (const char* page : kPages) {
      Surface picture = ReadPng(ReadFile(dir / (std::string(page) + ".png")));
      Surface shot = ReadPng(ReadFile(dir / (std::string(page) + ".shot.png")));
      const double pixels = testing::PixelAgreement(picture.get(), shot.get());
      std::cout << board.what << ", " << page << ".html: " << 100 * pixels << " % of pixels";
      if (std::string(page).ends_with(".rip")) {
        EXPECT_GE(pixels, kPixelsAlike) << board.what << ", " << page;
      } else {
        const double cells = testing::CellAgreement(testing::PictureCellLooks(picture.get(), kScale),
                                                    testing::PictureCellLooks(shot.get(), kScale));
        std::cout << ", " << 100 * cells << " % of cells";
        EXPECT_GE(cells, kCellsAlike) << board.what << ", " << page;
        EXPECT_GE(pixels, kGlyphPixelsAlike) << board.what << ", " << page;
      }
      std::cout << " as in the picture\n";
    }
  }
}

// What the browser makes of the pages: the hostile names are text, and there
// is no script and no event attribute anywhere.
TEST(WebPages, BoardBytesStayTextInChromium) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "no chromium (Debian package chromium): the web pages are not opened";
  TempDir dir;
  MakeBoard(Boards()[1], dir);
  const char* const pages[] = {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs", "index"};
  std::string dumps;
  for (const char* page : pages) {
    dumps += Browse(chromium, dir, page, "--dump-dom") + " >'" + (dir / (std::string(page) + ".dom")) +
             "' 2>/dev/null & ";
  }
  ASSERT_EQ(Shell(dumps + "wait"), 0);
  const std::regex tag("<([a-zA-Z][a-zA-Z0-9-]*)([^>]*)>");
  const std::regex eventAttribute("\\son[a-zA-Z]+\\s*=", std::regex::icase);
  for (const char* page : pages) {
    const std::string dom = ReadFile(dir / (std::string(page) + ".dom"));
    ASSERT_NE(dom.find("<body"), std::string::npos) << page << ": " << dom.substr(0, 200);
    EXPECT_NE(dom.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos) << page;
    EXPECT_NE(dom.find("&lt;/pre&gt;&lt;script&gt;"), std::string::npos) << page;
    int tags = 0;
    for (auto it = std::sregex_iterator(dom.begin(), dom.end(), tag); it != std::sregex_iterator(); ++it, ++tags) {
      const std::string name = (*it)[1];
      EXPECT_NE(name, "script") << page;
      EXPECT_NE(name, "img") << page;
      const std::string attributes = (*it)[2];
      EXPECT_FALSE(std::regex_search(attributes, eventAttribute)) << page << ": " << it->str();
    }
    EXPECT_GT(tags, 5) << page;
  }
}

// Every page is valid HTML: html5lib's strict parser finds no error.
TEST(WebPages, AreValidHtml) {
  const std::string validator = "/usr/bin/python3";
  if (Shell(validator + " -c 'import html5lib' 2>/dev/null") != 0) {
    GTEST_SKIP() << "no html5lib for /usr/bin/python3 (Debian package python3-html5lib): pages not validated";
  }
  for (const Board& board : Boards()) {
    TempDir dir;
    MakeBoard(board, dir);
    const std::string script =
        "import html5lib, sys\n"
        "for name in sys.argv[1:]:\n"
        "    html5lib.HTMLParser(strict=True).parse(open(name, 'rb').read())\n"
        "    print(name, 'valid')\n";
    WriteFile(dir / "validate.py", script);
    EXPECT_EQ(Shell("cd '" + dir.path() + "' && " + validator +
                    " validate.py newmem.ans.html newmem.asc.html newmem.rip.html newmem.bbs.html index.html"
                    " >validated 2>&1"),
              0)
        << board.what << ":\n"
        << ReadFile(dir / "validated");
    std::cout << board.what << ":\n" << ReadFile(dir / "validated");
  }
}

}  // namespace
}  // namespace quilltop::preview
