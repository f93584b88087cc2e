#include "platform/standard_input.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/ending_signals.h"
#include "platform/file_error.h"
#include "platform/temporary_name.h"

namespace quilltop {
namespace {

constexpr std::size_t kCopyBlock = 64 * 1024;
constexpr char kCtrlZByte = 26;

}  // namespace

StandardInput::~StandardInput() {
  if (copy_ >= 0) sys_.Close(copy_);
}

void StandardInput::Fail(FileOp op, int err) {
  failure_ = FailureFromErrno(sys_, err, FileRole::kMemberLog, op, {});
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
    FileStatus st;
    if (sys_.Fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode)) {
      start_ = sys_.Seek(STDIN_FILENO, 0, SEEK_CUR);
      seekable_ = start_ >= 0;
    }
    if (!seekable_) Copy();
  }
  if (seekable_) {
    if (sys_.Seek(STDIN_FILENO, start_, SEEK_SET) < 0) Fail(FileOp::kSeek, errno);
    return STDIN_FILENO;
  }
  if (sys_.Seek(copy_, 0, SEEK_SET) < 0) Fail(FileOp::kSeek, errno);
  return copy_;
}

void StandardInput::Copy() {
#ifdef O_TMPFILE
  copy_ = sys_.Open(".", O_TMPFILE | O_RDWR, 0600);
#endif
  if (copy_ < 0) {
    // Made and removed with the ending signals held, so that no signal
    // leaves the name behind.
    EndingSignalsHeld held;
    int dir = sys_.OpenDirectoryToWrite(".");
    if (dir < 0) Fail(FileOp::kCreate, errno);
    std::string name = ".quilltop-input." + std::string(kTemporaryPlaceholder);
    copy_ = MakeTemporaryAt(sys_, dir, name.data());
    int err = copy_ < 0 ? errno : 0;
    if (copy_ >= 0 && sys_.UnlinkAt(dir, name.c_str()) != 0) err = errno;
    sys_.Close(dir);
    if (copy_ < 0 || err != 0) Fail(FileOp::kCreate, err);
  }
  // Up to the end, or to the block that holds a Ctrl-Z, where the reader
  // stops: a terminal then need not be ended with Ctrl-D as well.
  std::unique_ptr<char[]> block(new char[kCopyBlock]);
  while (true) {
    ssize_t n = sys_.Read(STDIN_FILENO, block.get(), kCopyBlock);
    if (n < 0) Fail(FileOp::kRead, errno);
    if (n == 0) break;
    if (!WriteFully(sys_, copy_, block.get(), static_cast<std::size_t>(n))) Fail(FileOp::kWrite, errno);
    if (std::memchr(block.get(), kCtrlZByte, static_cast<std::size_t>(n)) != nullptr) break;
  }
}

}  // namespace quilltop
