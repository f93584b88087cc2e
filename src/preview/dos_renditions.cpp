/*
 * Rewrites a page's colour sequences so that each one stands on its own. DosRenditions walks the
 * page once: ReadRendition recognises a sequence and collects its parameters, Rendition::Apply
 * adds them in order to the state kept for the whole page, and Rendition::Sequence writes that
 * state out.
 */
#include "preview/dos_renditions.h"

#include <algorithm>
#include <vector>

namespace quilltop::preview {
namespace {

struct Rendition {
  int foreground = 7;  // ANSI colour numbers, 0 to 7
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool concealed = false;

  // An unknown parameter changes nothing.
  void Apply(int parameter) {
    switch (parameter) {
      case 0: *this = Rendition(); break;
      case 1: bold = true; break;
      case 5: blink = true; break;
      case 7: reverse = true; break;
      case 8: concealed = true; break;
      case 22: bold = false; break;
      case 25: blink = false; break;
      case 27: reverse = false; break;
      case 28: concealed = false; break;
      case 39: foreground = 7; break;
      case 49: background = 0; break;
      default:
        if (parameter >= 30 && parameter <= 37) foreground = parameter - 30;
        if (parameter >= 40 && parameter <= 47) background = parameter - 40;
        break;
    }
  }

  // The leading 0 clears what the renderer remembers, so the result depends on this state alone.
  // Reverse on the default colours gives "0;30;47".
  std::string Sequence() const {
    int fore = reverse ? background : foreground;
    const int back = reverse ? foreground : background;
    bool bright = bold;
    if (concealed) {
      // This follows the swap, so concealed reversed text vanishes into the background actually
      // shown.
      fore = back;
      bright = false;
    }
    std::string sgr = "\x1b[0;";
    if (bright) sgr += "1;";
    if (blink) sgr += "5;";
    return sgr + std::to_string(30 + fore) + ";" + std::to_string(40 + back) + "m";
  }
};

// The parameters of an ESC "[" ... "m" at `at` and its length; length 0 when
// there is none there. An empty parameter counts as 0.
std::size_t ReadRendition(std::string_view page, std::size_t at, std::vector<int>& parameters) {
  if (page.substr(at, 2) != "\x1b[") return 0;
  // Starting with one 0 makes a sequence without parameters a reset.
  parameters.assign(1, 0);
  for (std::size_t i = at + 2; i < page.size(); ++i) {
    const char c = page[i];
    if (c >= '0' && c <= '9') {
      // The cap keeps a long run of digits from overflowing int; 1000 still matches no case in
      // Apply.
      parameters.back() = std::min(parameters.back() * 10 + (c - '0'), 1000);
    } else if (c == ';') {
      parameters.push_back(0);
    } else {
      // On any other final letter the length is 0, so DosRenditions copies the sequence through
      // and ignores the parameters gathered.
      return c == 'm' ? i + 1 - at : 0;
    }
  }
  return 0;
}

}  // namespace

std::string DosRenditions(std::string_view page) {
  std::string out;
  out.reserve(page.size() + page.size() / 4);
  Rendition rendition;
  std::vector<int> parameters;
  for (std::size_t i = 0; i < page.size();) {
    if (const std::size_t length = ReadRendition(page, i, parameters)) {
      for (int parameter : parameters) rendition.Apply(parameter);
      out += rendition.Sequence();
      i += length;
    } else {
      out += page[i++];
    }
  }
  return out;
}

}  // namespace quilltop::preview
