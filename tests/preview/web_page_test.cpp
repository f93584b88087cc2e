#include "preview/web_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin_pages.h"
#include "preview/page_preview.h"
#include "preview/web_font.h"

namespace quilltop::preview {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each run of one rendition is a span of the class for its colours; code page
// 437 stands as its characters; the board's bytes are text, never markup.
TEST(WebPage, ScreenIsTextInSpansOfItsColours) {
  struct Case {
    const char* what;
    std::string page;
    const BulletinFormat* format;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"bold yellow on blue",
       "\x1b[0;44;36mab\x1b[1;44;33mP",
       &kAnsiFormat,
       {"<span class=\"c13\">ab</span><span class=\"c1E\">P</span>", ".c1E{color:#FFFF55;background:#0000AA}"},
       {}},
      {"blink stays still", "\x1b[5;44;33mX", &kAnsiFormat, {"<span class=\"c16\">X</span>"}, {}},
      {"a bright ground", "@9F@ x@07@", &kWildcatFormat, {"<span class=\"c9F\"> x</span>"}, {}},
      {"box and letters", "\xC9\xCD\xBB Zo\x89 \x01", &kAsciiFormat, {"\u2554\u2550\u2557 Zo\u00EB \u263A"}, {}},
      {"the concealed banner",
       testing::AnsiPage({}),
       &kAnsiFormat,
       {"Proudly Presents"},
       {"QuillTop 1.04", "Maplerun"}},
      {"an image tag",
       testing::AnsiPage({"\x1b[1;40;31m<img src=x onerror=alert(1)>"}),
       &kAnsiFormat,
       {"&lt;img src=x onerror=alert(1)&gt;"},
       {"<img"}},
      {"a closing pre",
       testing::WildcatPage({"@0C@</pre><script>&\"'"}),
       &kWildcatFormat,
       {"&lt;/pre&gt;&lt;script&gt;&amp;&quot;&#39;"},
       {"<script", "</pre><"}},
  };
  RipFontCache fonts;
  for (const Case& c : cases) {
    const std::string page = WebPage("page", RenderWebPart(c.page, *c.format, fonts));
    for (const std::string& part : c.shown) EXPECT_TRUE(Has(page, part)) << c.what << ": " << part;
    for (const std::string& part : c.absent) EXPECT_FALSE(Has(page, part)) << c.what << ": " << part;
  }
}

TEST(WebPage, NamesAndLinksAreEscaped) {
  const std::string page = WebPage("<b>&.ans (ANSI)", {});
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"));
  EXPECT_TRUE(Has(page, "<title>&lt;b&gt;&amp;.ans (ANSI)</title>"));
  EXPECT_EQ(BoardNameHtml("Zo\xC3\xAB"), "Zo\xC3\xAB");  // UTF-8 as it stands
  EXPECT_EQ(BoardNameHtml("Zo\x89<"), "Zo\u00EB&lt;");   // else code page 437

  const std::string index = IndexPage({{"a b\"<.ans", "a b\"<.ans.html", &kAnsiFormat, {}},
                                       {"c.rip", "c.rip.html", &kRipFormat, {}}});
  EXPECT_TRUE(Has(index, "<h2><a href=\"a%20b%22%3C.ans.html\">a b&quot;&lt;.ans</a> (ANSI)</h2>"));
  EXPECT_LT(index.find("a%20b"), index.find("c.rip.html"));
}

// The scene is the painter's SVG, scaled to the room it has, its labels text.
TEST(WebPage, SceneIsInlineSvgWithItsLabels) {
  RipFontCache fonts;
  const WebPart part = RenderWebPart(testing::RipScene({"<b>Zo\x89"}), kRipFormat, fonts);
  EXPECT_TRUE(part.body.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" ")) << part.body.substr(0, 80);
  EXPECT_TRUE(Has(part.body, "viewBox=\"0 0 640 350\""));
  EXPECT_FALSE(Has(part.body, "<?xml"));
  EXPECT_FALSE(Has(part.body, "width=\"640px\""));
  EXPECT_TRUE(Has(part.body, "<li>Proudly Presents Our Newest Supporting Members</li>"));
  EXPECT_TRUE(Has(part.body, "<li>&lt;b&gt;Zo\u00EB</li>"));
}

// The web font's bytes go into a data URI as base64 (RFC 4648's examples).
TEST(WebFont, Base64) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Base64(bytes), text) << bytes;
  EXPECT_EQ(Base64(std::string("\xFB\xFF\x00", 3)), "+/8A");
}

// A text page carries the pictures' glyphs with it, first in its fonts.
TEST(WebFont, TextPagesEmbedThePicturesGlyphs) {
  RipFontCache fonts;
  const std::string page = WebPage("page", RenderWebPart("x", kAsciiFormat, fonts));
  EXPECT_TRUE(Has(page, std::string("@font-face{font-family:\"QuillTop VGA\";src:url(data:font/ttf;base64,") +
                            kVgaWebFontBase64 + ")"));
  EXPECT_TRUE(Has(page, "font:16px/16px \"QuillTop VGA\","));
}

}  // namespace
}  // namespace quilltop::preview
