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
  if (copy_ >= 0) sys_.Close(copy_);
}

void StandardInput::Fail(FileOp op, const SystemFailure& why) {
  failure_ = Failure(why, FileRole::kMemberLog, op, {});
  throw FileError(*failure_);
}

int StandardInput::Rewound() {
  // What could not be read or copied once is not there for a later stage
  // either: it fails as the first did, never as a shorter log.
  if (failure_) throw FileError(*failure_);
  if (!looked_) {
    looked_ = true;
    // What cannot be told to be a regular file (a handle that Windows will
    // not describe) is read once and copied, as a pipe is.
    if (LookAtOpen(sys_, kStandardInput).kind == PathKind::kRegular) {
      const std::optional<std::uint64_t> start = ReadingPoint(sys_, kStandardInput);
      seekable_ = start.has_value();
      if (start) start_ = *start;
    }
    if (!seekable_) Copy();
  }
  if (seekable_) {
    if (SystemFailure moved = MoveTo(sys_, kStandardInput, start_)) Fail(FileOp::kSeek, moved);
    return kStandardInput;
  }
  if (SystemFailure moved = MoveTo(sys_, copy_, 0)) Fail(FileOp::kSeek, moved);
  return copy_;
}

void StandardInput::Copy() {
  copy_ = OpenUnnamedScratch(sys_, ".");
  if (copy_ < 0) {
    // Made and removed with the ending signals held, so that no signal
    // leaves the name behind.
    EndingSignalsHeld held;
    std::string refusal;
    int dir = sys_.OpenDirectoryToWrite(".", &refusal);
    if (dir < 0) Fail(FileOp::kCreate, LastFailure(std::move(refusal)));
    std::string name = ".quilltop-input." + std::string(kTemporaryPlaceholder);
    copy_ = MakeTemporaryAt(sys_, dir, name.data());
    SystemFailure made = copy_ < 0 ? LastFailure() : SystemFailure{};
    if (copy_ >= 0 && sys_.RemoveIn(dir, name.c_str()) != 0) made = LastFailure();
    sys_.Close(dir);
    if (copy_ < 0 || made) Fail(FileOp::kCreate, made);
  }
  // Up to the end, or to the block that holds a Ctrl-Z, where the reader
  // stops: a terminal then need not be ended with Ctrl-D as well.
  std::unique_ptr<char[]> block(new char[kCopyBlock]);
  while (true) {
    const std::ptrdiff_t n = ReadSome(sys_, kStandardInput, block.get(), kCopyBlock);
    if (n < 0) Fail(FileOp::kRead, LastFailure());
    if (n == 0) break;
    if (!WriteFully(sys_, copy_, block.get(), static_cast<std::size_t>(n))) Fail(FileOp::kWrite, LastFailure());
    if (std::memchr(block.get(), kCtrlZByte, static_cast<std::size_t>(n)) != nullptr) break;
  }
}

}  // namespace quilltop
