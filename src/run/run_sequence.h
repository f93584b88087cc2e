// The run: title box, configuration, the four formats in their fixed order,
// the end window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bulletin/backward_reader.h"
#include "memberlog/utf8_field.h"
#include "platform/standard_input.h"
#include "run/screens.h"
#include "system/system_calls.h"

namespace quilltop {

// Runs the whole sequence. Returns normally when it completed (status 0);
// a stop screen or Ctrl-Break ends it with RunStop, any other file failure
// with FileError. `warnings` gets what looks wrong with the configuration
// (once it is read) and the member log (once a collect stage has read it),
// however the run ends. `encoding`: how the member log's fields are read.
// `lock` is called once the plan has accepted the board and before the
// first file is written, when anything is to be written: it takes the
// directory's lock (directory_lock.h). `input`: where a member log on
// standard input is read from (none: one of the run's own). Where `pages` is
// given, it gets one line for each page as it is written (-v; see
// page_summary.h).
void RunSequence(SystemCalls& sys, Screens& screens, BackwardReader& reader, std::vector<std::string>& warnings,
                 const std::function<void()>& lock, LogEncoding encoding = LogEncoding::kUtf8WhereValid,
                 StandardInput* input = nullptr, std::vector<std::string>* pages = nullptr);

}  // namespace quilltop
