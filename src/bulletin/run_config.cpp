#include "bulletin/run_config.h"

namespace quilltop {
namespace {

constexpr std::size_t kPathChars = 255;
constexpr std::size_t kFlagChars = 1;

// Only a to z: code page 437 letters are left as they are, as DOS did.
void UpperCaseAsciiLetters(std::string& value) {
  for (char& c : value) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// One more character than the value keeps tells whether the line was cut;
// the rest of the line is skipped either way.
void ReadValue(TextReader& reader, std::string& value, std::size_t chars, ConfigLine& line) {
  line.present = !reader.AtEnd();
  reader.ReadLine(value, chars + 1);
  line.cut = value.size() > chars;
  if (line.cut) value.resize(chars);
  line.written = value;
  UpperCaseAsciiLetters(value);
}

}  // namespace

RunConfig ParseConfig(TextReader& reader) {
  RunConfig config;
  ReadValue(reader, config.logPath, kPathChars, config.lines[0]);
  for (std::size_t i = 0; i < config.bulletins.size(); ++i) {
    ReadValue(reader, config.bulletins[i].flag, kFlagChars, config.lines[FlagLine(i)]);
    ReadValue(reader, config.bulletins[i].path, kPathChars, config.lines[FlagLine(i) + 1]);
  }
  ReadValue(reader, config.listingMode, kPathChars, config.lines[9]);
  return config;
}

}  // namespace quilltop
