#include "platform/replace_file.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/temporary_name.h"
#include "system/dos_error.h"
#include "system/dos_name.h"
#include "system/ending_signals.h"
#include "system/file_facts.h"
#include "system/file_status.h"
#include "system/path_names.h"
#include "system/shell_command.h"
#include "system/system_types.h"

namespace quilltop {
namespace {

// The temporary file's name, for a signal handler: a copy of the writer's
// own (temporaryName_, which its steps take), written before the file
// exists, published once it does. The handler takes it by its last
// component in the directory the run opened for it, so it needs only a
// name's room, however long the directory's path is:
// the whole path stands in front where it fits, for the handler of a system
// that removes by path alone (Windows).
char gTemporaryName[kLongestPath];
// Where its last component starts: past the whole path's directory, or 0
// where only the name is kept.
volatile std::sig_atomic_t gTemporaryLeaf = 0;
// The directory it is made in, held open by the writer that makes it.
const File* volatile gTemporaryDir = nullptr;
volatile std::sig_atomic_t gTemporaryPublished = 0;

// Words for a page that is written in place, where a failure part way
// leaves it torn.
constexpr const char* kNoRegularFile = "it is no regular file";
constexpr const char* kLinkWrittenThrough = "it is a link, written through";
constexpr const char* kNoNewEntry = "its directory takes no new entry";
constexpr const char* kOwnerAloneRenames = "in its sticky directory only its owner may replace it";

}  // namespace

const char* PendingTemporaryFile() { return gTemporaryPublished ? gTemporaryName : nullptr; }

void RemovePendingTemporaryAtOnce() {
  if (gTemporaryPublished) {
    RemoveAtOnce(gTemporaryDir, gTemporaryName + gTemporaryLeaf, gTemporaryLeaf != 0 ? gTemporaryName : "");
  }
}

std::optional<FileFailure> RulesRefuseToReplace(SystemCalls& sys, FileRole role, const std::string& resolved) {
  if (resolved.empty() || HoldsNul(resolved)) return std::nullopt;
  std::string reason;
  const std::string target = FollowLinks(sys, resolved, &reason);
  if (!target.empty()) reason = RulesRefuseToWriteIn(sys, DirectoryOf(target));
  if (reason.empty()) return std::nullopt;
  return Refusal(role, FileOp::kCreate, resolved, std::move(reason));
}

const char* WhyWrittenInPlace(SystemCalls& sys, const std::string& resolved) {
  FileStatus page;
  if (resolved.empty() || HoldsNul(resolved) || sys.PathStatus(resolved, page)) return nullptr;
  const std::string target = FollowLinks(sys, resolved);
  if (target.empty()) return kLinkWrittenThrough;
  if (IsDevice(page)) return nullptr;
  if (!IsRegularFile(page)) return kNoRegularFile;
  const std::string dir = DirectoryOf(target);
  if (CreateDeniedIn(sys, dir)) return kNoNewEntry;
  FileStatus dirStatus;
  if (!sys.RunsAsRoot() && !sys.IsOwnFile(page) && !sys.PathStatus(dir, dirStatus) && IsSticky(dirStatus) &&
      !sys.IsOwnFile(dirStatus)) {
    return kOwnerAloneRenames;
  }
  return nullptr;
}

namespace {

// ".NAME." in front of the six letters that make a temporary name, NAME
// cut where the whole would be longer than a directory entry may be.
std::string TemporaryPrefixOf(std::string_view page) {
  return "." + std::string(page.substr(0, kLongestName - 2 - kTemporaryPlaceholder.size())) + ".";
}

}  // namespace

bool IsTemporaryNameOf(std::string_view name, std::string_view page, NameMatch match) {
  const std::string prefix = TemporaryPrefixOf(page);
  if (name.size() != prefix.size() + kTemporaryPlaceholder.size()) return false;
  const std::string_view start = name.substr(0, prefix.size());
  if (match == NameMatch::kExact ? start != prefix : !EqualIgnoringAsciiCase(start, prefix)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), IsTemporaryLetter);
}

ReplacingWriter::ReplacingWriter(SystemCalls& sys, FileRole role, std::vector<FileIdentity> kept)
    : sys_(sys), role_(role), kept_(std::move(kept)), writer_(sys, role) {}

ReplacingWriter::~ReplacingWriter() { Discard(); }

void ReplacingWriter::Fail(FileOp op, const SystemFailure& why) {
  Discard();
  throw FileError(Failure(why, role_, op, resolved_));
}

void ReplacingWriter::Discard() {
  if (temp_.IsOpen()) sys_.Close(temp_);
  if (pending_) {
    // Part of unwinding too, also from a failed allocation: the removal
    // by a name in the opened directory allocates nothing.
    EndingSignalsHeld held;
    sys_.RemoveIn(dir_, temporaryName_);
    gTemporaryPublished = 0;
    pending_ = false;
  }
  if (dir_.IsOpen()) sys_.Close(dir_);
}

void ReplacingWriter::CreateInPlace() {
  Discard();
  writer_.Create(resolved_);
}

bool ReplacingWriter::PlanReplacement(const std::string& resolved) {
  target_ = FollowLinks(sys_, resolved);
  if (target_.empty()) {
    // Where links are not followed by hand (Windows) the page is written
    // through them; a loop is the plain create's to report.
    if (FileStatus st; !sys_.PathStatus(resolved, st)) tornInPlace_ = kLinkWrittenThrough;
    return false;
  }
  base_ = target_.substr(LastComponentStart(target_));
  directory_ = DirectoryOf(target_);
  if (base_.empty() || base_ == "." || base_ == "..") return false;
  // A directory that cannot be opened (missing, refused by the rules for
  // root) is the plain create's to report.
  SystemFailure unopened;
  dir_ = OpenDirectoryToWriteIn(sys_, directory_, unopened);
  if (!dir_.IsOpen()) return false;
  RemoveLeftTemporaries();

  // The earlier file, as it stands in the directory just opened.
  if (const SystemFailure unseen = sys_.StatusIn(dir_, base_, existing_)) {
    // No such file: it is made new. Any other trouble in reaching it is the
    // plain create's to report.
    existed_ = false;
    return unseen.IsNotFound();
  }
  existed_ = true;
  if (!IsRegularFile(existing_)) {
    // A device takes the bytes as they come and keeps no page to be torn.
    if (!IsDevice(existing_)) tornInPlace_ = kNoRegularFile;
    return false;
  }

  // A bulletin the program may not write is refused here, as the plain
  // create would refuse it, before anything is made beside it.
  File probe;
  if (SystemFailure refused = sys_.OpenIn(dir_, base_, OpenFor::kWriteExistingNotALink, 0, probe)) {
    Fail(FileOp::kCreate, refused);
  }
  sys_.Close(probe);

  // In a sticky directory only the owner of a file (or of the directory, or
  // root) may rename over it; the file stays writable in place.
  FileStatus dir;
  if (!sys_.RunsAsRoot() && !sys_.IsOwnFile(existing_) && !sys_.OpenFileStatus(dir_, dir) && IsSticky(dir) &&
      !sys_.IsOwnFile(dir)) {
    tornInPlace_ = kOwnerAloneRenames;
    return false;
  }
  return true;
}

void ReplacingWriter::RemoveLeftTemporaries() {
  std::vector<std::string> names;
  if (sys_.ListOpenDirectory(dir_, names)) return;
  for (const std::string& name : names) {
    if (!IsTemporaryNameOf(name, base_, NameMatch::kExact)) continue;
    FileStatus st;
    if (sys_.StatusIn(dir_, name, st) || !IsRegularFile(st) || !sys_.IsOwnFile(st)) continue;
    if (std::find(kept_.begin(), kept_.end(), IdentityOf(st)) == kept_.end()) sys_.RemoveIn(dir_, name);
  }
}

SystemFailure ReplacingWriter::CreateTemporary() {
  EndingSignalsHeld held;
  SystemFailure failure = MakeTemporaryAt(sys_, dir_, temporaryName_, temp_);
  if (!failure) {
    std::memcpy(gTemporaryName + gTemporaryLeaf, temporaryName_.data(), temporaryName_.size());
    pending_ = true;
    gTemporaryDir = &dir_;
    gTemporaryPublished = 1;
  }
  return failure;
}

SystemFailure ReplacingWriter::RenameOverTarget() {
  EndingSignalsHeld held;
  SystemFailure failure = sys_.RenameIn(dir_, temporaryName_, dir_, base_);
  if (!failure) {
    gTemporaryPublished = 0;
    pending_ = false;
  }
  return failure;
}

void ReplacingWriter::Create(const std::string& name, const std::string& spelling) {
  Discard();
  existed_ = false;
  otherLinks_ = 0;
  mayBeUnchanged_ = false;
  written_.clear();
  tornInPlace_ = nullptr;
  resolved_ = name.empty() ? std::string() : ResolveNewName(sys_, name, spelling);
  if (name.empty() || HoldsNul(resolved_) || !PlanReplacement(resolved_)) {
    CreateInPlace();
    return;
  }

  // TemporaryPrefixOf keeps the name within a directory entry's room.
  const std::string leaf = TemporaryPrefixOf(base_) + std::string(kTemporaryPlaceholder);
  const std::string whole = InDirectory(directory_, leaf);
  const std::string& kept = whole.size() < sizeof gTemporaryName ? whole : leaf;
  std::memcpy(gTemporaryName, kept.c_str(), kept.size() + 1);
  gTemporaryLeaf = static_cast<std::sig_atomic_t>(kept.size() - leaf.size());
  temporaryName_ = leaf;

  if (const SystemFailure why = CreateTemporary()) {
    // The directory takes no new entry, yet the file itself is writable.
    if (existed_ && why.IsDenied()) {
      tornInPlace_ = kNoNewEntry;
      CreateInPlace();
      return;
    }
    Fail(FileOp::kCreate, why);
  }
  writer_.Attach(temp_.Borrow(), resolved_);
  mayBeUnchanged_ = existed_;
}

void ReplacingWriter::Write(std::string_view bytes) {
  if (mayBeUnchanged_) {
    if (written_.size() + bytes.size() <= SizeOf(existing_)) {
      written_.append(bytes);
    } else {
      mayBeUnchanged_ = false;
      std::string().swap(written_);
    }
  }
  writer_.Write(bytes);
}

bool ReplacingWriter::EarlierFileHoldsTheNewBytes() {
  if (!mayBeUnchanged_ || written_.size() != SizeOf(existing_)) return false;
  File earlierFile;
  if (sys_.OpenIn(dir_, base_, OpenFor::kRead, 0, earlierFile)) return false;
  // The file looked at when the page was planned, of the size it had: one
  // byte more than that tells a file that grew meanwhile.
  FileStatus now;
  bool same = !sys_.OpenFileStatus(earlierFile, now) && IsRegularFile(now) && IdentityOf(now) == IdentityOf(existing_);
  if (same) {
    std::string earlier(written_.size() + 1, '\0');
    std::size_t got = 0;
    same = !ReadFully(sys_, earlierFile, earlier.data(), earlier.size(), got) && got == written_.size() &&
           earlier.compare(0, got, written_) == 0;
  }
  sys_.Close(earlierFile);
  return same;
}

void ReplacingWriter::Close() {
  if (!temp_.IsOpen()) {
    writer_.Close();
    return;
  }
  try {
    writer_.Close();  // the last bytes; the temporary file stays open
  } catch (const FileError&) {
    Discard();
    throw;
  }
  if (EarlierFileHoldsTheNewBytes()) {
    Discard();  // the temporary file; the earlier one stays as it stood
    return;
  }
  // What the system still holds back is part of the write.
  if (SystemFailure flushed = sys_.FlushToDisk(temp_)) Fail(FileOp::kWrite, flushed);
  // The mode the plain create would have left: an existing file keeps its
  // permission bits, never a set-id or sticky bit, which a page has no use
  // for; a new one is read and write for all less the umask. A run that
  // stays root (see root_rules.h) makes its pages root's own, never another
  // user's; an existing page keeps its group, where the system gives files
  // one, which may be the one the board's programs read it through. The
  // group goes first, as changing it clears the set-id bits.
  FileMode mode = existed_ ? PermissionBits(existing_) : NewFileMode(sys_);
  if (existed_ && sys_.RunsAsRoot()) {
    if (SystemFailure failure = sys_.KeepGroup(temp_, existing_)) Fail(FileOp::kClose, failure);
  }
  if (SystemFailure failure = sys_.SetPermissions(temp_, mode)) Fail(FileOp::kClose, failure);
  // Closed explicitly: a close that fails may have lost the last bytes.
  if (SystemFailure failure = sys_.Close(temp_)) Fail(FileOp::kClose, failure);
  if (SystemFailure failure = RenameOverTarget()) Fail(FileOp::kClose, failure);
  if (existed_) otherLinks_ = static_cast<std::size_t>(NamesOf(existing_)) - 1;
  Discard();  // the directory
}

}  // namespace quilltop
