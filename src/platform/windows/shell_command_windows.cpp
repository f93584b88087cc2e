#include "platform/shell_command.h"

namespace quilltop {

// cmd has no short command that drops a file's last lines.
std::optional<std::string> DropLastLinesCommand(const std::string&, std::size_t) { return std::nullopt; }

}  // namespace quilltop
