// The member log on standard input, which every collect stage reads from
// its first byte, as it reads a log file afresh.
//
// A regular file on standard input is read again from where the run found
// it. A pipe or a terminal can be read once only: what comes through it is
// copied, as the first stage is to read it, into an unnamed temporary file
// in the current directory (OpenUnnamedScratch; where the system makes none,
// a file made under a temporary name and removed at once), which the later
// stages read again. The copy goes with the run, whatever ends it, and never stands
// in the directory after it; it is made a block at a time, so memory stays
// flat whatever the size of the log.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/file_error.h"
#include "system/dos_error.h"
#include "system/file_facts.h"
#include "system/system_calls.h"

namespace quilltop {

class StandardInput {
 public:
  explicit StandardInput(SystemCalls& sys) : sys_(sys) {}
  ~StandardInput();  // closes the copy, which the system then removes
  StandardInput(const StandardInput&) = delete;
  StandardInput& operator=(const StandardInput&) = delete;

  // A file that reads the standard input from its first byte, borrowed
  // from this object: the standard input itself sought back, or the copy,
  // made on the first call. Failures are thrown as FileError of the member
  // log, and a failure is thrown again by every later call.
  File Rewound();

 private:
  void Copy();
  [[noreturn]] void Fail(FileOp op, const SystemFailure& why);

  SystemCalls& sys_;
  bool looked_ = false;
  bool seekable_ = false;    // a regular file: read again in place
  std::uint64_t start_ = 0;  // where the run found it
  File copy_;
  std::optional<FileFailure> failure_;  // the failure that every later call repeats
};

}  // namespace quilltop
