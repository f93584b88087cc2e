// Bulletins as web pages: the same screens and scenes in HTML, for the
// board's web site, readable, searchable and scalable where a picture is not.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_format.h"
#include "preview/rip_painter.h"
#include "preview/text_screen.h"

namespace quilltop::preview {

// What a bulletin adds to a page: its style rules and its markup.
struct WebPart {
  std::set<std::string> rules;
  std::string body;
};

// Text for HTML, markup characters escaped: & < > " and '.
std::string EscapeHtml(std::string_view text);

// A name from the board, a file name or a path, as text for HTML: UTF-8 as
// it stands, other bytes as their code page 437 characters; escaped.
std::string BoardNameHtml(std::string_view bytes);

// The screen as text: one line per row, each run of one rendition a span of
// the class for its colours ("c" and the hexadecimal background and
// foreground, as the PC colours are numbered); code page 437 as its Unicode
// characters; concealed cells blank, as the screen shows them. Trailing blank
// black cells are left out.
WebPart TextScreenPart(const std::vector<ScreenRow>& rows);

// The scene as inline SVG drawn by the picture's painter, 640 x 350 scaled
// to the width it is given, with its button labels as text for readers.
WebPart RipScenePart(std::string_view scene, const RipFonts& fonts);

// One page of its own: no script, nothing fetched.
std::string WebPage(std::string_view title, const WebPart& part);

struct IndexEntry {
  std::string name;  // the bulletin's file name, as bytes
  std::string page;  // its page's file name, as bytes
  const BulletinFormat* format;
  WebPart part;
};

// The page that shows the bulletins one after the other, each under its name,
// a link to its own page.
std::string IndexPage(const std::vector<IndexEntry>& entries);

// Writes the page at `path`, whole or not at all; throws PreviewError with the
// system's reason.
void WriteWebPage(const std::string& path, std::string_view html);

}  // namespace quilltop::preview
