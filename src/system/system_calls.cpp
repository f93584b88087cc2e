#include "system/system_calls.h"

#include <cerrno>
#include <system_error>

namespace quilltop {

bool WriteFully(SystemCalls& sys, int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ByteCount n = sys.Write(fd, p, size);
    if (n < 0) return false;
    if (n == 0) {
      errno = static_cast<int>(std::errc::no_space_on_device);
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace quilltop
