// The requests of file_facts.h that each system answers in its own way:
// POSIX's.
#include "platform/file_facts.h"

#include "platform/file_status.h"
#include "platform/path_names.h"
#include "platform/posix/root_rules_posix.h"
#include "platform/posix/system_calls_posix.h"
#include "platform/system_types.h"
#include "platform/text_file.h"

namespace quilltop {

static_assert(kStandardInput == STDIN_FILENO && kStandardOutput == STDOUT_FILENO && kStandardError == STDERR_FILENO);

SystemFailure KeepGroupOf(SystemCalls& sys, int fd, const FileStatus& existing) {
  return PosixCallsOf(sys).KeepGroup(fd, existing) != 0 ? LastFailure() : SystemFailure{};
}

SystemFailure BlockFromNowOn(SystemCalls& sys, int fd) {
  PosixSystemCalls& posix = PosixCallsOf(sys);
  int status = posix.Fcntl(fd, F_GETFL, 0);
  if (status < 0 || posix.Fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) return LastFailure();
  return {};
}

// Linux makes a file with no name in a directory (O_TMPFILE); a system that
// has none says so, and the caller makes a named one instead.
int OpenUnnamedScratch([[maybe_unused]] SystemCalls& sys, [[maybe_unused]] const std::string& dir) {
#ifdef O_TMPFILE
  return sys.Open(dir.c_str(), O_TMPFILE | O_RDWR, 0600, nullptr);
#else
  return -1;
#endif
}

std::optional<FileFailure> RefuseUntrustedConfiguration(SystemCalls& sys, TextReader& reader,
                                                        const std::string& name) {
  FileStatus st;
  if (sys.OpenFileStatus(reader.handle(), &st) != 0) return Failure(LastFailure(), FileRole::kConfig, FileOp::kOpen, reader.path());
  std::string why = UntrustedConfiguration(sys, st, name);
  if (why.empty()) return std::nullopt;
  return Refusal(FileRole::kConfig, FileOp::kOpen, reader.path(), std::move(why));
}

// Each link is read through the run's own system, the rules for root where
// the run stays root, which refuse another user's link.
std::string FollowLinks(SystemCalls& sys, std::string path, std::string* refusal) {
  PosixSystemCalls& posix = PosixCallsOf(sys);
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    FileStatus st;
    if (sys.NameStatus(path.c_str(), &st) != 0 || !IsLink(st)) return path;
    char link[kLongestPath];
    ssize_t n = posix.ReadLink(path.c_str(), link, sizeof link, refusal);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link) return {};
    std::string target(link, static_cast<std::size_t>(n));
    if (target[0] != '/') target = path.substr(0, LastComponentStart(path)) + target;
    path = std::move(target);
  }
  return {};
}

}  // namespace quilltop
