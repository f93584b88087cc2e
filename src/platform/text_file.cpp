#include "platform/text_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "system/dos_name.h"
#include "system/path_names.h"

namespace quilltop {
namespace {

// A missing file is "file not found" only where its directory exists; a
// missing directory on the way, or a name that cannot name a file, is "path
// not found", as DOS tells the two apart.
int OpenErrorCode(SystemCalls& sys, const std::string& path, const SystemFailure& why, FileOp op) {
  if (why.IsNotFound() && op == FileOp::kOpen) {
    if (HoldsNul(path)) return kDosPathNotFound;
    if (LastComponentStart(path) != 0 && LookAt(sys, DirectoryOf(path)).kind != PathKind::kDirectory) {
      return kDosPathNotFound;
    }
    return kDosFileNotFound;
  }
  return DosErrorOf(why, op);
}

// Opens `path` as resolved, without waiting, and lets its reads and writes
// wait again once it is open, so that they go on as usual. A directory is
// never a file to read; a scratch file must be regular.
File OpenFile(SystemCalls& sys, const std::string& path, OpenFor purpose, FileKind kind, FileRole role, FileOp op,
              FileFailure& failure) {
  failure = FileFailure{0, SystemFailure{}, role, op, path};
  // Closes what was opened, its failure unheard, and fails as `why` says.
  auto refuse = [&](File& file, const SystemFailure& why, std::string reason) {
    if (file.IsOpen()) sys.Close(file);
    failure = FailureOf(why, role, op, path, kDosAccessDenied, std::move(reason));
    return File();
  };
  SystemFailure opened;
  File file = OpenWithoutWaiting(sys, path, purpose, opened);
  if (!file.IsOpen()) {
    if (opened.IsFifoWithNoReader() && kind == FileKind::kRegular) return refuse(file, opened, "not a regular file");
    // Windows opens no directory as a file, and says access denied: the
    // directory is refused as one that opens is.
    if (opened.IsDenied() && opened.refusal.empty() && kind == FileKind::kRegular &&
        LookAt(sys, path).kind == PathKind::kDirectory) {
      return refuse(file, SystemFailure::AccessDenied(), "not a regular file");
    }
    failure = Failure(opened, role, op, path, OpenErrorCode(sys, path, opened, op));
    return File();
  }
  const PathFacts facts = LookAtOpen(sys, file);
  if (!facts.failure) {
    if (kind == FileKind::kRegular && facts.kind != PathKind::kRegular) {
      return refuse(file, SystemFailure::AccessDenied(), "not a regular file");
    }
    if (facts.kind == PathKind::kDirectory) return refuse(file, SystemFailure::DirectoryNotFile(), {});
  }
  if (SystemFailure blocked = sys.LetWait(file)) {
    sys.Close(file);
    failure = Failure(blocked, role, op, path);
    return File();
  }
  return file;
}

// The first CR in [p, p + size), or nullptr. Lines run a few dozen bytes:
// the scan is inline, sixteen bytes at a time where the processor has SSE2
// (every x86-64), rather than a library call per line.
const char* FindCr(const char* p, std::size_t size) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  for (; size >= 16; p += 16, size -= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
    if (hits != 0) return p + std::countr_zero(hits);
  }
#endif
  return static_cast<const char*>(std::memchr(p, '\r', size));
}

// The first CR or LF in [p, p + size), or nullptr; the same way.
const char* FindCrOrLf(const char* p, std::size_t size) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; size >= 16; p += 16, size -= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr),
                                                                     _mm_cmpeq_epi8(bytes, lf))));
    if (hits != 0) return p + std::countr_zero(hits);
  }
#endif
  const char* end = std::find_if(p, p + size, [](char c) { return c == '\r' || c == '\n'; });
  return end == p + size ? nullptr : end;
}

// The line ends among the 64 bytes at `p`, one bit each: every CR, and
// where `lfEnds`, every LF that does not follow a CR, whose line end it is
// part of. `crBefore` is 1 where the byte before them is a CR, and becomes
// that of their last byte. The reading buffer has 64 bytes to spare behind
// its end, so the look may run past the bytes read. Inline, and each 16
// bytes loaded once for both bytes looked for.
inline std::uint64_t LineEndBits(const char* p, bool lfEnds, std::uint64_t& crBefore) {
  std::uint64_t crs = 0;
  std::uint64_t lfs = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  auto bits = [](__m128i hits, int shift) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << shift;
  };
  const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
  const __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
  crs = bits(_mm_cmpeq_epi8(b0, cr), 0) | bits(_mm_cmpeq_epi8(b1, cr), 16) | bits(_mm_cmpeq_epi8(b2, cr), 32) |
        bits(_mm_cmpeq_epi8(b3, cr), 48);
  if (lfEnds) {
    lfs = bits(_mm_cmpeq_epi8(b0, lf), 0) | bits(_mm_cmpeq_epi8(b1, lf), 16) | bits(_mm_cmpeq_epi8(b2, lf), 32) |
          bits(_mm_cmpeq_epi8(b3, lf), 48);
  }
#else
  for (int i = 0; i < 64; ++i) {
    crs |= static_cast<std::uint64_t>(p[i] == '\r') << i;
    lfs |= static_cast<std::uint64_t>(lfEnds && p[i] == '\n') << i;
  }
#endif
  const std::uint64_t ends = crs | (lfs & ~((crs << 1) | crBefore));
  crBefore = crs >> 63;
  return ends;
}

// Only the first `valid` of 64 bits.
inline std::uint64_t FirstBits(std::uint64_t bits, std::size_t valid) {
  return valid < 64 ? bits & ((std::uint64_t{1} << valid) - 1) : bits;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::size_t kScanSpare = 64;

}  // namespace

namespace {

// The name as resolved, opened for `purpose`; the standard stream
// `standard`, borrowed, stands for the empty name. A path with a NUL byte
// names no file: `nulCode` says how that is reported.
File OpenByName(SystemCalls& sys, const std::string& name, OpenFor purpose, StandardStream standard, int nulCode,
                FileRole role, FileOp op, FileKind kind, FileFailure& failure) {
  failure = FileFailure{0, SystemFailure{}, role, op, {}};
  if (name.empty()) return sys.Standard(standard).Borrow();
  std::string path = ResolveDosName(sys, name);
  if (HoldsNul(path)) {
    failure = FailureOf(SystemFailure::NotFound(), role, op, path, nulCode);
    return File();
  }
  return OpenFile(sys, path, purpose, kind, role, op, failure);
}

}  // namespace

File OpenForReading(SystemCalls& sys, const std::string& name, FileRole role, FileKind kind, FileFailure& failure) {
  return OpenByName(sys, name, OpenFor::kRead, StandardStream::kInput, kDosFileNotFound, role, FileOp::kOpen, kind,
                    failure);
}

File CreateForWriting(SystemCalls& sys, const std::string& name, FileRole role, FileKind kind, FileFailure& failure) {
  return OpenByName(sys, name, OpenFor::kCreate, StandardStream::kOutput, kDosPathNotFound, role, FileOp::kCreate, kind,
                    failure);
}

std::optional<FileIdentity> IdentifyFile(SystemCalls& sys, const std::string& name) {
  PathFacts facts;
  if (name.empty()) {
    facts = LookAtOpen(sys, sys.Standard(StandardStream::kInput));
  } else {
    std::string path = ResolveDosName(sys, name);
    if (!HoldsNul(path)) facts = LookAt(sys, path);
  }
  if (facts.kind != PathKind::kRegular) return std::nullopt;
  return facts.identity;
}

// ---- TextReader -------------------------------------------------------------

TextReader::TextReader(SystemCalls& sys, FileRole role, std::size_t bufferSize)
    : sys_(sys),
      role_(role),
      // Room for a byte-order mark, whatever the buffer's size.
      buffer_(new char[std::max(bufferSize, kByteOrderMark.size()) + kScanSpare]()),
      capacity_(bufferSize) {}

// Closed through the system it reads by, a failure unheard.
TextReader::~TextReader() {
  if (file_.IsOpen() && !file_.IsBorrowed()) sys_.Close(file_);
}

std::optional<FileFailure> TextReader::Open(const std::string& name, FileKind kind) {
  FileFailure failure;
  File file = OpenForReading(sys_, name, role_, kind, failure);
  path_ = failure.path;
  if (!file.IsOpen()) return failure;
  Attach(std::move(file), path_);
  return std::nullopt;
}

void TextReader::Attach(File file, const std::string& path) {
  file_ = std::move(file);
  path_ = path;
  begin_ = end_ = ctrlZ_ = 0;
  eof_ = false;
  atStart_ = true;
}

void TextReader::Fail(FileOp op, const SystemFailure& why) { throw FileError(Failure(why, role_, op, path_)); }

bool TextReader::Fill() {
  if (eof_) return false;
  // The first fill of a board's text file reads on until it holds as many
  // bytes as a byte-order mark has, or the file ends, to tell whether it
  // starts with one.
  const bool markFirst = boardText_ && atStart_;
  atStart_ = false;
  const std::size_t room = markFirst ? std::max(capacity_, kByteOrderMark.size()) : capacity_;
  std::size_t got = 0;
  do {
    std::size_t n = 0;
    if (SystemFailure failed = sys_.Read(file_, buffer_.get() + got, room - got, n)) Fail(FileOp::kRead, failed);
    if (n == 0) {
      eof_ = true;
      break;
    }
    got += n;
  } while (markFirst && got < kByteOrderMark.size());
  begin_ = 0;
  end_ = got;
  if (markFirst && std::string_view(buffer_.get(), got).starts_with(kByteOrderMark)) {
    begin_ = kByteOrderMark.size();
    skippedMark_ = true;
  }
  ctrlZ_ = FindCtrlZ(begin_);
  if (begin_ == end_) return !eof_ && Fill();  // a file of its mark alone, so far
  return true;
}

std::size_t TextReader::FindCtrlZ(std::size_t from) const {
  const void* z = std::memchr(buffer_.get() + from, kCtrlZ, end_ - from);
  return z ? static_cast<std::size_t>(static_cast<const char*>(z) - buffer_.get()) : end_;
}

int TextReader::Peek() {
  if (begin_ == end_ && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[begin_]);
}

bool TextReader::AtEnd() {
  int next = Peek();
  return next < 0 || next == kCtrlZ;
}

void TextReader::Skip() {
  if (Peek() < 0) return;
  // Only a Ctrl-Z itself is ever skipped past the one found.
  if (begin_++ == ctrlZ_) ctrlZ_ = FindCtrlZ(begin_);
}

std::string TextReader::TakeRest() {
  std::string rest;
  while (begin_ < end_ || Fill()) {
    rest.append(buffer_.get() + begin_, end_ - begin_);
    begin_ = ctrlZ_ = end_;
  }
  return rest;
}

const char* TextReader::FindLineEnd(const char* p, std::size_t size) const {
  return boardText_ ? FindCrOrLf(p, size) : FindCr(p, size);
}

void TextReader::ReadLine(std::string& line, std::size_t maxChars) {
  line.clear();
  // Take the line's characters, as many as the value holds, up to its CR
  // or a Ctrl-Z.
  while (line.size() < maxChars) {
    if (begin_ == end_ && !Fill()) return;
    const char* p = buffer_.get() + begin_;
    std::size_t room = std::min(ctrlZ_ - begin_, maxChars - line.size());
    const char* cr = FindLineEnd(p, room);
    std::size_t taken = cr ? static_cast<std::size_t>(cr - p) : room;
    line.append(p, taken);
    begin_ += taken;
    if (cr != nullptr || (begin_ == ctrlZ_ && ctrlZ_ < end_)) break;  // at the CR or the Ctrl-Z
  }
  SkipLines(1);
}

void TextReader::SkipLines(std::size_t count) {
  // A Ctrl-Z stays where it is.
  while (count > 0) {
    if (begin_ == end_ && !Fill()) return;
    const char* p = buffer_.get() + begin_;
    const char* cr = FindLineEnd(p, ctrlZ_ - begin_);
    if (cr == nullptr) {
      begin_ = ctrlZ_;
      if (ctrlZ_ < end_) return;  // at the Ctrl-Z
      continue;
    }
    begin_ = static_cast<std::size_t>(cr - buffer_.get()) + 1;
    --count;
    if (*cr == '\n') continue;  // a lone LF, where it ends a line
    if (begin_ == end_ && !Fill()) return;
    if (buffer_[begin_] == '\n') ++begin_;
  }
}

bool TextReader::TakeWholeLines(std::size_t count, std::string_view* lines, std::uint64_t wanted) {
  // The line ends come from one look at each 64 bytes, not one scan per
  // line: the lines' lengths vary, and a branch on where each one ends
  // would be guessed wrong half the time. The bounds are kept here, where
  // the views written into `lines` cannot be taken to change them.
  const char* const buffer = buffer_.get();
  const std::size_t stop = ctrlZ_;  // a line must end before it
  const std::size_t filled = end_;
  const bool lfEnds = boardText_;
  const std::size_t start = begin_;  // of the first line
  std::size_t window = begin_;       // the 64 bytes whose line ends are in `bits`
  std::uint64_t crBefore = 0;        // the reading point never follows the CR of a CR LF
  std::uint64_t bits = FirstBits(LineEndBits(buffer + window, lfEnds, crBefore), stop - window);
  // Behind a line end, and behind the LF of a CR LF. The byte after the
  // last one read is looked at only to be found out below.
  auto after = [buffer](std::size_t end) {
    return end + 1 + static_cast<std::size_t>((buffer[end] == '\r') & (buffer[end + 1] == '\n'));
  };
  std::size_t end = 0;
  for (std::size_t i = 0; i < count; ++i) {
    while (bits == 0) {
      window += 64;
      if (window >= stop) return false;
      bits = FirstBits(LineEndBits(buffer + window, lfEnds, crBefore), stop - window);
    }
    // Each line end is one bit: a line that is not wanted costs no more
    // than finding its end.
    const std::size_t previous = end;
    end = window + static_cast<std::size_t>(std::countr_zero(bits));
    bits &= bits - 1;
    if ((wanted >> i & 1) != 0) {
      const std::size_t lineStart = i == 0 ? start : after(previous);
      lines[i] = std::string_view(buffer + lineStart, end - lineStart);
    }
  }
  // A CR that is the last byte read: whether an LF follows is in the next
  // block.
  if (count > 0 && end + 1 == filled && buffer[end] == '\r') return false;
  if (count > 0) begin_ = after(end);
  return true;
}

// A borrowed file is let go of: another keeps it open.
void TextReader::Close() {
  if (!file_.IsOpen()) return;
  if (file_.IsBorrowed()) {
    file_ = File();
    return;
  }
  if (SystemFailure closed = sys_.Close(file_)) Fail(FileOp::kClose, closed);
}

// ---- TextWriter -------------------------------------------------------------

TextWriter::TextWriter(SystemCalls& sys, FileRole role, std::size_t bufferSize)
    : sys_(sys), role_(role), buffer_(new char[bufferSize]), capacity_(bufferSize) {}

TextWriter::~TextWriter() {
  if (file_.IsOpen() && !file_.IsBorrowed()) sys_.Close(file_);
}

void TextWriter::Fail(FileOp op, const SystemFailure& why) { throw FileError(Failure(why, role_, op, path_)); }

void TextWriter::Create(const std::string& name, FileKind kind) {
  FileFailure failure;
  File file = CreateForWriting(sys_, name, role_, kind, failure);
  path_ = failure.path;
  if (!file.IsOpen()) throw FileError(failure);
  Attach(std::move(file), path_);
}

void TextWriter::CreateScratch(const std::string& name) {
  Create(name, FileKind::kRegular);
  if (file_.IsBorrowed()) return;  // the standard output
  if (SystemFailure closed = sys_.Close(file_)) Fail(FileOp::kClose, closed);
  // Not emptied again: that would mark the file again.
  FileFailure failure;
  File file = OpenFile(sys_, path_, OpenFor::kWrite, FileKind::kRegular, role_, FileOp::kCreate, failure);
  if (!file.IsOpen()) throw FileError(failure);
  file_ = std::move(file);
}

void TextWriter::Attach(File file, const std::string& path) {
  file_ = std::move(file);
  path_ = path;
  used_ = 0;
}

void TextWriter::Write(std::string_view bytes) {
  if (used_ + bytes.size() > capacity_) {
    Flush();
    if (bytes.size() > capacity_) {
      WriteAll(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void TextWriter::WriteLine(std::string_view bytes) {
  // As the two writes would, with one look at the room where both fit.
  if (used_ + bytes.size() + 2 > capacity_) {
    Write(bytes);
    Write("\r\n");
    return;
  }
  char* to = buffer_.get() + used_;
  std::memcpy(to, bytes.data(), bytes.size());
  to[bytes.size()] = '\r';
  to[bytes.size() + 1] = '\n';
  used_ += bytes.size() + 2;
}

void TextWriter::WriteThrough(std::string_view bytes) {
  Flush();
  WriteAll(bytes.data(), bytes.size());
}

void TextWriter::Flush() {
  if (used_ == 0) return;
  WriteAll(buffer_.get(), used_);
  used_ = 0;
}

// A write that stores fewer bytes than given is a full disk; the system's
// own failure for the rest (no room, a file too large) says the same.
void TextWriter::WriteAll(const char* data, std::size_t size) {
  if (SystemFailure failed = WriteFully(sys_, file_, data, size)) Fail(FileOp::kWrite, failed);
}

// Closed explicitly, so that a close that may have lost the last bytes is
// reported; a borrowed file is let go of, as another keeps it open.
void TextWriter::Close() {
  if (!file_.IsOpen()) return;
  Flush();
  if (file_.IsBorrowed()) {
    file_ = File();
    return;
  }
  if (SystemFailure closed = sys_.Close(file_)) Fail(FileOp::kClose, closed);
}

}  // namespace quilltop
