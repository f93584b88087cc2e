// The example board's four bulletins, as quilltop writes them, previewed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "preview/page_format.h"
#include "preview/page_preview.h"
#include "preview/text_page.h"
#include "support/program_run.h"

namespace quilltop::preview {
namespace {

using quilltop::testing::FileExists;
using quilltop::testing::ReadFile;
using quilltop::testing::TempDir;
using quilltop::testing::WriteFile;

constexpr std::uint32_t kVgaBlue = 0x0000AA, kVgaYellow = 0xFFFF55, kVgaLightGrey = 0xAAAAAA;
// Sizes at scale 1, so a picture at scale 2 has twice these: 80 columns of 9 pixels make 720, then
// 1440.
constexpr int kTextWidth = kTextColumns * kTextCellWidth, kTextHeight = kTextRows * kTextCellHeight;

// A copy of the example board after a quilltop run.
class ExampleBoard : public ::testing::Test {
 protected:
  // Only the configuration and the log are copied, so a bulletin found in the directory comes from
  // this run and not from the example. A failed ASSERT here keeps the test body from running on a
  // board without bulletins.
  void SetUp() override {
    for (const char* name : {"Quilltop.cfg", "members.log"}) {
      WriteFile(board_ / name, ReadFile(std::string(QUILLTOP_EXAMPLE_BOARD) + "/" + name));
    }
    ASSERT_EQ(quilltop::testing::RunQuilltop(board_.path()).status, 0);
  }

  // Runs quilltop-preview in the board with the arguments; its exit status.
  int Preview(const std::string& args, const std::string& locale = "C.UTF-8") {
    // The cd happens in the shell that std::system starts, so the test process keeps its own
    // directory. The arguments go in unquoted for the shell to split. Each call overwrites
    // preview.out and preview.err, so a test must read them before it calls again.
    const std::string command = "cd '" + board_.path() + "' && LC_ALL=" + locale + " '" QUILLTOP_PREVIEW_BINARY "' " +
                                args + " >preview.out 2>preview.err";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code has to be taken. The -1 for a
    // shell that did not exit normally matches none of the codes 0, 1 and 2 that the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  Surface Picture(const std::string& name) { return ReadPng(ReadFile(board_ / name)); }

  // GoogleTest builds a new fixture object for each test, so files written by one test are not
  // seen by another.
  TempDir board_;
};

// The end bounds x1 and y1 are exclusive, and the colour must match exactly: a pixel blended by
// smoothing does not count.
bool Holds(cairo_surface_t* picture, int x0, int y0, int x1, int y1, std::uint32_t rgb) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (PixelAt(picture, x, y) == rgb) return true;
    }
  }
  return false;
}

// The page is drawn in the expected format, not the detected one, so a wrong detection does not
// spoil the picture checks after it. Formats are compared by address, which requires DetectFormat
// to return a reference to one of the shared format objects.
TEST_F(ExampleBoard, EachBulletinIsToldByItsContentAndDrawn) {
  struct Case {
    const char* file;
    const BulletinFormat* format;
  };
  const Case cases[] = {
      {"newmem.ans", &kAnsiFormat},
      {"newmem.asc", &kAsciiFormat},
      {"newmem.rip", &kRipFormat},
      {"newmem.bbs", &kWildcatFormat},
  };
  RipFontCache fonts;
  for (const Case& c : cases) {
    const std::string page = ReadFile(board_ / c.file);
    EXPECT_EQ(&DetectFormat(page), c.format) << c.file;
    Surface picture = RenderPage(page, *c.format, 1, fonts);
    cairo_surface_t* p = picture.get();
    if (c.format == &kAnsiFormat || c.format == &kWildcatFormat) {
      // The blue box and its yellow heading (the first "P" in column 16 or 17).
      EXPECT_EQ(PixelAt(p, 29 * kTextCellWidth, kTextCellHeight), kVgaBlue) << c.file;
      // One range serves both formats: x 135 to 152 spans columns 16 and 17, and y 32 to 47 is the
      // third row.
      EXPECT_TRUE(Holds(p, 15 * kTextCellWidth, 2 * kTextCellHeight, 17 * kTextCellWidth, 3 * kTextCellHeight,
                        kVgaYellow))
          << c.file;
    } else if (c.format == &kAsciiFormat) {
      // The box corner in column 4, nothing in column 3.
      EXPECT_TRUE(Holds(p, 3 * kTextCellWidth, 0, 4 * kTextCellWidth, kTextCellHeight, kVgaLightGrey));
      // The empty column pins the frame's indent: a page drawn one column too far left would put
      // light grey here, at x 18 to 26.
      EXPECT_FALSE(Holds(p, 2 * kTextCellWidth, 0, 3 * kTextCellWidth, kTextCellHeight, kVgaLightGrey));
    } else {
      // Light cyan names in cell 1 and cell 15, the grey title bar.
      EXPECT_TRUE(Holds(p, 40, 96, 311, 113, kRipPalette[11]));
      // With exclusive ends this covers x 40 to 310 and y 264 to 280, the 271 x 17 pixels of a
      // cell.
      EXPECT_TRUE(Holds(p, 40, 264, 311, 281, kRipPalette[11]));
      EXPECT_EQ(PixelAt(p, 42, 66), kRipPalette[7]);
    }
  }
}

// With no file named, the program finds the bulletins in its current directory; with no --scale,
// it draws them at 2.
TEST_F(ExampleBoard, PreviewWithoutFilesWritesFourPictures) {
  ASSERT_EQ(Preview(""), 0) << ReadFile(board_ / "preview.err");
  struct Case {
    const char* png;
    int width, height;
  };
  const Case cases[] = {
      {"newmem.ans.png", 2 * kTextWidth, 2 * kTextHeight},
      {"newmem.asc.png", 2 * kTextWidth, 2 * kTextHeight},
      {"newmem.rip.png", 2 * kRipWidth, 2 * kRipHeight},
      {"newmem.bbs.png", 2 * kTextWidth, 2 * kTextHeight},
  };
  for (const Case& c : cases) {
    Surface picture = Picture(c.png);
    EXPECT_EQ(cairo_image_surface_get_width(picture.get()), c.width) << c.png;
    EXPECT_EQ(cairo_image_surface_get_height(picture.get()), c.height) << c.png;
  }
}

TEST_F(ExampleBoard, CommandLineChoices) {
  // The directory must exist first: the program reports a missing -o directory as a failure and
  // does not create it.
  std::filesystem::create_directory(board_ / "out");
  EXPECT_EQ(Preview("--scale 1 -o out newmem.rip newmem.asc"), 0);
  EXPECT_EQ(cairo_image_surface_get_width(Picture("out/newmem.rip.png").get()), kRipWidth);
  EXPECT_EQ(cairo_image_surface_get_width(Picture("out/newmem.asc.png").get()), kTextWidth);
  // This has to come before the next call, which writes a picture of this very name into the
  // board.
  EXPECT_FALSE(FileExists(board_ / "newmem.rip.png"));

  // Forced to plain text, the scene is drawn as its characters.
  EXPECT_EQ(Preview("--format ascii --scale=1 newmem.rip"), 0);
  // The width tells which painter ran: the same file gave kRipWidth above.
  EXPECT_EQ(cairo_image_surface_get_width(Picture("newmem.rip.png").get()), kTextWidth);

  // A missing file makes the exit status 1 but does not stop the files after it from being drawn.
  EXPECT_EQ(Preview("MISSING.ANS newmem.asc"), 1);
  EXPECT_TRUE(FileExists(board_ / "newmem.asc.png"));
  // Status 1 is for a well-formed command that could not be carried out, as here with a scene on
  // the terminal; the malformed command lines below give 2.
  EXPECT_EQ(Preview("--terminal newmem.rip"), 1);

  // Web pages, and the index in the order quilltop writes the bulletins.
  EXPECT_EQ(Preview("--html -o out newmem.rip newmem.ans"), 0);
  // The files were named with the scene first, so an index that followed the command line would
  // fail the order check.
  const std::string index = ReadFile(board_ / "out/index.html");
  EXPECT_LT(index.find("newmem.ans.html"), index.find("newmem.rip.html"));
  EXPECT_TRUE(ReadFile(board_ / "out/newmem.rip.html").starts_with("<!DOCTYPE html>"));
  EXPECT_FALSE(FileExists(board_ / "newmem.ans.html"));
  // The bare --scale lacks its value. --terminal needs exactly one file, unlike a run that draws
  // pictures, which may name none.
  for (const char* wrong : {"--scale 0", "--scale 9", "--scale x", "--format bbs newmem.asc", "--bogus", "--scale",
                            "--terminal", "--terminal newmem.asc newmem.ans", "--html --terminal newmem.asc"}) {
    EXPECT_EQ(Preview(wrong), 2) << wrong;
  }
}

TEST_F(ExampleBoard, TerminalShowsTheAsciiPageInUtf8) {
  ASSERT_EQ(Preview("--terminal newmem.asc"), 0);
  const std::string shown = ReadFile(board_ / "preview.out");
  // The page's code page 437 frame bytes 0xC9, 0xCD, 0xCD come out as U+2554, U+2550, U+2550.
  // Output goes to a file here, so the locale has to be enough to select UTF-8.
  EXPECT_TRUE(shown.starts_with("   \u2554\u2550\u2550")) << shown.substr(0, 40);
  EXPECT_NE(shown.find("Proudly Presents Our Newest Supporting Members"), std::string::npos);
}

// The pictures go to the current directory, or to -o DIR: never beside the
// bulletins, whose directory the board serves.
TEST_F(ExampleBoard, PicturesGoToTheCurrentDirectory) {
  TempDir elsewhere;
  // Preview() always runs inside the board, so this command is built by hand to keep the current
  // directory and the bulletin's directory apart.
  const std::string command = "cd '" + elsewhere.path() + "' && '" QUILLTOP_PREVIEW_BINARY "' --scale 1 '" +
                              (board_ / "newmem.asc") + "' >out 2>err";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(elsewhere / "err");
  EXPECT_TRUE(FileExists(elsewhere / "newmem.asc.png"));
  EXPECT_FALSE(FileExists(board_ / "newmem.asc.png"));
  const std::string pages = "cd '" + elsewhere.path() + "' && '" QUILLTOP_PREVIEW_BINARY "' --html '" +
                            (board_ / "newmem.asc") + "' >out 2>err";
  ASSERT_EQ(std::system(pages.c_str()), 0) << ReadFile(elsewhere / "err");
  for (const char* page : {"newmem.asc.html", "index.html"}) {
    EXPECT_TRUE(FileExists(elsewhere / page)) << page;
    EXPECT_FALSE(FileExists(board_ / page)) << page;
  }

  EXPECT_EQ(Preview("-o nosuch newmem.asc"), 1);
  // The system's part of the message depends on the locale; the C.UTF-8 that Preview sets keeps it
  // in this wording.
  EXPECT_EQ(ReadFile(board_ / "preview.err"),
            "quilltop-preview: newmem.asc: cannot write nosuch/newmem.asc.png: No such file or directory\n");
  EXPECT_EQ(Preview("--html -o nosuch newmem.asc"), 1);
  // A page that cannot be written does not end the run: the index is still tried and gets a line
  // of its own, without a bulletin's name.
  EXPECT_EQ(ReadFile(board_ / "preview.err"),
            "quilltop-preview: newmem.asc: cannot write nosuch/newmem.asc.html: No such file or directory\n"
            "quilltop-preview: cannot write nosuch/index.html: No such file or directory\n");
  ASSERT_EQ(Preview("--version"), 0);
  // The whole output is compared, so a change of the version number has to be made here too.
  EXPECT_EQ(ReadFile(board_ / "preview.out"), "quilltop-preview 1.04\n");
}

// A web page is replaced whole, so that a web server showing it meanwhile
// sends the old page or the new one: a file that shares the old page's
// bytes keeps them.
TEST_F(ExampleBoard, WebPagesAreReplacedWhole) {
  std::filesystem::create_directory(board_ / "out");
  WriteFile(board_ / "out/newmem.asc.html", "old page");
  // Both names now lead to the same file data. Writing into the old page in place would change
  // served.html as well; putting a new file under the page's name leaves it alone.
  std::filesystem::create_hard_link(board_ / "out/newmem.asc.html", board_ / "out/served.html");
  ASSERT_EQ(Preview("--html -o out newmem.asc"), 0) << ReadFile(board_ / "preview.err");
  EXPECT_EQ(ReadFile(board_ / "out/served.html"), "old page");
  EXPECT_TRUE(ReadFile(board_ / "out/newmem.asc.html").starts_with("<!DOCTYPE html>"));
  // No intermediate file may stay behind in the served directory.
  EXPECT_FALSE(FileExists(board_ / "out/newmem.asc.html.new"));
}

// Without UTF-8 the frame is drawn as quilltop draws its own: + = |.
TEST_F(ExampleBoard, TerminalWithoutUtf8DrawsAnAsciiFrame) {
  ASSERT_EQ(Preview("--terminal newmem.asc", "C"), 0);
  const std::string shown = ReadFile(board_ / "preview.out");
  EXPECT_TRUE(shown.starts_with("   +" + std::string(67, '=') + "+\r\n   |")) << shown.substr(0, 80);
}

}  // namespace
}  // namespace quilltop::preview
