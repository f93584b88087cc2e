#include "system/file_facts.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "system/file_status.h"
#include "system/open_flags.h"
#include "system/path_names.h"
#include "system/system_types.h"

namespace quilltop {

namespace {

PathFacts FactsOf(const FileStatus& st) {
  PathFacts facts;
  if (IsRegularFile(st)) {
    facts.kind = PathKind::kRegular;
  } else if (IsDirectory(st)) {
    facts.kind = PathKind::kDirectory;
  } else if (IsDevice(st)) {
    facts.kind = PathKind::kDevice;
  } else {
    facts.kind = PathKind::kOther;
  }
  facts.identity = IdentityOf(st);
  facts.size = SizeOf(st);
  facts.names = NamesOf(st);
  return facts;
}

PathFacts Unseen() {
  PathFacts facts;
  facts.failure = LastFailure();
  return facts;
}

// Whether the system's `number` is the standard library's `condition`.
bool Is(int number, std::errc condition) { return static_cast<std::errc>(number) == condition; }

int NumberOf(std::errc condition) { return static_cast<int>(condition); }

}  // namespace

bool SystemFailure::IsNotFound() const { return failed && Is(number, std::errc::no_such_file_or_directory); }
bool SystemFailure::IsNotADirectory() const { return failed && Is(number, std::errc::not_a_directory); }
bool SystemFailure::IsFifoWithNoReader() const { return failed && Is(number, std::errc::no_such_device_or_address); }
bool SystemFailure::IsNameTaken() const { return failed && Is(number, std::errc::file_exists); }
bool SystemFailure::IsDenied() const {
  return failed && (Is(number, std::errc::permission_denied) || Is(number, std::errc::operation_not_permitted));
}
std::string SystemFailure::Words() const { return std::strerror(number); }

SystemFailure SystemFailure::Of(int number) { return SystemFailure{true, number, {}}; }
SystemFailure SystemFailure::NotFound() { return Of(NumberOf(std::errc::no_such_file_or_directory)); }
SystemFailure SystemFailure::DirectoryNotFile() { return Of(NumberOf(std::errc::is_a_directory)); }
SystemFailure SystemFailure::NoDirectory() { return Of(NumberOf(std::errc::not_a_directory)); }
SystemFailure SystemFailure::AccessDenied() { return Of(NumberOf(std::errc::permission_denied)); }
SystemFailure SystemFailure::TooLarge() { return Of(NumberOf(std::errc::value_too_large)); }
SystemFailure SystemFailure::NoMemory() { return Of(NumberOf(std::errc::not_enough_memory)); }
SystemFailure SystemFailure::InputOutput() { return Of(NumberOf(std::errc::io_error)); }
SystemFailure SystemFailure::LinkNotFollowed() { return Of(NumberOf(std::errc::too_many_symbolic_link_levels)); }
SystemFailure SystemFailure::HeldByAnother() { return Of(NumberOf(std::errc::operation_would_block)); }

SystemFailure LastFailure(std::string refusal) {
  SystemFailure failure = SystemFailure::Of(errno);
  failure.refusal = std::move(refusal);
  return failure;
}

PathFacts LookAt(SystemCalls& sys, const std::string& path) {
  FileStatus st;
  if (sys.PathStatus(path.c_str(), &st) != 0) return Unseen();
  return FactsOf(st);
}

PathFacts LookAtOpen(SystemCalls& sys, int fd) {
  FileStatus st;
  if (sys.OpenFileStatus(fd, &st) != 0) return Unseen();
  return FactsOf(st);
}

SystemFailure ReadDenied(SystemCalls& sys, const std::string& path) {
  return sys.MayAccess(path.c_str(), AccessFlags(AccessFor::kRead)) != 0 ? LastFailure() : SystemFailure{};
}

SystemFailure WriteDenied(SystemCalls& sys, const std::string& path) {
  return sys.MayAccess(path.c_str(), AccessFlags(AccessFor::kWrite)) != 0 ? LastFailure() : SystemFailure{};
}

SystemFailure CreateDeniedIn(SystemCalls& sys, const std::string& dir) {
  return sys.MayAccess(dir.c_str(), AccessFlags(AccessFor::kCreateIn)) != 0 ? LastFailure() : SystemFailure{};
}

int OpenWithoutWaiting(SystemCalls& sys, const std::string& path, OpenFor purpose, SystemFailure& failure) {
  std::string refusal;
  int fd = sys.Open(path.c_str(), OpenFlags(purpose), ReadWriteForAllMode(), &refusal);
  failure = fd < 0 ? LastFailure(std::move(refusal)) : SystemFailure{};
  return fd;
}

SystemFailure KeepGroupOf(SystemCalls& sys, int fd, const FileStatus& existing) {
  return sys.KeepGroup(fd, existing) != 0 ? LastFailure() : SystemFailure{};
}

SystemFailure BlockFromNowOn(SystemCalls& sys, int fd) {
  return sys.LetWait(fd) != 0 ? LastFailure() : SystemFailure{};
}

// Each link is read through the run's own system, the rules for root where
// the run stays root, which refuse another user's link; on Windows, whose
// side reads no link, a path that ends in one cannot be followed.
std::string FollowLinks(SystemCalls& sys, std::string path, std::string* refusal) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    FileStatus st;
    if (sys.NameStatus(path.c_str(), &st) != 0 || !IsLink(st)) return path;
    char link[kLongestPath];
    ByteCount n = sys.ReadLink(path.c_str(), link, sizeof link, refusal);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof link) return {};
    std::string target(link, static_cast<std::size_t>(n));
    if (!IsAbsolutePath(target)) target = path.substr(0, LastComponentStart(path)) + target;
    path = std::move(target);
  }
  return {};
}

FileMode NewFileMode(SystemCalls& sys) { return ReadWriteForAllMode() & ~sys.CreationMask(); }

bool NameExists(SystemCalls& sys, const std::string& path) {
  FileStatus st;
  return sys.NameStatus(path.c_str(), &st) == 0;
}

int OpenToLook(SystemCalls& sys, const std::string& path) {
  return sys.Open(path.c_str(), OpenFlags(OpenFor::kRead), 0, nullptr);
}

SystemFailure TryOpenToWrite(SystemCalls& sys, const std::string& path) {
  // Nothing is made or emptied. A name that does not exist fails as not
  // found, unless the rules for root refuse its directory first.
  std::string refusal;
  int fd = sys.Open(path.c_str(), OpenFlags(OpenFor::kWriteExisting), 0, &refusal);
  if (fd >= 0) {
    sys.Close(fd);
    return {};
  }
  return LastFailure(std::move(refusal));
}

int OpenDirectoryToWriteIn(SystemCalls& sys, const std::string& dir, std::string* refusal) {
  return sys.OpenDirectoryToWrite(dir.c_str(), refusal);
}

std::string RulesRefuseToWriteIn(SystemCalls& sys, const std::string& dir) {
  std::string reason;
  int fd = OpenDirectoryToWriteIn(sys, dir, &reason);
  if (fd >= 0) sys.Close(fd);
  return reason;
}

SystemFailure MoveTo(SystemCalls& sys, int fd, std::uint64_t offset) {
  return sys.Seek(fd, static_cast<FileOffset>(offset), kSeekFromStart) < 0 ? LastFailure() : SystemFailure{};
}

std::optional<std::uint64_t> ReadingPoint(SystemCalls& sys, int fd) {
  FileOffset at = sys.Seek(fd, 0, kSeekFromHere);
  if (at < 0) return std::nullopt;
  return static_cast<std::uint64_t>(at);
}

SystemFailure ReadFully(SystemCalls& sys, int fd, void* into, std::size_t count, std::size_t& got) {
  got = 0;
  while (got < count) {
    const std::ptrdiff_t n = ReadSome(sys, fd, static_cast<char*>(into) + got, count - got);
    if (n < 0) return LastFailure();
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return {};
}

std::string ReadAt(SystemCalls& sys, int fd, std::uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  if (MoveTo(sys, fd, offset)) return {};
  std::size_t got = 0;
  ReadFully(sys, fd, bytes.data(), size, got);  // what came before a failure is what there is
  bytes.resize(got);
  return bytes;
}

SystemFailure CloseFile(SystemCalls& sys, int fd) { return sys.Close(fd) != 0 ? LastFailure() : SystemFailure{}; }

SystemFailure EnterDirectory(SystemCalls& sys, const std::string& path) {
  return sys.ChangeDirectory(path.c_str()) != 0 ? LastFailure() : SystemFailure{};
}

}  // namespace quilltop
