/*
 * Hands each FileSystem call to its POSIX namesake or to the C++ allocator, through one stateless
 * object that the whole process shares. Calls that a signal may cut short go through
 * RetryOnSignal.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace quilltop {
namespace {

// Repeats only on -1 with EINTR. A short count from read or write is returned as it is, so a
// caller that needs every byte must loop itself.
template <typename Call>
auto RetryOnSignal(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const char* path, int flags, mode_t mode) override {
    // O_CLOEXEC joins the caller's flags, so no program the process executes inherits the
    // descriptor.
    return RetryOnSignal([&] { return ::open(path, flags | O_CLOEXEC, mode); });
  }
  ssize_t Read(int fd, void* buf, std::size_t count) override {
    return RetryOnSignal([&] { return ::read(fd, buf, count); });
  }
  ssize_t Write(int fd, const void* buf, std::size_t count) override {
    return RetryOnSignal([&] { return ::write(fd, buf, count); });
  }
  off_t Seek(int fd, off_t offset, int whence) override { return ::lseek(fd, offset, whence); }
  int Fstat(int fd, struct stat* st) override { return ::fstat(fd, st); }
  int Fsync(int fd) override {
    return RetryOnSignal([&] { return ::fsync(fd); });
  }
  // A close cut short by a signal has still closed the descriptor on Linux,
  // so it is not retried.
  int Close(int fd) override { return ::close(fd); }
  void* Allocate(std::size_t size) override { return ::operator new(size, std::nothrow); }
  void Free(void* block) override { ::operator delete(block); }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace quilltop
