#include "preview/dos_renditions.h"

#include <algorithm>
#include <vector>

namespace quilltop::preview {
void DosRendition::Apply(int parameter) {
  switch (parameter) {
    case 0: *this = DosRendition(); break;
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

int DosRendition::ShownForeground() const {
  if (concealed) return ShownBackground();
  return reverse ? background : foreground;
}

ControlSequence ReadControlSequence(std::string_view page, std::size_t at, std::vector<int>& parameters) {
  if (page.substr(at, 2) != "\x1b[") return {};
  parameters.assign(1, 0);
  for (std::size_t i = at + 2; i < page.size(); ++i) {
    const char c = page[i];
    if (c >= '0' && c <= '9') {
      parameters.back() = std::min(parameters.back() * 10 + (c - '0'), 1000);
    } else if (c == ';') {
      parameters.push_back(0);
    } else {
      return {i + 1 - at, c};
    }
  }
  return {};
}

namespace {

// The whole rendition in force: "\e[0;", 1 for bold and 5 for blink where
// on, then the foreground and the background.
std::string Sequence(const DosRendition& rendition) {
  std::string sgr = "\x1b[0;";
  if (rendition.ShownBold()) sgr += "1;";
  if (rendition.blink) sgr += "5;";
  return sgr + std::to_string(30 + rendition.ShownForeground()) + ";" +
         std::to_string(40 + rendition.ShownBackground()) + "m";
}

}  // namespace

std::string DosRenditions(std::string_view page) {
  std::string out;
  out.reserve(page.size() + page.size() / 4);
  DosRendition rendition;
  std::vector<int> parameters;
  for (std::size_t i = 0; i < page.size();) {
    if (const ControlSequence sequence = ReadControlSequence(page, i, parameters); sequence.final == 'm') {
      for (int parameter : parameters) rendition.Apply(parameter);
      out += Sequence(rendition);
      i += sequence.length;
    } else {
      out += page[i++];
    }
  }
  return out;
}

}  // namespace quilltop::preview
