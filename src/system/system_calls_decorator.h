// The base of a SystemCalls that decorates another, as the rules for root
// (posix/root_rules_posix.h) decorate the system: every call goes on to the
// one decorated, so that the decorator overrides only the calls it changes.
#pragma once

#include "system/system_calls.h"

namespace quilltop {

// Every call of SystemCalls going on to `next`.
class SystemCallsDecorator : public SystemCalls {
 public:
  // Only a reference is kept, so `next` must outlive the decorator. It may itself be a decorator:
  // with A around B around the system, a call reaches A first, then B, then the system, unless one
  // of them answers it without going on.
  explicit SystemCallsDecorator(SystemCalls& next) : next_(next) {}

  SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) override {
    return next_.Open(path, purpose, made, file);
  }
  // `got` is the caller's own variable, handed on by reference, so the count that `next_` sets is
  // there when the call returns, with nothing to copy back.
  SystemFailure Read(const File& file, void* into, std::size_t count, std::size_t& got) override {
    return next_.Read(file, into, count, got);
  }
  SystemFailure Write(const File& file, const void* from, std::size_t count, std::size_t& put) override {
    return next_.Write(file, from, count, put);
  }
  SystemFailure Seek(const File& file, FileOffset offset, SeekFrom from, FileOffset& at) override {
    return next_.Seek(file, offset, from, at);
  }
  SystemFailure OpenFileStatus(const File& file, FileStatus& st) override { return next_.OpenFileStatus(file, st); }
  SystemFailure FlushToDisk(const File& file) override { return next_.FlushToDisk(file); }
  SystemFailure SetPermissions(const File& file, FileMode mode) override { return next_.SetPermissions(file, mode); }
  // `tries` belongs to the caller, so whatever `next_` changes in it lasts from one try to the
  // next without the decorator holding state of its own.
  BoardLockFound TryBoardLock(const File& file, BoardLockTries& tries) override {
    return next_.TryBoardLock(file, tries);
  }
  SystemFailure Close(File& file) override { return next_.Close(file); }
  SystemFailure LetWait(const File& file) override { return next_.LetWait(file); }
  SystemFailure KeepGroup(const File& file, const FileStatus& existing) override {
    return next_.KeepGroup(file, existing);
  }
  // The reference is to the object `next_` hands out, not to a copy held here.
  const File& Standard(StandardStream which) override { return next_.Standard(which); }

  SystemFailure PathStatus(const std::string& path, FileStatus& st) override { return next_.PathStatus(path, st); }
  SystemFailure MayAccess(const std::string& path, AccessFor what) override { return next_.MayAccess(path, what); }
  SystemFailure NameStatus(const std::string& path, FileStatus& st) override { return next_.NameStatus(path, st); }
  SystemFailure ReadLink(const std::string& path, std::string& target) override { return next_.ReadLink(path, target); }
  SystemFailure ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    return next_.ListDirectory(path, names);
  }
  // Asked anew each time and never cached, so a directory changed through the decorator or
  // directly through `next_` cannot leave a stale answer here.
  std::string CurrentDirectory() override { return next_.CurrentDirectory(); }
  SystemFailure ChangeDirectory(const std::string& path) override { return next_.ChangeDirectory(path); }

  SystemFailure OpenDirectoryToWrite(const std::string& path, File& dir) override {
    return next_.OpenDirectoryToWrite(path, dir);
  }
  SystemFailure ListOpenDirectory(const File& dir, std::vector<std::string>& names) override {
    return next_.ListOpenDirectory(dir, names);
  }
  // Goes to the decorated OpenIn, not through this object's Open. A derived class that changes how
  // files are opened must therefore override both, or one way in keeps the old behaviour.
  SystemFailure OpenIn(const File& dir, const std::string& name, OpenFor purpose, FileMode made, File& file) override {
    return next_.OpenIn(dir, name, purpose, made, file);
  }
  SystemFailure StatusIn(const File& dir, const std::string& name, FileStatus& st) override {
    return next_.StatusIn(dir, name, st);
  }
  // Source directory and name come first, then the target's. Both pairs have the same types, so a
  // swapped pair would still compile.
  SystemFailure RenameIn(const File& fromDir, const std::string& from, const File& toDir,
                         const std::string& to) override {
    return next_.RenameIn(fromDir, from, toDir, to);
  }
  SystemFailure RemoveIn(const File& dir, const std::string& name) override { return next_.RemoveIn(dir, name); }
  SystemFailure ReadLinkIn(const File& dir, const std::string& name, std::string& target) override {
    return next_.ReadLinkIn(dir, name, target);
  }

  // An override changes the answer for callers of the decorator alone: code inside `next_` that
  // asks the same question still gets its own answer.
  bool RunsAsRoot() override { return next_.RunsAsRoot(); }
  bool IsOwnFile(const FileStatus& st) override { return next_.IsOwnFile(st); }
  FileMode CreationMask() override { return next_.CreationMask(); }
  std::string UntrustedToActOn(const FileStatus& st, const std::string& name) override {
    return next_.UntrustedToActOn(st, name);
  }

  // Allocate and Free go to the same `next_`, so a block returns to whoever gave it. Override them
  // together if either is to use another allocator.
  void* Allocate(std::size_t size) override { return next_.Allocate(size); }
  void Free(void* block) override { next_.Free(block); }

 protected:
  // Protected, so that an override can do its own part and then go on to the decorated call. Being
  // a reference, it cannot be pointed elsewhere later, and it leaves the class without copy
  // assignment.
  SystemCalls& next_;
};

}  // namespace quilltop
