#include "platform/directory_lock.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/dos_error.h"
#include "platform/file_error.h"
#include "platform/system_types.h"

namespace quilltop {

std::string DurationWords(std::chrono::milliseconds duration) {
  auto count = [](long long n, const char* unit) {
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
  };
  long long ms = duration.count();
  if (ms != 0 && ms % 60000 == 0) return count(ms / 60000, "minute");
  if (ms != 0 && ms % 1000 == 0) return count(ms / 1000, "second");
  return count(ms, "millisecond");
}

std::optional<int> LockCurrentDirectory(SystemCalls& sys, std::chrono::milliseconds limit,
                                        const std::function<bool()>& stop) {
  int fd = OpenLockTarget(sys);
  if (fd < 0) return -1;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point giveUp = Clock::now() + limit;
  // Looked at often at first, for the run that is nearly done, then every
  // quarter of a second.
  std::chrono::milliseconds pause(5);
  while (true) {
    if (sys.Flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    int err = errno;
    if (err != EWOULDBLOCK) return fd;  // no locks here: the run goes on without
    if (stop()) {
      sys.Close(fd);
      return std::nullopt;
    }
    Clock::time_point now = Clock::now();
    if (now >= giveUp) break;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, giveUp - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(250));
  }
  sys.Close(fd);
  std::string dir = sys.CurrentDirectory();
  throw FileError({kDosLockViolation, EWOULDBLOCK, FileRole::kDirectory, FileOp::kLock, dir, {},
                   "another run in " + dir + " has held it for " + DurationWords(limit)});
}

}  // namespace quilltop
