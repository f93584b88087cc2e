// Where the console model is shown: the controlling terminal on Linux
// (terminal.h), the console's screen buffer on Windows (windows_console.h);
// nowhere when the run has none.
#pragma once

#include <memory>

#include "platform/console.h"
#include "platform/system_calls.h"

namespace quilltop {

class Screen : public ScreenSink {
 public:
  // Nothing is shown afterwards. The colours stay as the last screen left
  // them.
  virtual void Close() = 0;
};

// The run's screen. Until it is closed, a signal that ends the run gives the
// terminal its default rendition back (ending_signals.h).
std::unique_ptr<Screen> OpenScreen(SystemCalls& sys);

}  // namespace quilltop
