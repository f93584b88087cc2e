// A SystemCalls for a test's fake to build on: every call goes on to
// another one, the real system unless the test names one, so that the fake
// overrides only the calls it changes.
#pragma once

#include "system/system_calls.h"
#include "system/system_calls_decorator.h"

namespace quilltop::testing {

class ForwardingSystemCalls : public SystemCallsDecorator {
 public:
  explicit ForwardingSystemCalls(SystemCalls& next = RealSystemCalls()) : SystemCallsDecorator(next) {}
};

}  // namespace quilltop::testing
