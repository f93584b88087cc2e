// quilltop --check: what a run would do on this board, and what looks wrong,
// without writing anything or drawing anything.
#pragma once

#include <string>
#include <vector>

#include "memberlog/utf8_field.h"
#include "platform/standard_input.h"
#include "system/system_calls.h"

namespace quilltop {

struct CheckResult {
  // LF line ends; the members' fields, code page 437 bytes, in the locale's
  // characters, and names as the disk spells them.
  std::string report;
  int status = 0;                     // 0 nothing to warn about; 1 a warning, or a file a run would fail on
  std::vector<std::string> warnings;  // as the report has them, without "warning: "
};

// Reads Quilltop.cfg and the member log in the current directory exactly as
// a run would and reports: the ten values and what each means, each path as
// it resolves on disk, the member log's blocks and the members each
// selected bulletin would list, the members read as UTF-8 (`encoding` as a
// run would be given it) and the warnings.
// `input`: where a member log on standard input is read from (none: one of
// its own), so that a run after it reads the same.
CheckResult CheckBoard(SystemCalls& sys, LogEncoding encoding = LogEncoding::kUtf8WhereValid,
                       StandardInput* input = nullptr);

// Code page 437 text in the locale's character set: bytes above 127 as the
// locale's characters.
std::string InLocaleCharacters(const std::string& cp437);

}  // namespace quilltop
