// A file system that holds one file, the fuzz input, in memory.
//
// Every name opens it. Each read hands over at most `readLimit` bytes, as a
// pipe or a terminal may, so that the readers' buffers meet line ends, CR LF
// pairs and Ctrl-Z bytes at every possible boundary.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "support/forwarding_system_calls.h"

namespace quilltop::fuzz {

// Any name that resolves without listing a directory will do, since every
// name opens the input.
constexpr const char* kInputName = "/";

// The read size limit that one input byte stands for: 0 none, else that many
// bytes.
inline std::size_t ReadLimit(unsigned char byte) { return byte == 0 ? SIZE_MAX : byte; }

// The calls that do not touch the input go to the real system.
class MemoryFileSystem final : public testing::ForwardingSystemCalls {
 public:
  MemoryFileSystem(std::string_view bytes, std::size_t readLimit) : bytes_(bytes), readLimit_(readLimit) {}

  int Open(const char*, int, FileMode, std::string*) override {
    offset_ = 0;
    return kFd;
  }
  ByteCount Read(int fd, void* buf, std::size_t count) override {
    if (fd != kFd) return Refuse();
    std::size_t n = std::min({count, readLimit_, bytes_.size() - offset_});
    std::memcpy(buf, bytes_.data() + offset_, n);
    offset_ += n;
    return static_cast<ByteCount>(n);
  }
  ByteCount Write(int, const void*, std::size_t) override { return Refuse(); }
  FileOffset Seek(int fd, FileOffset offset, int whence) override {
    if (fd != kFd) return Refuse();
    FileOffset base = whence == kSeekFromStart ? 0
                      : whence == kSeekFromEnd ? static_cast<FileOffset>(bytes_.size())
                                               : static_cast<FileOffset>(offset_);
    if (base + offset < 0) {
      errno = EINVAL;
      return -1;
    }
    offset_ = std::min(static_cast<std::size_t>(base + offset), bytes_.size());
    return base + offset;
  }
  int OpenFileStatus(int fd, struct stat* st) override {
    if (fd != kFd) return Refuse();
    *st = {};
    st->st_mode = S_IFREG | 0644;
    st->st_size = static_cast<off_t>(bytes_.size());
    return 0;
  }
  int LetWait(int fd) override { return fd == kFd ? 0 : Refuse(); }
  int FlushToDisk(int) override { return 0; }
  int Close(int fd) override { return fd == kFd ? 0 : Refuse(); }

 private:
  static constexpr int kFd = 1000;
  static int Refuse() {
    errno = EBADF;
    return -1;
  }

  std::string_view bytes_;
  std::size_t readLimit_;
  std::size_t offset_ = 0;
};

}  // namespace quilltop::fuzz
