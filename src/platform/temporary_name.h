// Names of temporary files as mkstemp makes them: a template that ends in
// six X, each replaced by a letter or a digit until the name is free. The
// rules for root and the Windows side make such files themselves, and a run
// clears away those that an ended run left, so all three share this.
#pragma once

#include <functional>
#include <string_view>

namespace quilltop {

// What ends a template, and what each character of it becomes.
inline constexpr std::string_view kTemporaryPlaceholder = "XXXXXX";
bool IsTemporaryLetter(char c);

// Whether `templ` ends in the placeholder.
bool EndsInPlaceholder(std::string_view templ);

// Fills the six characters at `letters` anew and calls `create`, until it
// makes the file or fails for another reason than the name being taken
// (EEXIST), a hundred tries at most. Returns what `create` returned last,
// errno as it left it.
int CreateUnderFreshLetters(char* letters, const std::function<int()>& create);

}  // namespace quilltop
