#include "platform/standard_input.h"

#include <cstring>
#include <memory>
#include <string>

#include "platform/file_error.h"
#include "platform/temporary_name.h"
#include "system/ending_signals.h"
#include "system/file_facts.h"

namespace quilltop {
namespace {

constexpr std::size_t kCopyBlock = 64 * 1024;
constexpr char kCtrlZByte = 26;

}  // namespace

StandardInput::~StandardInput() {
  if (copy_.IsOpen()) sys_.Close(copy_);
}

void StandardInput::Fail(FileOp op, const SystemFailure& why) {
  failure_ = Failure(why, FileRole::kMemberLog, op, {});
  throw FileError(*failure_);
}

File StandardInput::Rewound() {
  // What could not be read or copied once is not there for a later stage
  // either: it fails as the first did, never as a shorter log.
  if (failure_) throw FileError(*failure_);
  const File& input = sys_.Standard(StandardStream::kInput);
  if (!looked_) {
    looked_ = true;
    // What cannot be told to be a regular file (a handle that Windows will
    // not describe) is read once and copied, as a pipe is.
    if (LookAtOpen(sys_, input).kind == PathKind::kRegular) {
      const std::optional<std::uint64_t> start = ReadingPoint(sys_, input);
      seekable_ = start.has_value();
      if (start) start_ = *start;
    }
    if (!seekable_) Copy();
  }
  if (seekable_) {
    if (SystemFailure moved = MoveTo(sys_, input, start_)) Fail(FileOp::kSeek, moved);
    return input.Borrow();
  }
  if (SystemFailure moved = MoveTo(sys_, copy_, 0)) Fail(FileOp::kSeek, moved);
  return copy_.Borrow();
}

void StandardInput::Copy() {
  copy_ = OpenUnnamedScratch(sys_, ".");
  if (!copy_.IsOpen()) {
    // Made and removed with the ending signals held, so that no signal
    // leaves the name behind.
    EndingSignalsHeld held;
    File dir;
    if (SystemFailure opened = sys_.OpenDirectoryToWrite(".", dir)) Fail(FileOp::kCreate, opened);
    std::string name = ".quilltop-input." + std::string(kTemporaryPlaceholder);
    SystemFailure made = MakeTemporaryAt(sys_, dir, name, copy_);
    if (!made) made = sys_.RemoveIn(dir, name);
    sys_.Close(dir);
    if (made) Fail(FileOp::kCreate, made);
  }
  // Up to the end, or to the block that holds a Ctrl-Z, where the reader
  // stops: a terminal then need not be ended with Ctrl-D as well.
  const File& input = sys_.Standard(StandardStream::kInput);
  std::unique_ptr<char[]> block(new char[kCopyBlock]);
  while (true) {
    std::size_t n = 0;
    if (SystemFailure failed = sys_.Read(input, block.get(), kCopyBlock, n)) Fail(FileOp::kRead, failed);
    if (n == 0) break;
    if (SystemFailure failed = WriteFully(sys_, copy_, block.get(), n)) Fail(FileOp::kWrite, failed);
    if (std::memchr(block.get(), kCtrlZByte, n) != nullptr) break;
  }
}

}  // namespace quilltop
