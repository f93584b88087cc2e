// The file system as the program sees it: POSIX calls behind one interface,
// so that a test can make any chosen call fail.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace quilltop {

// Every call has the contract of its POSIX namesake: -1 (or nullptr) and
// errno on failure. The real one retries calls cut short by a signal.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t Read(int fd, void* buf, std::size_t count) = 0;
  virtual ssize_t Write(int fd, const void* buf, std::size_t count) = 0;
  virtual off_t Seek(int fd, off_t offset, int whence) = 0;
  virtual int Fstat(int fd, struct stat* st) = 0;
  virtual int Fsync(int fd) = 0;
  virtual int Close(int fd) = 0;
  // A block of memory without throwing: nullptr when it cannot be had.
  virtual void* Allocate(std::size_t size) = 0;
  virtual void Free(void* block) = 0;
};

// The process's real file system.
FileSystem& RealFileSystem();

}  // namespace quilltop
