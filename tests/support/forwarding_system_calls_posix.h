// A POSIX SystemCalls for a test's fake to build on, where the fake changes
// a call of the POSIX side's own (posix/system_calls_posix.h): every call
// goes on to another system, the real one unless the test names one.
#pragma once

#include "platform/posix/system_calls_posix.h"
#include "platform/system_calls.h"

namespace quilltop::testing {

class ForwardingPosixSystemCalls : public PosixSystemCallsDecorator {
 public:
  explicit ForwardingPosixSystemCalls(SystemCalls& next = RealSystemCalls()) : PosixSystemCallsDecorator(next) {}
};

}  // namespace quilltop::testing
