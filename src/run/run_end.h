// The ways a run ends early, carried up to the program entry, which alone
// ends the process.
#pragma once

#include <string>

namespace quilltop {

// A stop screen has been shown (status 1), or Ctrl-Break was pressed (255).
// `why` is the plain-words line for standard error, empty for none.
struct RunStop {
  int status;
  std::string why;
};

}  // namespace quilltop
