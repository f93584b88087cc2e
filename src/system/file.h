// An open file or directory, as the system seam (system_calls.h) hands it
// out: an object that holds the side's own handle (a POSIX descriptor, a
// Win32 HANDLE with what the side keeps beside it) and closes it when it
// goes, so that no caller holds a number, and no path out of a function
// leaves a file open.
#pragma once

#include <utility>

#include "system/system_types.h"

namespace quilltop {

class SystemCalls;

// The standard streams, which the system keeps open for the process's
// life (SystemCalls::Standard).
enum class StandardStream { kInput, kOutput, kError };

class File {
 public:
  // No file.
  File() = default;
  // A file that `closer` opened (a side, or a test's file system) and
  // closes (SystemCalls::Close) when the File goes.
  File(SystemCalls& closer, FileHandle handle) : closer_(&closer), handle_(std::move(handle)), open_(true) {}
  // A file that another keeps open, a standard stream: this one never
  // closes it.
  static File Borrowed(FileHandle handle) {
    File file;
    file.handle_ = std::move(handle);
    file.open_ = true;
    return file;
  }

  File(File&& other) noexcept
      : closer_(std::exchange(other.closer_, nullptr)),
        handle_(std::exchange(other.handle_, FileHandle{})),
        open_(std::exchange(other.open_, false)) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      Drop();
      closer_ = std::exchange(other.closer_, nullptr);
      handle_ = std::exchange(other.handle_, FileHandle{});
      open_ = std::exchange(other.open_, false);
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  // Closes it, a failure unheard: a caller who must know whether the last
  // bytes reached the file closes it with SystemCalls::Close first.
  ~File() { Drop(); }

  bool IsOpen() const { return open_; }
  // Whether it is open and another's to close (Borrowed): the side's Close
  // lets go of it without closing it.
  bool IsBorrowed() const { return open_ && closer_ == nullptr; }
  // The same file, borrowed: it stays this one's to close.
  File Borrow() const { return Borrowed(handle_); }

  // The side's own handle: for the side that made it, and for what must
  // reach it where no SystemCalls may be called (a signal handler).
  const FileHandle& Handle() const { return handle_; }
  // Lets go of the handle without closing it: the side's Close, which
  // closes it itself.
  FileHandle Release() {
    closer_ = nullptr;
    open_ = false;
    return std::exchange(handle_, FileHandle{});
  }

 private:
  void Drop();  // closes through closer_ where it has one (file.cpp)

  SystemCalls* closer_ = nullptr;
  FileHandle handle_{};
  bool open_ = false;
};

// The standard streams as a side holds them, each borrowed: what its
// SystemCalls::Standard hands out.
class StandardFiles {
 public:
  StandardFiles(FileHandle input, FileHandle output, FileHandle error)
      : input_(File::Borrowed(std::move(input))),
        output_(File::Borrowed(std::move(output))),
        error_(File::Borrowed(std::move(error))) {}

  const File& Of(StandardStream which) const {
    switch (which) {
      case StandardStream::kInput: return input_;
      case StandardStream::kOutput: return output_;
      case StandardStream::kError: return error_;
    }
    return error_;
  }

 private:
  const File input_;
  const File output_;
  const File error_;
};

}  // namespace quilltop
