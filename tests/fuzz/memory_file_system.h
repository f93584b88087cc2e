// A file system that holds one file, the fuzz input, in memory.
//
// Every name opens it. Each read hands over at most `readLimit` bytes, as a
// pipe or a terminal may, so that the readers' buffers meet line ends, CR LF
// pairs and Ctrl-Z bytes at every possible boundary.
#pragma once

#include <sys/stat.h>

#include <algorithm>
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

// A file system of its own for the input: the files it opens are its own,
// handles that name no file of the real system, and close through it. The
// calls that do not touch the input go to the real system.
class MemoryFileSystem final : public testing::ForwardingSystemCalls {
 public:
  MemoryFileSystem(std::string_view bytes, std::size_t readLimit) : bytes_(bytes), readLimit_(readLimit) {}

  SystemFailure Open(const std::string&, OpenFor, FileMode, File& file) override {
    offset_ = 0;
    file = File(*this, FileHandle{kInput});
    return {};
  }
  SystemFailure Read(const File& file, void* into, std::size_t count, std::size_t& got) override {
    if (!IsInput(file)) return Refuse();
    got = std::min({count, readLimit_, bytes_.size() - offset_});
    std::memcpy(into, bytes_.data() + offset_, got);
    offset_ += got;
    return {};
  }
  SystemFailure Write(const File&, const void*, std::size_t, std::size_t&) override { return Refuse(); }
  SystemFailure Seek(const File& file, FileOffset offset, SeekFrom from, FileOffset& at) override {
    if (!IsInput(file)) return Refuse();
    FileOffset base = from == SeekFrom::kStart ? 0
                      : from == SeekFrom::kEnd ? static_cast<FileOffset>(bytes_.size())
                                               : static_cast<FileOffset>(offset_);
    if (base + offset < 0) return SystemFailure::Of(FailureKind::kInvalid);
    offset_ = std::min(static_cast<std::size_t>(base + offset), bytes_.size());
    at = base + offset;
    return {};
  }
  SystemFailure OpenFileStatus(const File& file, FileStatus& st) override {
    if (!IsInput(file)) return Refuse();
    st = {};
    st.st_mode = S_IFREG | 0644;
    st.st_size = static_cast<off_t>(bytes_.size());
    return {};
  }
  SystemFailure LetWait(const File& file) override { return IsInput(file) ? SystemFailure{} : Refuse(); }
  SystemFailure FlushToDisk(const File&) override { return {}; }
  // The input's files are let go of here; any other is the real system's.
  SystemFailure Close(File& file) override {
    if (!IsInput(file)) return next_.Close(file);
    file.Release();
    return {};
  }

 private:
  // The handle of every file opened on the input: no descriptor of the
  // process's.
  static constexpr int kInput = 1000;
  static bool IsInput(const File& file) { return file.IsOpen() && file.Handle().descriptor == kInput; }
  static SystemFailure Refuse() { return SystemFailure::Of(FailureKind::kBadHandle); }

  std::string_view bytes_;
  std::size_t readLimit_;
  std::size_t offset_ = 0;
};

}  // namespace quilltop::fuzz
