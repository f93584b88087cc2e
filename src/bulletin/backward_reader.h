// Reading a text file from its last line to its first.
//
// The render stages turn a working file (oldest line first) around into
// Regs.dat with it. It reads the file from the end in chunks of a buffer that
// the caller sizes, and it never raises a failure: each one is recorded in
// its ReaderStatus, which turns every later operation into a no-op. A run has
// one reader for all its render stages, so a failure in one format freezes
// the reader for the later ones.
//
// The chunks are what the reader's rules speak of (their boundaries, the
// Ctrl-Z bytes dropped at the end of each); how many bytes it asks the system
// for at once is another matter. It fetches many chunks in one read, ahead
// of need, and hands them out one by one; a fetch that fails or comes back
// short is forgotten, and the chunk is read on its own as if there were no
// fetching, so a failing disk fails at the same chunk either way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_error.h"
#include "system/file_facts.h"
#include "system/system_calls.h"

namespace quilltop {

class BackwardReader {
 public:
  static constexpr std::uint16_t kMinBufferSize = 128;
  static constexpr std::size_t kMaxLine = 255;
  static constexpr std::uint8_t kLineFeed = 10;

  // The most bytes fetched in one read: as many whole chunks as fit. A
  // reader made with less room than two chunks (0, say) reads each chunk on
  // its own. The room is part of the reader, so that it takes no memory a
  // run could lack.
  static constexpr std::size_t kFetchBytes = 64 * 1024;

  explicit BackwardReader(SystemCalls& sys, std::size_t fetchBytes = kFetchBytes)
      : sys_(sys), fetchBytes_(std::min(fetchBytes, kFetchBytes)) {}
  ~BackwardReader();
  BackwardReader(const BackwardReader&) = delete;
  BackwardReader& operator=(const BackwardReader&) = delete;

  // Binds the name and resets the fields; touches no file.
  void Open(const std::string& name);
  // Opens the bound file at its end and takes a buffer of `size` bytes
  // (below 128 means 128).
  void Prepare(std::uint16_t size);
  // 0: no failure; 203: no memory for the buffer; otherwise the DOS error
  // number of the failed open, seek, read or close. 0 when the reader is
  // made, and never set back.
  std::uint16_t ReaderStatus() const { return readerStatus_; }
  // No byte left before the reading point. Does not look at ReaderStatus.
  bool AtStart() const { return position_ == 0 && bytesLeft_ == 0; }
  // The line that ends at the reading point, without its line end; the
  // reading point moves back past it and past the byte before its LF.
  void ReadPrevLine(std::string& line) { line.assign(TakePrevLine()); }
  // The same line where it stands in the reader, without a copy where it
  // can: valid until the reader is next used.
  std::string_view TakePrevLine();
  // Closes the file and gives the buffer back.
  void Close();

  // The last failure this reader recorded, for the run-time error and its
  // plain-words line; code 0 when none.
  const FileFailure& lastFailure() const { return lastFailure_; }
  const std::string& name() const { return name_; }

  std::int32_t position() const { return position_; }
  std::uint16_t bufferSize() const { return bufferSize_; }
  std::uint16_t bytesRead() const { return bytesRead_; }
  std::uint16_t bytesLeft() const { return bytesLeft_; }

 private:
  // The byte before the reading point, the reading point moved back past
  // it; LF where LoadChunk has no byte to give. Inline, so that the byte at
  // a time that the reader's rules speak of costs no call.
  std::uint8_t PrevByte() {
    if (bytesLeft_ == 0 && !LoadChunk()) return kLineFeed;
    return buffer_[--bytesLeft_];
  }
  // Loads the chunk before `position` into the buffer. False when that gives
  // no byte: at the start of the file (which acts as a line end, each time),
  // for a chunk of nothing but Ctrl-Z bytes, or when the move or the read
  // fails (then ReaderStatus says so).
  bool LoadChunk();
  // The `count` bytes at `position` from the fetched ones, fetching them
  // first where they are not there yet. False, with nothing recorded, when
  // the fetch fails or comes back short: the chunk is then read on its own,
  // and so is every chunk after it in this file.
  bool CopyFetched(std::int32_t count);
  // The chunk on its own: a move to `position` and a read of `count` bytes.
  // False, with the failure recorded, when either fails.
  bool ReadChunk(std::int32_t count, std::int32_t& got);
  // Records the failure: ReaderStatus is its number from now on.
  void Fail(FileFailure failure);
  void FailBecause(FileOp op, const SystemFailure& why);
  void Release();

  SystemCalls& sys_;
  const std::size_t fetchBytes_;
  std::string name_;
  File file_;  // the standard input is borrowed: it stays open after Close
  std::int32_t position_ = 0;
  std::uint8_t* buffer_ = nullptr;
  std::uint16_t bufferSize_ = 0;
  std::uint16_t bytesRead_ = 0;
  std::uint16_t bytesLeft_ = 0;
  std::uint16_t readerStatus_ = 0;
  FileFailure lastFailure_;
  // The fetched bytes of the file: [fetchedFrom_, fetchedTo_) of it.
  std::int32_t fetchSpan_ = 0;  // a whole number of chunks
  std::int32_t fetchedFrom_ = 0;
  std::int32_t fetchedTo_ = 0;
  bool fetching_ = false;  // for the file being read
  // Where a line that does not stand whole in the buffer is put together.
  std::uint8_t scratch_[kMaxLine];
  std::uint8_t fetched_[kFetchBytes];
};

}  // namespace quilltop
