// Commands that a warning suggests, written for the shell of the system the
// program runs on, so that they work when pasted as they stand.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace quilltop {

// The absolute form of `path` (as the system spells it) in `directory`.
std::string InDirectory(const std::string& directory, const std::string& path);

// A command that deletes the last `count` lines (1 or more, lines ended by
// LF) of the text file at the absolute `path` and keeps everything before
// them; none where the system's own shell has no short one (Windows).
std::optional<std::string> DropLastLinesCommand(const std::string& path, std::size_t count);

}  // namespace quilltop
