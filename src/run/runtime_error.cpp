/*
 * Turns a file failure into the message text, zero-padding its code to three digits: 2 becomes
 * 002.
 */
#include "run/runtime_error.h"

#include <cstdio>

#include "run/plain_words.h"

namespace quilltop {

std::string RuntimeErrorMessage(const FileFailure& failure) {
  char code[8];
  std::snprintf(code, sizeof code, "%03d", failure.code);
  return std::string("Runtime error ") + code + " at " + ErrorLocation(failure) + ".\r\n";
}

}  // namespace quilltop
