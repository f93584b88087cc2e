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

void ReadValue(TextReader& reader, std::string& value, std::size_t chars) {
  reader.ReadLine(value, chars);
  UpperCaseAsciiLetters(value);
}

}  // namespace

RunConfig ParseConfig(TextReader& reader) {
  RunConfig config;
  ReadValue(reader, config.logPath, kPathChars);
  for (BulletinLines& lines : config.bulletins) {
    ReadValue(reader, lines.flag, kFlagChars);
    ReadValue(reader, lines.path, kPathChars);
  }
  ReadValue(reader, config.listingMode, kPathChars);
  return config;
}

}  // namespace quilltop
