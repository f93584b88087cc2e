// SystemCalls for tests: every call goes to the real system, each one that
// may fail (and Free) is counted by its kind, and one chosen call (the nth
// of its kind) fails with a chosen failure, so that a test reaches failures
// a real disk seldom gives.
//
// The files it opens are closed through it, by their destructors too, so
// that every close is counted and may be the one that fails: it outlives
// them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "support/forwarding_system_calls.h"

namespace quilltop::testing {

// The calls counted, one kind for each call of SystemCalls that may fail,
// and Free.
enum class FsCall {
  kOpen,
  kRead,
  kWrite,
  kSeek,
  kOpenFileStatus,
  kFlushToDisk,
  kSetPermissions,
  kClose,
  kLetWait,
  kKeepGroup,
  kPathStatus,
  kMayAccess,
  kNameStatus,
  kReadLink,
  kListDirectory,
  kChangeDirectory,
  kOpenDirectoryToWrite,
  kListOpenDirectory,
  kOpenIn,
  kStatusIn,
  kRenameIn,
  kRemoveIn,
  kReadLinkIn,
  kAllocate,
  kFree,
  kCount,  // how many kinds there are
};

class FailingSystemCalls final : public ForwardingSystemCalls {
 public:
  // The `nth` call of `call` from now on, counting from 1, fails with
  // `failure`: a kind as the system tells it (SystemFailure::Of), or a
  // failure of the system's own code where a test needs its words. A
  // failing Close still closes the file, as Linux does. A failing
  // Allocate gives no memory.
  void FailAt(FsCall call, int nth, SystemFailure failure) {
    failCall_ = call;
    failAt_ = Calls(call) + nth;
    failure_ = std::move(failure);
  }
  void FailAt(FsCall call, int nth, FailureKind kind) { FailAt(call, nth, SystemFailure::Of(kind)); }
  int Calls(FsCall call) const { return calls_[static_cast<std::size_t>(call)]; }

  SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) override {
    if (Fails(FsCall::kOpen)) return failure_;
    return Adopted(next_.Open(path, purpose, made, file), file);
  }
  SystemFailure Read(const File& file, void* into, std::size_t count, std::size_t& got) override {
    if (Fails(FsCall::kRead)) return failure_;
    return next_.Read(file, into, count, got);
  }
  SystemFailure Write(const File& file, const void* from, std::size_t count, std::size_t& put) override {
    if (Fails(FsCall::kWrite)) return failure_;
    return next_.Write(file, from, count, put);
  }
  SystemFailure Seek(const File& file, FileOffset offset, SeekFrom from, FileOffset& at) override {
    if (Fails(FsCall::kSeek)) return failure_;
    return next_.Seek(file, offset, from, at);
  }
  SystemFailure OpenFileStatus(const File& file, FileStatus& st) override {
    if (Fails(FsCall::kOpenFileStatus)) return failure_;
    return next_.OpenFileStatus(file, st);
  }
  SystemFailure FlushToDisk(const File& file) override {
    if (Fails(FsCall::kFlushToDisk)) return failure_;
    return next_.FlushToDisk(file);
  }
  SystemFailure SetPermissions(const File& file, FileMode mode) override {
    if (Fails(FsCall::kSetPermissions)) return failure_;
    return next_.SetPermissions(file, mode);
  }
  SystemFailure Close(File& file) override {
    const bool fails = Fails(FsCall::kClose);
    SystemFailure failure = next_.Close(file);
    return fails ? failure_ : failure;
  }
  SystemFailure LetWait(const File& file) override {
    if (Fails(FsCall::kLetWait)) return failure_;
    return next_.LetWait(file);
  }
  SystemFailure KeepGroup(const File& file, const FileStatus& existing) override {
    if (Fails(FsCall::kKeepGroup)) return failure_;
    return next_.KeepGroup(file, existing);
  }

  SystemFailure PathStatus(const std::string& path, FileStatus& st) override {
    if (Fails(FsCall::kPathStatus)) return failure_;
    return next_.PathStatus(path, st);
  }
  SystemFailure MayAccess(const std::string& path, AccessFor what) override {
    if (Fails(FsCall::kMayAccess)) return failure_;
    return next_.MayAccess(path, what);
  }
  SystemFailure NameStatus(const std::string& path, FileStatus& st) override {
    if (Fails(FsCall::kNameStatus)) return failure_;
    return next_.NameStatus(path, st);
  }
  SystemFailure ReadLink(const std::string& path, std::string& target) override {
    if (Fails(FsCall::kReadLink)) return failure_;
    return next_.ReadLink(path, target);
  }
  SystemFailure ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    if (Fails(FsCall::kListDirectory)) return failure_;
    return next_.ListDirectory(path, names);
  }
  SystemFailure ChangeDirectory(const std::string& path) override {
    if (Fails(FsCall::kChangeDirectory)) return failure_;
    return next_.ChangeDirectory(path);
  }

  SystemFailure OpenDirectoryToWrite(const std::string& path, File& dir) override {
    if (Fails(FsCall::kOpenDirectoryToWrite)) return failure_;
    return Adopted(next_.OpenDirectoryToWrite(path, dir), dir);
  }
  SystemFailure ListOpenDirectory(const File& dir, std::vector<std::string>& names) override {
    if (Fails(FsCall::kListOpenDirectory)) return failure_;
    return next_.ListOpenDirectory(dir, names);
  }
  SystemFailure OpenIn(const File& dir, const std::string& name, OpenFor purpose, FileMode made, File& file) override {
    if (Fails(FsCall::kOpenIn)) return failure_;
    return Adopted(next_.OpenIn(dir, name, purpose, made, file), file);
  }
  SystemFailure StatusIn(const File& dir, const std::string& name, FileStatus& st) override {
    if (Fails(FsCall::kStatusIn)) return failure_;
    return next_.StatusIn(dir, name, st);
  }
  SystemFailure RenameIn(const File& fromDir, const std::string& from, const File& toDir,
                         const std::string& to) override {
    if (Fails(FsCall::kRenameIn)) return failure_;
    return next_.RenameIn(fromDir, from, toDir, to);
  }
  SystemFailure RemoveIn(const File& dir, const std::string& name) override {
    if (Fails(FsCall::kRemoveIn)) return failure_;
    return next_.RemoveIn(dir, name);
  }
  SystemFailure ReadLinkIn(const File& dir, const std::string& name, std::string& target) override {
    if (Fails(FsCall::kReadLinkIn)) return failure_;
    return next_.ReadLinkIn(dir, name, target);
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
  // Counts the call; true when it is the one to fail.
  bool Fails(FsCall call) {
    int n = ++calls_[static_cast<std::size_t>(call)];
    return call == failCall_ && n == failAt_;
  }
  // The file the system opened, made this one's to close, so that its
  // close is counted wherever it happens.
  SystemFailure Adopted(SystemFailure failure, File& file) {
    if (!failure && file.IsOpen()) file = File(*this, file.Release());
    return failure;
  }

  std::array<int, static_cast<std::size_t>(FsCall::kCount)> calls_{};
  FsCall failCall_ = FsCall::kOpen;
  int failAt_ = 0;  // 0: no call fails
  SystemFailure failure_;
};

}  // namespace quilltop::testing
