#include "system/file.h"

#include "system/system_calls.h"

namespace quilltop {

void File::Drop() {
  if (closer_ != nullptr) {
    SystemCalls& closer = *closer_;
    (void)closer.Close(*this);
  }
  // Whatever the closer did with it, this one holds no file now.
  closer_ = nullptr;
  handle_ = FileHandle{};
  open_ = false;
}

}  // namespace quilltop
