// A POSIX call made again for as long as a signal cuts it short (EINTR):
// a call that a caught signal interrupts has not done its work. One
// definition for every POSIX piece that waits on the system.
#pragma once

#include <cerrno>

namespace quilltop {

// `call()` until it returns anything but -1 with errno EINTR.
template <typename Call>
auto RetryOnSignal(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

}  // namespace quilltop
