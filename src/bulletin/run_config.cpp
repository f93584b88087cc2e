#include "bulletin/run_config.h"

#include "platform/dos_error.h"
#include "platform/file_facts.h"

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

// DOS and Windows give blanks at the end of a name no meaning, and an editor
// leaves them unseen: the value ends at its last character that is no space
// or tab, on every system alike.
void DropTrailingBlanks(std::string& value) {
  value.erase(value.find_last_not_of(" \t") + 1);  // npos + 1 is 0: blanks alone leave nothing
}

// One more character than the value keeps tells whether the line was cut;
// the rest of the line is skipped either way.
void ReadValue(TextReader& reader, std::string& value, std::size_t chars, ConfigLine& line) {
  line.present = !reader.AtEnd();
  reader.ReadLine(value, chars + 1);
  line.cut = value.size() > chars;
  if (line.cut) value.resize(chars);
  DropTrailingBlanks(value);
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

ConfigRead ReadConfigFile(SystemCalls& sys, bool refuseUntrusted) {
  ConfigRead read;
  TextReader reader(sys, FileRole::kConfig, 4096);
  reader.ReadAsBoardText();  // written on Linux, Windows or DOS, the same ten values
  if (std::optional<FileFailure> failure = reader.Open(kConfigName)) {
    // What the rules for root refuse to open (another user's link, other
    // hard links) is refused as an untrusted file is, not taken for a
    // missing one.
    (refuseUntrusted && IsRefusal(*failure) ? read.refused : read.unopened) = failure;
    return read;
  }
  if (refuseUntrusted) read.refused = RefuseUntrustedConfiguration(sys, reader, kConfigName);
  if (read.refused) return read;
  read.config = ParseConfig(reader);
  reader.Close();
  return read;
}

}  // namespace quilltop
