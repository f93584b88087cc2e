/*
 * Turns the text of a RIP scene into commands and decodes their arguments. ReadRipCommands first
 * joins continued lines, then keeps the command lines and cuts them at each unescaped bar. Escapes
 * stay in the arguments until SplitButtonText takes them out, since the cutting depends on them.
 * MegaNumFields walks fixed-width base-36 fields and remembers a failure, so a caller can read a
 * whole row and ask ok() once.
 */
#include "preview/rip_script.h"

#include <algorithm>

namespace quilltop::preview {
namespace {

std::vector<std::string> JoinedLines(std::string_view scene) {
  std::vector<std::string> lines;
  std::string pending;
  bool continuing = false;
  std::size_t start = 0;
  while (start <= scene.size()) {
    std::size_t end = scene.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = scene.size();
    std::string_view line = scene.substr(start, end - start);
    if (end < scene.size() && scene[end] == '\r' && end + 1 < scene.size() && scene[end + 1] == '\n') ++end;
    start = end + 1;

    std::size_t backslashes = 0;
    while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
    if (!continuing) pending.clear();
    // In an odd run the last backslash continues the line; an even run is all escaped backslashes.
    // Two at the end finish the line, three join it to the next with two kept.
    if (backslashes % 2 == 1) {
      pending.append(line.substr(0, line.size() - 1));
      continuing = true;
    } else {
      pending.append(line);
      continuing = false;
      lines.push_back(pending);
    }
  }
  // A line is still pending here only when the scene's very last byte is a continuing backslash.
  if (continuing) lines.push_back(pending);
  return lines;
}

bool IsCommandLine(std::string_view line) {
  return line.size() >= 2 && (line[0] == '!' || line[0] == '\x01' || line[0] == '\x02') && line[1] == '|';
}

// The name is the leading digits 1 to 9 plus one character: "1B0A" gives "1B" with arguments "0A".
// An empty segment, or one of such digits alone, is dropped.
void AddCommand(std::string_view segment, std::vector<RipCommand>& commands) {
  std::size_t i = 0;
  while (i < segment.size() && segment[i] >= '1' && segment[i] <= '9') ++i;
  if (i >= segment.size()) return;
  commands.push_back({std::string(segment.substr(0, i + 1)), std::string(segment.substr(i + 1))});
}

}  // namespace

std::vector<RipCommand> ReadRipCommands(std::string_view scene) {
  std::vector<RipCommand> commands;
  for (const std::string& line : JoinedLines(scene)) {
    if (!IsCommandLine(line)) continue;
    std::size_t segmentStart = 2;
    std::size_t i = 2;
    while (i < line.size()) {
      if (line[i] == '\\') {
        i += 2;  // the escaped character belongs to the text
      } else if (line[i] == '|') {
        AddCommand(std::string_view(line).substr(segmentStart, i - segmentStart), commands);
        segmentStart = ++i;
      } else {
        ++i;
      }
    }
    AddCommand(std::string_view(line).substr(segmentStart), commands);
  }
  return commands;
}

std::optional<int> MegaNum(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'Z') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    // "1Z" gives 1 * 36 + 35 = 71.
    value = value * 36 + digit;
  }
  return value;
}

int MegaNumFields::Next(std::size_t digits) {
  std::optional<int> value;
  // A field cut short fails as a whole, gives -1 and moves to the end, so that later fields fail
  // too.
  if (args_.size() - at_ >= digits) value = MegaNum(args_.substr(at_, digits));
  at_ = std::min(args_.size(), at_ + digits);
  if (!value) ok_ = false;
  return value.value_or(-1);
}

std::string UnescapeRipText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '!' || text[i + 1] == '|')) {
      ++i;
    }
    out += text[i];
  }
  return out;
}

ButtonText SplitButtonText(std::string_view text) {
  std::string_view blocks[3];
  for (std::string_view& block : blocks) {
    // The third block takes all that is left, even a further "<>"; blocks that are missing come
    // out empty.
    const std::size_t end = &block == &blocks[2] ? std::string_view::npos : text.find("<>");
    block = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
  }
  return {UnescapeRipText(blocks[0]), UnescapeRipText(blocks[1]), UnescapeRipText(blocks[2])};
}

}  // namespace quilltop::preview
