// The run-time error message: "Runtime error 002 at 0005:0020." and CR LF,
// the way a DOS program reported a failure nothing else handled.
#pragma once

#include <string>

#include "platform/file_error.h"

namespace quilltop {

std::string RuntimeErrorMessage(const FileFailure& failure);

}  // namespace quilltop
