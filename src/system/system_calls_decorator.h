// The base of a SystemCalls that decorates another, as the rules for root
// (posix/root_rules_posix.h) decorate the system: every call goes on to the
// one decorated, so that the decorator overrides only the calls it changes.
#pragma once

#include "system/system_calls.h"

namespace quilltop {

// Every call of SystemCalls going on to `next`.
class SystemCallsDecorator : public SystemCalls {
 public:
  explicit SystemCallsDecorator(SystemCalls& next) : next_(next) {}

  int Open(const char* path, int flags, FileMode mode, std::string* refusal) override {
    return next_.Open(path, flags, mode, refusal);
  }
  ByteCount Read(int fd, void* buf, std::size_t count) override { return next_.Read(fd, buf, count); }
  ByteCount Write(int fd, const void* buf, std::size_t count) override { return next_.Write(fd, buf, count); }
  FileOffset Seek(int fd, FileOffset offset, int whence) override { return next_.Seek(fd, offset, whence); }
  int OpenFileStatus(int fd, FileStatus* st) override { return next_.OpenFileStatus(fd, st); }
  int FlushToDisk(int fd) override { return next_.FlushToDisk(fd); }
  int SetPermissions(int fd, FileMode mode) override { return next_.SetPermissions(fd, mode); }
  BoardLockFound TryBoardLock(int fd, BoardLockTries& tries) override { return next_.TryBoardLock(fd, tries); }
  int Close(int fd) override { return next_.Close(fd); }
  int LetWait(int fd) override { return next_.LetWait(fd); }
  int KeepGroup(int fd, const FileStatus& existing) override { return next_.KeepGroup(fd, existing); }

  int PathStatus(const char* path, FileStatus* st) override { return next_.PathStatus(path, st); }
  int MayAccess(const char* path, int mode) override { return next_.MayAccess(path, mode); }
  int NameStatus(const char* path, FileStatus* st) override { return next_.NameStatus(path, st); }
  ByteCount ReadLink(const char* path, char* buf, std::size_t size, std::string* refusal) override {
    return next_.ReadLink(path, buf, size, refusal);
  }
  int ListDirectory(const char* path, std::vector<std::string>& names) override {
    return next_.ListDirectory(path, names);
  }
  std::string CurrentDirectory() override { return next_.CurrentDirectory(); }
  int ChangeDirectory(const char* path) override { return next_.ChangeDirectory(path); }

  int OpenDirectoryToWrite(const char* path, std::string* refusal) override {
    return next_.OpenDirectoryToWrite(path, refusal);
  }
  int ListOpenDirectory(int dirFd, std::vector<std::string>& names) override {
    return next_.ListOpenDirectory(dirFd, names);
  }
  int OpenIn(int dirFd, const char* name, int flags, FileMode mode) override {
    return next_.OpenIn(dirFd, name, flags, mode);
  }
  int StatusIn(int dirFd, const char* name, FileStatus* st, int flags) override {
    return next_.StatusIn(dirFd, name, st, flags);
  }
  int RenameIn(int fromDir, const char* from, int toDir, const char* to) override {
    return next_.RenameIn(fromDir, from, toDir, to);
  }
  int RemoveIn(int dirFd, const char* name) override { return next_.RemoveIn(dirFd, name); }
  ByteCount ReadLinkAt(int dirFd, const char* name, char* buf, std::size_t size) override {
    return next_.ReadLinkAt(dirFd, name, buf, size);
  }

  bool RunsAsRoot() override { return next_.RunsAsRoot(); }
  bool IsOwnFile(const FileStatus& st) override { return next_.IsOwnFile(st); }
  FileMode CreationMask() override { return next_.CreationMask(); }
  std::string UntrustedToActOn(const FileStatus& st, const std::string& name) override {
    return next_.UntrustedToActOn(st, name);
  }

  void* Allocate(std::size_t size) override { return next_.Allocate(size); }
  void Free(void* block) override { next_.Free(block); }

 protected:
  SystemCalls& next_;
};

}  // namespace quilltop
