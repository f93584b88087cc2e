// Names of temporary files as mkstemp makes them: a template that ends in
// six X, each replaced by a letter or a digit until the name is free. A
// replaced page and a copied standard input are made so, in a directory held
// open, and a run clears away the pages' that an ended run left, so all of
// them share this.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "system/system_calls.h"

namespace quilltop {

// What ends a template, and what each character of it becomes.
inline constexpr std::string_view kTemporaryPlaceholder = "XXXXXX";
bool IsTemporaryLetter(char c);

// Whether `templ` ends in the placeholder.
bool EndsInPlaceholder(std::string_view templ);

// Fills the six characters at `letters` anew and calls `create`, until it
// makes the file or fails for another reason than the name being taken
// (SystemFailure::IsNameTaken), a hundred tries at most. Returns what
// `create` returned last: no failure where it made the file.
SystemFailure CreateUnderFreshLetters(char* letters, const std::function<SystemFailure()>& create);

// A temporary file made in a directory opened with OpenDirectoryToWrite:
// fills in the six X at the end of `name` anew until a file of that name
// can be made there (OpenFor::kNewTemporary: never over a name that is
// taken, nor through a link), and opens it in `file` for reading and
// writing, read and written by its owner alone (OwnerOnlyMode); the
// failure of the last try where none made it.
SystemFailure MakeTemporaryAt(SystemCalls& sys, const File& dir, std::string& name, File& file);

}  // namespace quilltop
