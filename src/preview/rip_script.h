// Reading a RIPscrip scene: its command lines, MegaNums and text parameters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilltop::preview {

struct RipCommand {
  std::string name;  // the level digits and the command letter: "1U", "*", "w"
  std::string args;  // everything after the name up to the next "|", escapes kept
};

// The commands of a scene in order. A command line begins with "!|" (or
// Ctrl-A or Ctrl-B and "|") and holds commands separated by "|" (an escaped
// "\|" does not separate); a line ending in an odd number of backslashes goes
// on in the next line. Any other line is text for the text window and gives
// no command.
std::vector<RipCommand> ReadRipCommands(std::string_view scene);

// The base-36 number of the digits 0-9 and A-Z; none for any other character
// or an empty field.
std::optional<int> MegaNum(std::string_view digits);

// Reads fixed-width MegaNum fields from the front of a command's arguments.
class MegaNumFields {
 public:
  explicit MegaNumFields(std::string_view args) : args_(args) {}
  // The next field of `digits` characters, or -1 when it is missing or not
  // a MegaNum (the command is then not carried out).
  int Next(std::size_t digits);
  bool ok() const { return ok_; }
  std::string_view rest() const { return args_.substr(at_); }

 private:
  std::string_view args_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// A text parameter with its escapes undone: "\\", "\!" and "\|" stand for
// the character after the backslash.
std::string UnescapeRipText(std::string_view text);

// The text parameter of a button: icon, label and host command, separated
// by "<>", each unescaped; missing blocks are empty.
struct ButtonText {
  std::string icon;
  std::string label;
  std::string host;
};
ButtonText SplitButtonText(std::string_view text);

}  // namespace quilltop::preview
