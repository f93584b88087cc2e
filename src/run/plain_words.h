// The plain-words line on standard error that follows every stop screen and
// run-time error: what failed, the path as resolved, the system's message.
#pragma once

#include <string>

#include "platform/file_error.h"

namespace quilltop {

// "cannot open member log MEMBERS.LOG: Permission denied", without the
// program's name and the line end; the failure's reason, where it has one,
// stands for the system's message, and its words, where it has them, for the
// whole line. Bytes below 32 and 127 in a path are "?".
// Quilltop.cfg is named with the current directory it was looked for in,
// `currentDirectory`.
std::string PlainWords(const FileFailure& failure, const std::string& currentDirectory);

// The text with each byte below 32 and 127 shown as "?": a path or value
// from the board, which would otherwise reach the terminal as its own
// sequences.
std::string Printable(const std::string& text);

// The run-time error message's location for a failure: four hexadecimal
// digits for the file it was on, a colon, four for the operation.
std::string ErrorLocation(const FileFailure& failure);

}  // namespace quilltop
