/*
 * Repeats partial writes until the file has taken every byte or a write fails.
 */
#include "system/system_calls.h"

namespace quilltop {

SystemFailure WriteFully(SystemCalls& sys, const File& file, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    std::size_t put = 0;
    if (SystemFailure failure = sys.Write(file, p, size, put)) return failure;
    // Without this, a write that keeps taking nothing would loop forever.
    if (put == 0) return SystemFailure::NoRoom();
    p += put;
    size -= put;
  }
  return {};
}

}  // namespace quilltop
