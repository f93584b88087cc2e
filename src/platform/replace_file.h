// Writing a file that others may read at any moment: the new bytes go into a
// temporary file beside it, which is renamed over the file only once it is
// whole, so a reader sees the earlier file or the new one, never a torn one.
//
// The board shows its bulletins to callers while they are rewritten, and a
// run that fails half way must leave the last good bulletin standing. Where
// a file cannot be replaced so, it is written in place, as a plain create
// would: the standard output (empty name), anything but a regular file (a
// device, a FIFO, a terminal), a file with more than one hard link (the
// other names must see the new bytes), and a file whose directory does not
// let the program make a new entry in it although the file itself is
// writable.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_error.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace quilltop {

// The directory calls that replacing a file makes besides FileSystem's, so
// that a test can make any of them fail. Each has the contract of its POSIX
// namesake: -1 and errno on failure.
class DirectoryCalls {
 public:
  virtual ~DirectoryCalls() = default;
  virtual int Lstat(const char* path, struct stat* st) = 0;
  virtual int Stat(const char* path, struct stat* st) = 0;
  virtual ssize_t ReadLink(const char* path, char* buf, std::size_t size) = 0;
  // mkstemp: fills in the six X at the end of `templ` and creates the file.
  virtual int MakeTemporary(char* templ) = 0;
  virtual int Fchmod(int fd, mode_t mode) = 0;
  virtual int Fchown(int fd, uid_t uid, gid_t gid) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Unlink(const char* path) = 0;
};

DirectoryCalls& RealDirectoryCalls();

// The temporary file being written at this moment, or nullptr. It lives in
// a static buffer and may be read from a signal handler, which unlinks it
// before the process ends. The program writes one bulletin at a time, so
// there is never more than one.
const char* PendingTemporaryFile();

// The signals whose handler removes the pending temporary file. They are
// held back while the file comes into being, is renamed or is removed, so
// that the name above is published exactly while the file exists.
inline constexpr int kEndingSignals[] = {SIGTERM, SIGHUP};

class ReplacingWriter {
 public:
  ReplacingWriter(FileSystem& fs, FileRole role, DirectoryCalls& calls = RealDirectoryCalls());
  // An unfinished temporary file is removed: the earlier file stays.
  ~ReplacingWriter();
  ReplacingWriter(const ReplacingWriter&) = delete;
  ReplacingWriter& operator=(const ReplacingWriter&) = delete;

  // Where a plain create of `name` would make or truncate the file: names
  // matched as DOS matches them, symbolic links followed to their target.
  // Fails with the number the plain create would have given.
  void Create(const std::string& name);

  void Write(std::string_view bytes) { writer_.Write(bytes); }

  // Flushes, then, for a temporary file: syncs it, gives it the mode the
  // plain create would have left and renames it over the file.
  void Close();

 private:
  // The decision whether and where to replace; false: write in place.
  bool PlanReplacement(const std::string& resolved);
  // The two steps to run with the ending signals blocked, so that a signal
  // handler never misses a temporary file that exists.
  int CreateTemporary();
  int RenameOverTarget();
  [[noreturn]] void Fail(FileOp op, int code, int err);
  void Discard();

  FileSystem& fs_;
  FileRole role_;
  DirectoryCalls& calls_;
  TextWriter writer_;
  std::string resolved_;   // the name as given, resolved: reported on failure
  std::string target_;     // the file that is replaced, links followed
  std::string directory_;  // where the temporary file is made
  std::string base_;       // the target's last component
  bool existed_ = false;
  struct stat existing_ {};
  int tempFd_ = -1;
  bool pending_ = false;   // the temporary file exists under its name
};

}  // namespace quilltop
