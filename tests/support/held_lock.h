// Another run's hold on the board's lock as the seam answers it, and a clock
// that passes only in the wait's pauses: a wait staged without real timing.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/directory_lock.h"
#include "support/forwarding_system_calls.h"

namespace quilltop::testing {

// The system as it is, but for the board's lock: the first `looks` tries
// find it held by another run. `onLook`, where set, is called at each try
// with its number, counting from 1.
class HeldForLooks : public ForwardingSystemCalls {
 public:
  explicit HeldForLooks(int looks, SystemCalls& next = RealSystemCalls())
      : ForwardingSystemCalls(next), looks_(looks) {}
  BoardLockFound TryBoardLock(const File& file, BoardLockTries& tries) override {
    ++tried_;
    if (onLook) onLook(tried_);
    if (tried_ <= looks_) return BoardLockFound::kHeldByAnotherRun;
    return next_.TryBoardLock(file, tries);
  }

  std::function<void(int)> onLook;

 private:
  int looks_;
  int tried_ = 0;
};

// A WaitClock that stands still but for the pauses, each of which moves it
// on by its length at once.
inline WaitClock PausesOnlyClock() {
  auto now = std::make_shared<std::chrono::steady_clock::time_point>();
  WaitClock clock;
  clock.now = [now] { return *now; };
  clock.pause = [now](std::chrono::milliseconds d) { *now += d; };
  return clock;
}

}  // namespace quilltop::testing
