#include "bulletin/backward_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/text_file.h"
#include "system/byte_search.h"
#include "system/dos_error.h"
#include "system/file_facts.h"

namespace quilltop {

namespace {

// Just behind the last LF in [begin, end), or `begin` when there is none: a
// line is found with one backward search of the buffer.
const std::uint8_t* AfterLastLf(const std::uint8_t* begin, const std::uint8_t* end) {
  const std::uint8_t* lf = FindLastByte(begin, end, BackwardReader::kLineFeed);
  return lf == nullptr ? begin : lf + 1;
}

}  // namespace

BackwardReader::~BackwardReader() {
  // A reader frozen by a failure keeps its file and buffer for the rest of
  // the run; they go with the reader.
  Release();
}

// Gives back, without reporting, what an earlier file left behind.
void BackwardReader::Release() {
  if (file_.IsOpen() && !file_.IsBorrowed()) sys_.Close(file_);
  file_ = File();
  if (buffer_ != nullptr) sys_.Free(buffer_);
  buffer_ = nullptr;
  fetching_ = false;
}

void BackwardReader::Fail(FileFailure failure) {
  readerStatus_ = static_cast<std::uint16_t>(failure.code);
  lastFailure_ = std::move(failure);
}

void BackwardReader::FailBecause(FileOp op, const SystemFailure& why) {
  Fail(Failure(why, FileRole::kReversal, op, name_));
}

void BackwardReader::Open(const std::string& name) {
  if (readerStatus_ != 0) return;
  // A reader bound anew without a Close holds no file and no buffer from
  // the last one.
  Release();
  name_ = name.substr(0, 255);
  position_ = 0;
  bufferSize_ = 0;
  bytesRead_ = 0;
  bytesLeft_ = 0;
}

void BackwardReader::Prepare(std::uint16_t size) {
  if (readerStatus_ != 0) return;
  Release();  // a second Prepare takes no second file and buffer
  FileFailure opened;
  // A working file is the program's own: only a regular file is read.
  File file = OpenForReading(sys_, name_, FileRole::kReversal, FileKind::kRegular, opened);
  name_ = opened.path.empty() ? name_ : opened.path;
  if (!file.IsOpen()) {
    Fail(std::move(opened));
    return;
  }
  file_ = std::move(file);
  // The size is learnt first and then moved to, so that a failed move
  // leaves the reader at the end with bytes still before it.
  const PathFacts facts = LookAtOpen(sys_, file_);
  if (facts.failure) {
    FailBecause(FileOp::kSeek, facts.failure);
    return;
  }
  // A size that the position cannot hold would leave the reader at a
  // negative position that never reaches the start: refused as a move
  // beyond what the position can be. The reader stays short of its start,
  // as after any failed move to the end, so the render stage reports it
  // instead of showing empty rows.
  if (facts.size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    position_ = std::numeric_limits<std::int32_t>::max();
    FailBecause(FileOp::kSeek, SystemFailure::TooLarge());
    return;
  }
  position_ = static_cast<std::int32_t>(facts.size);
  if (SystemFailure moved = MoveTo(sys_, file_, static_cast<std::uint64_t>(position_))) {
    FailBecause(FileOp::kSeek, moved);
    return;
  }
  if (size < kMinBufferSize) size = kMinBufferSize;
  // The block is asked for without throwing: when it cannot be had, nothing
  // is taken and the status says so.
  void* block = sys_.Allocate(size);
  if (block == nullptr) {
    Fail(FailureOf(SystemFailure::NoMemory(), FileRole::kReversal, FileOp::kRead, name_, kDosHeapOverflow));
    return;
  }
  buffer_ = static_cast<std::uint8_t*>(block);
  bufferSize_ = size;
  bytesRead_ = 0;
  bytesLeft_ = 0;
  // As many whole chunks at once as there is room for: their boundaries
  // are then those of the chunks.
  fetchSpan_ = static_cast<std::int32_t>(fetchBytes_ / size * size);
  fetching_ = fetchSpan_ >= 2 * size;
  fetchedFrom_ = 0;
  fetchedTo_ = 0;
}

bool BackwardReader::LoadChunk() {
  if (position_ <= 0) return false;
  std::int32_t count = bufferSize_;
  position_ -= count;
  if (position_ < 0) {
    count += position_;
    position_ = 0;
  }
  std::int32_t got = count;
  if (!CopyFetched(count) && !ReadChunk(count, got)) return false;
  bytesRead_ = static_cast<std::uint16_t>(got);
  // Every chunk loses its trailing Ctrl-Z bytes, not only the file's last.
  while (bytesRead_ > 0 && buffer_[bytesRead_ - 1] == kCtrlZ) --bytesRead_;
  bytesLeft_ = bytesRead_;
  return bytesLeft_ > 0;
}

bool BackwardReader::CopyFetched(std::int32_t count) {
  if (!fetching_) return false;
  const std::int32_t end = position_ + count;
  if (position_ < fetchedFrom_ || end > fetchedTo_) {
    // The chunks before the reading point, as many as there is room for,
    // ending with this one.
    const std::int32_t from = end > fetchSpan_ ? end - fetchSpan_ : 0;
    std::size_t got = 0;
    fetchedFrom_ = fetchedTo_ = 0;
    if (MoveTo(sys_, file_, static_cast<std::uint64_t>(from)) ||
        ReadFully(sys_, file_, fetched_, static_cast<std::size_t>(end - from), got) ||
        got != static_cast<std::size_t>(end - from)) {
      fetching_ = false;
      return false;
    }
    fetchedFrom_ = from;
    fetchedTo_ = end;
  }
  std::memcpy(buffer_, fetched_ + (position_ - fetchedFrom_), static_cast<std::size_t>(count));
  return true;
}

bool BackwardReader::ReadChunk(std::int32_t count, std::int32_t& got) {
  if (SystemFailure moved = MoveTo(sys_, file_, static_cast<std::uint64_t>(position_))) {
    FailBecause(FileOp::kSeek, moved);
    return false;
  }
  std::size_t read = 0;
  if (SystemFailure failed = ReadFully(sys_, file_, buffer_, static_cast<std::size_t>(count), read)) {
    FailBecause(FileOp::kRead, failed);
    return false;
  }
  got = static_cast<std::int32_t>(read);
  return true;
}

std::string_view BackwardReader::TakePrevLine() {
  if (readerStatus_ != 0 || AtStart()) return {};
  // The bytes before the reading point are taken back to the nearest LF,
  // a buffer's worth at a time; the first 255 taken, nearest the reading
  // point, are kept, gathered from the end of the scratch area towards its
  // front.
  std::size_t stored = 0;
  while (true) {
    if (bytesLeft_ == 0 && !LoadChunk()) {
      if (readerStatus_ != 0) return {};
      break;  // the start of the file, or a chunk of Ctrl-Z bytes: a line end
    }
    const std::uint8_t* end = buffer_ + bytesLeft_;
    const std::uint8_t* from = AfterLastLf(buffer_, end);
    const auto length = static_cast<std::size_t>(end - from);
    // As nearly every line: the line, its LF and the byte before that LF
    // all stand in the buffer, so the line is handed out where it stands
    // and the buffer stays as it is until the next call.
    if (stored == 0 && length < kMaxLine && from - buffer_ >= 2) {
      bytesLeft_ = static_cast<std::uint16_t>(from - buffer_ - 2);
      return {reinterpret_cast<const char*>(from), length};
    }
    std::size_t take = std::min(length, kMaxLine - stored);
    std::memcpy(scratch_ + kMaxLine - stored - take, end - take, take);
    stored += take;
    if (from != buffer_) {
      bytesLeft_ = static_cast<std::uint16_t>(from - buffer_ - 1);  // the LF is taken too
      break;
    }
    bytesLeft_ = 0;
  }
  // A line of 255 bytes or more fills the area before its LF comes; its
  // earliest stored byte is left out too, so it comes back as its last 254.
  std::size_t skip = stored == kMaxLine ? 1 : 0;
  PrevByte();  // the byte before the LF: the CR of a CR LF, not tested
  return {reinterpret_cast<const char*>(scratch_ + kMaxLine - stored + skip), stored - skip};
}

void BackwardReader::Close() {
  if (readerStatus_ != 0) return;
  if (file_.IsOpen()) {
    File file = std::move(file_);
    if (!file.IsBorrowed()) {
      if (SystemFailure closed = sys_.Close(file)) {
        FailBecause(FileOp::kClose, closed);
        return;
      }
    }
  }
  if (buffer_ != nullptr) sys_.Free(buffer_);
  buffer_ = nullptr;
}

}  // namespace quilltop
