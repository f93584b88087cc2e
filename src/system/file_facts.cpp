#include "system/file_facts.h"

#include <utility>

#include "system/file_status.h"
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

PathFacts Unseen(SystemFailure failure) {
  PathFacts facts;
  facts.failure = std::move(failure);
  return facts;
}

// The file an open gave, or no file where it failed.
File OpenedOrNone(SystemFailure failure, File& file) { return failure ? File() : std::move(file); }

}  // namespace

PathFacts LookAt(SystemCalls& sys, const std::string& path) {
  FileStatus st;
  if (SystemFailure failure = sys.PathStatus(path, st)) return Unseen(std::move(failure));
  return FactsOf(st);
}

PathFacts LookAtOpen(SystemCalls& sys, const File& file) {
  FileStatus st;
  if (SystemFailure failure = sys.OpenFileStatus(file, st)) return Unseen(std::move(failure));
  return FactsOf(st);
}

SystemFailure ReadDenied(SystemCalls& sys, const std::string& path) { return sys.MayAccess(path, AccessFor::kRead); }

SystemFailure WriteDenied(SystemCalls& sys, const std::string& path) { return sys.MayAccess(path, AccessFor::kWrite); }

SystemFailure CreateDeniedIn(SystemCalls& sys, const std::string& dir) {
  return sys.MayAccess(dir, AccessFor::kCreateIn);
}

File OpenWithoutWaiting(SystemCalls& sys, const std::string& path, OpenFor purpose, SystemFailure& failure) {
  File file;
  failure = sys.Open(path, purpose, ReadWriteForAllMode(), file);
  return OpenedOrNone(failure, file);
}

// A system that makes no file without a name says so, and the caller makes
// a named one instead.
File OpenUnnamedScratch(SystemCalls& sys, const std::string& dir) {
  File file;
  return OpenedOrNone(sys.Open(dir, OpenFor::kUnnamedScratchIn, OwnerOnlyMode(), file), file);
}

// Each link is read through the run's own system, the rules for root where
// the run stays root, which refuse another user's link; on Windows, whose
// side reads no link, a path that ends in one cannot be followed.
std::string FollowLinks(SystemCalls& sys, std::string path, std::string* refusal) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    FileStatus st;
    if (sys.NameStatus(path, st) || !IsLink(st)) return path;
    std::string target;
    if (const SystemFailure failure = sys.ReadLink(path, target)) {
      if (refusal != nullptr && !failure.refusal.empty()) *refusal = failure.refusal;
      return {};
    }
    if (target.empty()) return {};
    if (!IsAbsolutePath(target)) target = path.substr(0, LastComponentStart(path)) + target;
    path = std::move(target);
  }
  return {};
}

FileMode NewFileMode(SystemCalls& sys) { return ReadWriteForAllMode() & ~sys.CreationMask(); }

bool NameExists(SystemCalls& sys, const std::string& path) {
  FileStatus st;
  return !sys.NameStatus(path, st);
}

File OpenToLook(SystemCalls& sys, const std::string& path) {
  File file;
  return OpenedOrNone(sys.Open(path, OpenFor::kRead, 0, file), file);
}

SystemFailure TryOpenToWrite(SystemCalls& sys, const std::string& path) {
  // Nothing is made or emptied. A name that does not exist fails as not
  // found, unless the rules for root refuse its directory first.
  File file;
  if (SystemFailure failure = sys.Open(path, OpenFor::kWriteExisting, 0, file)) return failure;
  (void)sys.Close(file);
  return {};
}

File OpenDirectoryToWriteIn(SystemCalls& sys, const std::string& dir, SystemFailure& failure) {
  File opened;
  failure = sys.OpenDirectoryToWrite(dir, opened);
  return OpenedOrNone(failure, opened);
}

std::string RulesRefuseToWriteIn(SystemCalls& sys, const std::string& dir) {
  SystemFailure failure;
  File opened = OpenDirectoryToWriteIn(sys, dir, failure);
  if (opened.IsOpen()) (void)sys.Close(opened);
  return failure.refusal;
}

SystemFailure MoveTo(SystemCalls& sys, const File& file, std::uint64_t offset) {
  FileOffset at = 0;
  return sys.Seek(file, static_cast<FileOffset>(offset), SeekFrom::kStart, at);
}

std::optional<std::uint64_t> ReadingPoint(SystemCalls& sys, const File& file) {
  FileOffset at = 0;
  if (sys.Seek(file, 0, SeekFrom::kHere, at) || at < 0) return std::nullopt;
  return static_cast<std::uint64_t>(at);
}

SystemFailure ReadFully(SystemCalls& sys, const File& file, void* into, std::size_t count, std::size_t& got) {
  got = 0;
  while (got < count) {
    std::size_t n = 0;
    if (SystemFailure failure = sys.Read(file, static_cast<char*>(into) + got, count - got, n)) return failure;
    if (n == 0) break;
    got += n;
  }
  return {};
}

std::string ReadAt(SystemCalls& sys, const File& file, std::uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  if (MoveTo(sys, file, offset)) return {};
  std::size_t got = 0;
  (void)ReadFully(sys, file, bytes.data(), size, got);  // what came before a failure is what there is
  bytes.resize(got);
  return bytes;
}

}  // namespace quilltop
