// SystemCalls for tests: every call goes to the real system, each kind of
// file call is counted, and one chosen call (the nth of its kind) fails with
// a chosen errno, so that a test reaches failures a real disk seldom gives.
#pragma once

#include <array>
#include <cerrno>
#include <cstddef>

#include "support/forwarding_system_calls.h"

namespace quilltop::testing {

enum class FsCall { kOpen, kRead, kWrite, kSeek, kOpenFileStatus, kFlushToDisk, kClose, kAllocate, kFree };

class FailingSystemCalls final : public ForwardingSystemCalls {
 public:
  // The `nth` call of `call` from now on, counting from 1, fails with `err`.
  // A failing Close still closes the descriptor, as Linux does.
  void FailAt(FsCall call, int nth, int err) {
    failCall_ = call;
    failAt_ = Calls(call) + nth;
    failErrno_ = err;
  }
  int Calls(FsCall call) const { return calls_[static_cast<std::size_t>(call)]; }

  int Open(const char* path, int flags, FileMode mode, std::string* refusal) override {
    if (Fails(FsCall::kOpen)) return -1;
    return next_.Open(path, flags, mode, refusal);
  }
  ByteCount Read(int fd, void* buf, std::size_t count) override {
    if (Fails(FsCall::kRead)) return -1;
    return next_.Read(fd, buf, count);
  }
  ByteCount Write(int fd, const void* buf, std::size_t count) override {
    if (Fails(FsCall::kWrite)) return -1;
    return next_.Write(fd, buf, count);
  }
  FileOffset Seek(int fd, FileOffset offset, int whence) override {
    if (Fails(FsCall::kSeek)) return -1;
    return next_.Seek(fd, offset, whence);
  }
  int OpenFileStatus(int fd, FileStatus* st) override {
    if (Fails(FsCall::kOpenFileStatus)) return -1;
    return next_.OpenFileStatus(fd, st);
  }
  int FlushToDisk(int fd) override {
    if (Fails(FsCall::kFlushToDisk)) return -1;
    return next_.FlushToDisk(fd);
  }
  int Close(int fd) override {
    if (Fails(FsCall::kClose)) {
      next_.Close(fd);
      errno = failErrno_;
      return -1;
    }
    return next_.Close(fd);
  }
  void* Allocate(std::size_t size) override {
    if (Fails(FsCall::kAllocate)) return nullptr;
    return next_.Allocate(size);
  }
  void Free(void* block) override {
    ++calls_[static_cast<std::size_t>(FsCall::kFree)];
    next_.Free(block);
  }

 private:
  // Counts the call; true (with errno set) when it is the one to fail.
  bool Fails(FsCall call) {
    int n = ++calls_[static_cast<std::size_t>(call)];
    if (call != failCall_ || n != failAt_) return false;
    errno = failErrno_;
    return true;
  }

  std::array<int, 9> calls_{};
  FsCall failCall_ = FsCall::kOpen;
  int failAt_ = 0;  // 0: no call fails
  int failErrno_ = 0;
};

}  // namespace quilltop::testing
