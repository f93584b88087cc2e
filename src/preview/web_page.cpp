#include "preview/web_page.h"

#include <cstdio>

#include "memberlog/field_bytes.h"
#include "memberlog/utf8_field.h"
#include "preview/web_font.h"
#include "system/cp437.h"
#include "system/system_failure.h"

namespace quilltop::preview {
namespace {

constexpr std::string_view kDocumentStart =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";

// The rules every page takes. A screen cell is 9 x 16 pixels, as the
// picture's: the line height gives the rows, and cells are boxes of the full
// row height, so that box-drawing lines join and the backgrounds tile. The
// font is the pictures' own, embedded; should a browser refuse it, the
// letter spacing brings any monospace font's advance to 9 pixels.
constexpr std::string_view kBaseRules =
    "html{background:#000;color:#aaa}\n"
    "body{margin:0}\n"
    ".screen{margin:0;width:720px;font:16px/16px \"QuillTop VGA\",\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,"
    "Consolas,\"Courier New\",monospace;letter-spacing:calc(9px - 1ch);font-variant-ligatures:none;"
    "white-space:pre}\n"
    ".screen span{display:inline-block;height:16px;vertical-align:top}\n"
    "svg.scene{display:block;width:100vw;height:100vh}\n"
    ".labels{position:absolute;width:1px;height:1px;margin:0;padding:0;overflow:hidden;clip-path:inset(50%);"
    "white-space:nowrap}\n";

constexpr std::string_view kIndexRules =
    ".index{padding:8px 16px;font:16px/20px sans-serif}\n"
    ".index h1{font-size:20px;color:#fff;margin:8px 0}\n"
    ".index h2{font-size:16px;color:#fff;margin:16px 0 6px}\n"
    ".index a{color:#5ff}\n"
    ".index svg.scene{width:640px;height:350px}\n";

std::string Hex(int value) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%X", value);
  return digits;
}

std::string CssColour(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb));
  return text;
}

// The PC colours as the pictures show them; a RIPscrip scene's default
// palette is the same 16.
std::string ColourClass(int background, int foreground) { return "c" + Hex(background) + Hex(foreground); }

std::string ColourRule(int background, int foreground) {
  return "." + ColourClass(background, foreground) + "{color:" + CssColour(kRipPalette[foreground & 15]) +
         ";background:" + CssColour(kRipPalette[background & 15]) + "}\n";
}

std::string Cp437Html(std::string_view bytes) {
  std::string text;
  for (char c : bytes) AppendUtf8(text, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return EscapeHtml(text);
}

// A file name as a relative link: every byte but letters, digits and . _ ~ -
// percent-encoded, so the link names that file whatever it holds.
std::string LinkTo(std::string_view name) {
  std::string link;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
        std::string_view("._~-").find(c) != std::string_view::npos) {
      link += c;
    } else {
      link += "%" + std::string(byte < 16 ? "0" : "") + Hex(byte);
    }
  }
  return link;
}

std::string Style(const std::set<std::string>& rules, std::string_view more) {
  std::string style = "<style>\n" + std::string(kBaseRules) + std::string(more);
  for (const std::string& rule : rules) style += rule;
  return style + "</style>\n";
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string BoardNameHtml(std::string_view bytes) {
  // Valid UTF-8: plain ASCII, or text that the member log reads as UTF-8.
  const bool utf8 = !HoldsHighByte(bytes) || ReadsAsUtf8(bytes);
  return utf8 ? EscapeHtml(bytes) : Cp437Html(bytes);
}

WebPart TextScreenPart(const std::vector<ScreenRow>& rows) {
  WebPart part;
  // First among the rules, so that the font is there before it is used.
  part.rules.insert(std::string("@font-face{font-family:\"") + kVgaFontFamily + "\";src:url(data:font/ttf;base64," +
                    kVgaWebFontBase64 + ") format(\"truetype\")}\n");
  part.body = "<pre class=\"screen\">";
  for (const ScreenRow& row : rows) {
    std::size_t end = row.size();
    while (end > 0 && row[end - 1].ShowsBlank() && row[end - 1].background == 0) --end;
    for (std::size_t at = 0; at < end;) {
      const ScreenCell& first = row[at];
      std::string bytes;
      std::size_t next = at;
      for (; next < end && row[next].background == first.background && row[next].foreground == first.foreground;
           ++next) {
        bytes += row[next].ShowsBlank() ? ' ' : static_cast<char>(row[next].byte);
      }
      part.rules.insert(ColourRule(first.background, first.foreground));
      part.body += "<span class=\"" + ColourClass(first.background, first.foreground) + "\">" + Cp437Html(bytes) +
                   "</span>";
      at = next;
    }
    part.body += "\n";
  }
  part.body += "</pre>\n";
  return part;
}

WebPart RipScenePart(std::string_view scene, const RipFonts& fonts) {
  std::string svg = RipSceneSvg(scene, fonts);
  // The document's own head gives way to an element that scales: the view
  // box stays, the fixed size goes.
  const std::size_t open = svg.find("<svg");
  const std::size_t openEnd = svg.find('>', open);
  if (open == std::string::npos || openEnd == std::string::npos) throw PreviewError("cannot draw the scene as SVG");
  WebPart part;
  part.body =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "viewBox=\"0 0 640 350\" class=\"scene\" shape-rendering=\"crispEdges\" aria-hidden=\"true\">" +
      svg.substr(openEnd + 1);
  if (!part.body.ends_with("\n")) part.body += "\n";
  part.body += "<ul class=\"labels\">\n";
  for (const std::string& label : RipButtonLabels(scene)) part.body += "<li>" + Cp437Html(label) + "</li>\n";
  part.body += "</ul>\n";
  return part;
}

std::string WebPage(std::string_view title, const WebPart& part) {
  return std::string(kDocumentStart) + "<title>" + BoardNameHtml(title) + "</title>\n" + Style(part.rules, "") +
         "</head>\n<body>\n" + part.body + "</body>\n</html>\n";
}

std::string IndexPage(const std::vector<IndexEntry>& entries) {
  std::set<std::string> rules;
  for (const IndexEntry& entry : entries) rules.insert(entry.part.rules.begin(), entry.part.rules.end());
  std::string page = std::string(kDocumentStart) + "<title>Bulletins</title>\n" + Style(rules, kIndexRules) +
                     "</head>\n<body class=\"index\">\n<h1>Bulletins</h1>\n";
  for (const IndexEntry& entry : entries) {
    page += "<section>\n<h2><a href=\"" + LinkTo(entry.page) + "\">" + BoardNameHtml(entry.name) + "</a> (" +
            entry.format->name + ")</h2>\n" + entry.part.body + "</section>\n";
  }
  return page + "</body>\n</html>\n";
}

void WriteWebPage(const std::string& path, std::string_view html) {
  // Written whole under a name of its own and then renamed, so that a web
  // server showing the page meanwhile sends the old page or the new one.
  const std::string written = path + ".new";
  auto fail = [&](const quilltop::SystemFailure& why) {
    std::remove(written.c_str());
    throw PreviewError("cannot write " + path + ": " + why.Words());
  };
  std::FILE* file = std::fopen(written.c_str(), "wb");
  if (file == nullptr) fail(quilltop::LibraryFailure());
  quilltop::SystemFailure failed;
  if (std::fwrite(html.data(), 1, html.size(), file) != html.size()) failed = quilltop::LibraryFailure();
  if (std::fclose(file) != 0 && !failed) failed = quilltop::LibraryFailure();
  if (failed) fail(failed);
  if (std::rename(written.c_str(), path.c_str()) != 0) fail(quilltop::LibraryFailure());
}

}  // namespace quilltop::preview
