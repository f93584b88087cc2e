#include "bulletin/run_config.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "memberlog/utf8_field.h"
#include "platform/root_rules.h"
#include "system/dos_name.h"
#include "system/file_facts.h"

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

// Lines of a text in memory, read as a board's text file is: a line ends at
// CR LF, CR or LF, and a Ctrl-Z ends the text.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text.substr(0, text.find(kCtrlZ))) {}
  bool AtEnd() const { return at_ == text_.size(); }
  void ReadLine(std::string& line, std::size_t maxChars) {
    const std::size_t end = std::min(text_.find_first_of("\r\n", at_), text_.size());
    line.assign(text_.substr(at_, std::min(end - at_, maxChars)));
    if (end == text_.size()) {
      at_ = end;
      return;
    }
    at_ = end + 1;
    if (text_[end] == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// One more character than the value keeps tells whether the line was cut;
// the rest of the line is skipped either way.
template <typename Lines>
void ReadValue(Lines& reader, std::string& value, std::size_t chars, ConfigLine& line) {
  line.present = !reader.AtEnd();
  reader.ReadLine(line.text, kPathChars + 1);
  line.cut = line.text.size() > chars;
  value = line.text.substr(0, chars);
  if (line.text.size() > kPathChars) line.text.resize(kPathChars);
  DropTrailingBlanks(line.text);
  DropTrailingBlanks(value);
  line.written = value;
  UpperCaseAsciiLetters(value);
}

template <typename Lines>
RunConfig ParseLines(Lines& reader) {
  RunConfig config;
  ReadValue(reader, config.logPath, kPathChars, config.lines[kLogLine]);
  for (std::size_t i = 0; i < config.bulletins.size(); ++i) {
    ReadValue(reader, config.bulletins[i].flag, kFlagChars, config.lines[FlagLine(i)]);
    ReadValue(reader, config.bulletins[i].path, kPathChars, config.lines[PathLine(i)]);
  }
  ReadValue(reader, config.listingMode, kPathChars, config.lines[kListingLine]);
  return config;
}

// Where Quilltop.cfg is missing (a name in another case is Quilltop.cfg
// all the same), a file beside it that its editor named nearly so:
// Notepad's Quilltop.cfg.txt, in any case. Nothing where there is none.
std::string NamedNearlyAsTheConfiguration(SystemCalls& sys) {
  std::vector<std::string> names;
  if (sys.ListDirectory(".", names)) return {};
  const std::string withTxt = std::string(kConfigName) + ".txt";
  for (const std::string& name : names) {
    if (EqualIgnoringAsciiCase(name, withTxt)) return name;
  }
  return {};
}

}  // namespace

RunConfig ParseConfig(TextReader& reader) {
  // Notepad's "Unicode" is UTF-16: its characters in code page 437 are the
  // text, read by the same rules. Its mark stands first in the file: after
  // a UTF-8 one, FF and FE are code page 437 characters of line 1.
  const int first = reader.Peek();
  if (!reader.SkippedByteOrderMark() && (first == 0xFF || first == 0xFE)) {
    const std::string bytes = reader.TakeRest();
    const std::optional<std::string> text = Utf16TextToCp437(bytes);
    TextLines lines(text ? *text : bytes);
    return ParseLines(lines);
  }
  return ParseLines(reader);
}

ConfigRead ReadConfigFile(SystemCalls& sys, ConfigTrust trust) {
  const bool refuseUntrusted = trust == ConfigTrust::kRefuseUntrusted;
  ConfigRead read;
  TextReader reader(sys, FileRole::kConfig, 4096);
  reader.ReadAsBoardText();  // written on Linux, Windows or DOS, the same ten values
  if (std::optional<FileFailure> failure = reader.Open(kConfigName)) {
    const SystemFailure& why = failure->why;
    if (const std::string nearly = why.IsNotFound() ? NamedNearlyAsTheConfiguration(sys) : std::string();
        !nearly.empty()) {
      failure->reason = why.Words() + " (" + nearly + " is there: rename it " + kConfigName + ")";
    }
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
