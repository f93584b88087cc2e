#include "bulletin/run_plan.h"

#include <algorithm>

#include "bulletin/bulletin_format.h"
#include "bulletin/stages.h"
#include "platform/directory_lock.h"
#include "platform/replace_file.h"
#include "platform/text_file.h"
#include "system/dos_error.h"
#include "system/dos_name.h"
#include "system/file_facts.h"
#include "system/path_names.h"

namespace quilltop {
namespace {

// The identity of the directory at `dir`, where it is one; `kind` (where
// given) takes what stands there.
std::optional<FileIdentity> DirectoryAt(SystemCalls& sys, const std::string& dir, PathKind* kind = nullptr) {
  const PathFacts facts = LookAt(sys, dir);
  if (kind != nullptr) *kind = facts.kind;
  if (facts.kind != PathKind::kDirectory) return std::nullopt;
  return facts.identity;
}

// `resolved` as the run will use it: its directory and final name, and what
// stands there now.
PlannedFile Found(SystemCalls& sys, std::string value, std::string resolved) {
  PlannedFile file;
  file.value = std::move(value);
  file.resolved = std::move(resolved);
  if (HoldsNul(file.resolved)) return file;  // names no file: the open reports it
  file.name = file.resolved.substr(LastComponentStart(file.resolved));
  file.directory = DirectoryAt(sys, DirectoryOf(file.resolved), &file.directoryKind);
  const PathFacts facts = LookAt(sys, file.resolved);
  file.kind = facts.kind;
  file.names = facts.names;
  file.lookFailure = facts.failure;
  if (NamesNoFile(file.name)) return file;
  const std::string target = FollowLinks(sys, file.resolved);
  const std::string name = target.substr(LastComponentStart(target));
  // Where no link stands at the path, its directory is the one looked at.
  std::optional<FileIdentity> targetDirectory;
  if (!target.empty())
    targetDirectory = target == file.resolved ? file.directory : DirectoryAt(sys, DirectoryOf(target));
  if (targetDirectory) file.finalPlace = FinalPlace{*targetDirectory, name};
  if (facts.Exists()) {
    file.file = facts.identity;
    file.device = facts.kind == PathKind::kDevice;
    return file;
  }
  // A symbolic link to a file that does not exist yet stands for the file
  // that a create through it makes: that file's directory and name decide,
  // and where that directory is missing, the page has no place.
  if (target.empty() || target == file.resolved || NamesNoFile(name)) return file;
  file.name = name;
  file.directory = targetDirectory;  // where it is missing, the create fails
  return file;
}

void Refuse(RunPlan& plan, std::size_t place, int rank, FileFailure failure) {
  plan.refusals.push_back({place, rank, std::move(failure)});
}

// A bulletin path that names no file ("PAGES/", ".", ".."), or whose
// directory (or that of the file a link of it leads to) is missing or no
// directory, could only fail at its create, after the earlier bulletins are
// written: path not found, before anything is.
void RefuseBulletinsWithoutAPlace(SystemCalls& sys, RunPlan& plan) {
  for (std::size_t p = 0; p < plan.bulletins.size(); ++p) {
    if (!plan.bulletins[p]) continue;
    const PlannedFile& page = *plan.bulletins[p];
    if (HoldsNul(page.resolved)) {
      Refuse(plan, p, 0,
             FailureOf(SystemFailure::NotFound(), FileRole::kBulletin, FileOp::kCreate, page.resolved, kDosPathNotFound,
                       "a path that holds a NUL byte names no file"));
      continue;
    }
    if (NamesNoFile(page.name)) {
      Refuse(plan, p, 0,
             FailureOf(SystemFailure::DirectoryNotFile(), FileRole::kBulletin, FileOp::kCreate, page.resolved,
                       kDosPathNotFound, "a path that ends in \"/\", \".\" or \"..\" names no file"));
      continue;
    }
    if (page.directory) continue;
    const std::string target = FollowLinks(sys, page.resolved);
    const std::string dir = DirectoryOf(target.empty() ? page.resolved : target);
    const PathFacts facts = LookAt(sys, dir);
    const SystemFailure why = facts.Exists() ? SystemFailure::NoDirectory() : facts.failure;
    if (why.IsNotFound()) {
      // What to do about it: the sysop makes the directory, or the line
      // named the wrong one.
      FileFailure failure = Failure(why, FileRole::kBulletin, FileOp::kCreate, page.resolved);
      failure.words = "the directory " + dir + " does not exist: make it, or correct line " +
                      std::to_string(*page.line + 1) + " of " + plan.Config().resolved;
      Refuse(plan, p, 0, std::move(failure));
    } else if (why.IsNotADirectory()) {
      Refuse(plan, p, 0, Failure(why, FileRole::kBulletin, FileOp::kCreate, page.resolved));
    }
  }
}

// How a refusal names a file of the run. A value of Quilltop.cfg by its line
// and role, so that the sysop knows which line to mend; one of the program's
// own files by its name on disk, and what it is to the run.
std::string Named(const PlannedFile& file) { return "line " + std::to_string(*file.line + 1) + " (" + file.role + ")"; }
std::string NamedAsTheOther(const PlannedFile& file) {
  if (!file.line) return file.resolved + ", " + file.role;
  return "the " + file.role + " of line " + std::to_string(*file.line + 1);
}

// How the value of a refused line meets another file of the run.
enum class ClashKind {
  kOneFile,        // it names that file
  kTemporaryName,  // it names a temporary file of that bulletin
};

// The one place that says that the value of `refused` names the file of
// `other` (or one of its temporary files), and what to do: give the value
// of the refused line (a bulletin, or the member log of line 1) another
// name.
FileFailure Clash(const PlannedFile& refused, const PlannedFile& other, FileRole role, FileOp op,
                  const std::string& path, ClashKind kind = ClashKind::kOneFile) {
  const char* renamed = *refused.line == 0 ? "member log" : "bulletin";
  const char* names = kind == ClashKind::kOneFile ? " names " : " names a temporary file of ";
  return Refusal(role, op, path, {},
                 Named(refused) + names + NamedAsTheOther(other) + ": give the " + renamed + " another name");
}

// A bulletin written over the member log, Quilltop.cfg, a working file,
// Regs.dat, the lock file or another bulletin would put that file out of
// the way for good (a page over the lock file keeps the lock's mode, which
// lets no caller read it); a member log that is a working file or Regs.dat
// would be emptied by the collect stage before it is read, and the lock
// file, which the run makes empty where it is missing, is no log. A
// standard input that is one of the run's files, Quilltop.cfg among them,
// is a file the run would write while it reads it, or its own settings
// read as members.
void RefuseClashes(SystemCalls&, RunPlan& plan) {
  for (std::size_t p = 0; p < plan.bulletins.size(); ++p) {
    if (!plan.bulletins[p]) continue;
    const PlannedFile& page = *plan.bulletins[p];
    auto refuse = [&](const PlannedFile& first, const PlannedFile& second) {
      Refuse(plan, p, 1, Clash(first, second, FileRole::kBulletin, FileOp::kCreate, page.resolved));
    };
    for (std::size_t q = 0; q < p; ++q) {
      if (plan.bulletins[q] && NameOneFile(*plan.bulletins[q], page)) refuse(page, *plan.bulletins[q]);
    }
    if (plan.log && NameOneFile(page, *plan.log)) refuse(page, *plan.log);
    if (plan.input && page.file == plan.input->file) refuse(page, *plan.input);
    for (const PlannedFile* own : plan.OwnFiles()) {
      if (NameOneFile(page, *own)) refuse(page, *own);
    }
  }
  for (const PlannedFile* own : plan.OwnFiles()) {
    if (plan.log && own != &plan.config && NameOneFile(*plan.log, *own)) {
      Refuse(plan, kLogPlace, 1, Clash(*plan.log, *own, FileRole::kMemberLog, FileOp::kOpen, plan.log->resolved));
    }
    if (plan.input && own->file == plan.input->file) {
      Refuse(plan, kLogPlace, 1, Clash(*plan.input, *own, FileRole::kMemberLog, FileOp::kOpen, {}));
    }
  }
}

// Whether `file`, by its own name or by that of the file its links lead to
// (which a page written through them replaces with a file of another
// identity), has the name of a temporary file of the page at `page`.
bool NamesATemporaryOf(const PlannedFile& file, const FinalPlace& page) {
  auto temporary = [&page](const std::optional<FileIdentity>& directory, const std::string& name) {
    return directory == page.directory && IsTemporaryNameOf(name, page.name, NameMatch::kIgnoringCase);
  };
  if (temporary(file.directory, file.name)) return true;
  return file.finalPlace && temporary(file.finalPlace->directory, file.finalPlace->name);
}

// A member log or a bulletin that has the name of a bulletin's temporary
// file would be cleared away by that bulletin's stage as one an ended run
// left: refused as a clash, a bulletin at the later of the two pages.
void RefuseTemporaryNames(SystemCalls&, RunPlan& plan) {
  for (std::size_t p = 0; p < plan.bulletins.size(); ++p) {
    if (!plan.bulletins[p]) continue;
    const PlannedFile& page = *plan.bulletins[p];
    const std::optional<FinalPlace>& place = page.finalPlace;
    if (!place) continue;
    for (std::size_t q = 0; q < plan.bulletins.size(); ++q) {
      if (q == p || !plan.bulletins[q] || !NamesATemporaryOf(*plan.bulletins[q], *place)) continue;
      const std::size_t later = std::max(p, q);
      Refuse(plan, later, 1,
             Clash(*plan.bulletins[q], page, FileRole::kBulletin, FileOp::kCreate, plan.bulletins[later]->resolved,
                   ClashKind::kTemporaryName));
    }
    if (plan.log && NamesATemporaryOf(*plan.log, *place)) {
      Refuse(plan, kLogPlace, 1,
             Clash(*plan.log, page, FileRole::kMemberLog, FileOp::kOpen, plan.log->resolved,
                   ClashKind::kTemporaryName));
    }
  }
}

// Where the run stays root, what its rules refuse (root_rules.h) is refused
// before anything is written, not at the file it meets them on, so that no
// earlier page is replaced, no working file emptied and no page's directory
// cleared of left temporary pages first: the current directory where the
// first format writes its working file (or Regs.dat), each page's directory
// and the links on the way, and the member log, which must be a regular file
// (a FIFO or a device could keep the run waiting for ever) and, read from a
// directory another user may write, have no other hard link.
void RefuseWhatTheRulesRefuse(SystemCalls& sys, RunPlan& plan) {
  bool first = true;
  for (const BulletinFormat* format : kBulletinFormats) {
    const std::size_t p = format->position;
    if (!plan.writing[p]) continue;
    if (first) {
      first = false;
      const PlannedFile& own = plan.listing ? plan.WorkingFile(p) : plan.Regs();
      if (std::string reason = RulesRefuseToWriteIn(sys, "."); !reason.empty()) {
        const FileRole role = plan.listing ? FileRole::kWorkingFile : FileRole::kRegs;
        Refuse(plan, p, 1, Refusal(role, FileOp::kCreate, own.resolved, std::move(reason)));
      }
    }
    if (!plan.bulletins[p]) continue;
    if (std::optional<FileFailure> refusal = RulesRefuseToReplace(sys, FileRole::kBulletin,
                                                                  plan.bulletins[p]->resolved)) {
      Refuse(plan, p, 1, std::move(*refusal));
    }
  }
  if (plan.listing && plan.writes && plan.log) {
    if (std::optional<FileFailure> refusal = RefuseTheMemberLog(sys, plan.log->value)) {
      Refuse(plan, kLogPlace, 1, std::move(*refusal));
    }
  }
}

// Every refusal that is made before anything is written, in this order.
constexpr PlanCheck kPlanChecks[] = {RefuseBulletinsWithoutAPlace, RefuseClashes, RefuseTemporaryNames,
                                     RefuseWhatTheRulesRefuse};

// Whether the run could create or write `file` as its create would: an
// existing file opened for writing without being truncated (the rules for
// root look at it as at any open for writing), a new one through its
// directory. A working file or Regs.dat (FileKind::kRegular) must be a
// regular file.
std::optional<FileFailure> ProbeWrite(SystemCalls& sys, const PlannedFile& file, FileRole role, FileKind kind) {
  const std::string& resolved = file.resolved;
  if (HoldsNul(resolved)) return FailureOf(SystemFailure::NotFound(), role, FileOp::kCreate, resolved);
  auto failed = [&](const SystemFailure& why) { return Failure(why, role, FileOp::kCreate, resolved); };
  const bool exists = file.kind != PathKind::kMissing;
  if (!exists && !file.lookFailure.IsNotFound()) return failed(file.lookFailure);
  if (file.kind == PathKind::kDirectory) return failed(SystemFailure::DirectoryNotFile());
  if (exists && kind == FileKind::kRegular && file.kind != PathKind::kRegular) {
    return Refusal(role, FileOp::kCreate, resolved, "not a regular file");
  }
  // A name that does not exist fails as not found, unless the rules for
  // root refuse its directory first; then its directory decides.
  const SystemFailure opened = TryOpenToWrite(sys, resolved);
  if (!opened) return std::nullopt;
  if (exists || !opened.IsNotFound()) return failed(opened);
  if (SystemFailure denied = CreateDeniedIn(sys, DirectoryOf(resolved))) return failed(denied);
  return std::nullopt;
}

std::optional<FileFailure> ProbeLog(SystemCalls& sys, const std::string& logPath) {
  FileFailure failure;
  File log = OpenForReading(sys, logPath, FileRole::kMemberLog, FileKind::kAny, failure);
  if (!log.IsOpen()) return failure;
  if (!logPath.empty()) sys.Close(log);
  return std::nullopt;
}

// The failure each file on the run's way would meet, in the run's order,
// as far as the first: the lock file, which a run that writes takes before
// its first write, then for each format that writes its working file and
// the member log (where the collect stages run), its bulletin and Regs.dat.
// Nothing where the plan refuses the run, which then meets none of them.
void FindTheRunsFailure(SystemCalls& sys, const RunConfig& config, RunPlan& plan) {
  if (plan.Refusal() || !plan.writes) return;
  if ((plan.lock.meets.failure = LockFileFailure(sys, kLockFile))) return;
  bool logOpened = false;
  bool regsOpened = false;
  for (const BulletinFormat* format : kBulletinFormats) {
    const std::size_t p = format->position;
    if (!plan.writing[p]) continue;
    if (plan.listing) {
      if ((plan.workingFiles[p].meets.failure = ProbeWrite(sys, plan.workingFiles[p], FileRole::kWorkingFile,
                                                           FileKind::kRegular))) {
        return;
      }
      if (!logOpened && (plan.logFailure = ProbeLog(sys, config.logPath))) return;
      logOpened = true;
    }
    if (plan.bulletins[p] &&
        (plan.bulletins[p]->meets.failure = ProbeWrite(sys, *plan.bulletins[p], FileRole::kBulletin, FileKind::kAny))) {
      return;
    }
    if (!regsOpened && (plan.regs.meets.failure = ProbeWrite(sys, plan.regs, FileRole::kRegs, FileKind::kRegular))) {
      return;
    }
    regsOpened = true;
  }
}

// What --check tells of each bulletin and of the member log: how the disk
// spells them, whether the run may write or read them, and how a page that
// exists is written.
void FindWhatTheRunMayDo(SystemCalls& sys, RunPlan& plan) {
  for (std::optional<PlannedFile>& page : plan.bulletins) {
    if (!page) continue;
    WhatARunMeets& meets = page->meets;
    const bool stands = !HoldsNul(page->resolved) && NameExists(sys, page->resolved);
    meets.spelled = stands ? SpellingOnDisk(sys, page->resolved) : page->resolved;
    if (HoldsNul(page->resolved) || NamesNoFile(page->name)) continue;
    if (page->kind == PathKind::kMissing) {
      if (page->directoryKind == PathKind::kDirectory)
        meets.directoryDenied = WriteDenied(sys, DirectoryOf(page->resolved));
    } else if (page->kind != PathKind::kDirectory) {
      meets.denied = WriteDenied(sys, meets.spelled);
      if (!meets.denied && !page->device) meets.tornInPlace = WhyWrittenInPlace(sys, meets.spelled);
    }
  }
  if (plan.log) {
    plan.log->meets.spelled = SpellingOnDisk(sys, plan.log->value);
    if (plan.log->kind != PathKind::kMissing && plan.log->kind != PathKind::kDirectory) {
      plan.log->meets.denied = ReadDenied(sys, plan.log->meets.spelled);
    }
  }
  plan.config.meets.spelled = SpellingOnDisk(sys, kConfigName);
}

}  // namespace

bool NamesNoFile(const std::string& name) { return name.empty() || name == "." || name == ".."; }

bool NameOneFile(const PlannedFile& a, const PlannedFile& b) {
  if (a.device || b.device || NamesNoFile(a.name) || NamesNoFile(b.name)) return false;
  if (a.directory && a.directory == b.directory && EqualIgnoringAsciiCase(a.name, b.name)) return true;
  return a.file && a.file == b.file;
}

const FileFailure* RunPlan::Refusal() const {
  const PlanRefusal* first = nullptr;
  for (const PlanRefusal& refusal : refusals) {
    if (!first || refusal.place < first->place || (refusal.place == first->place && refusal.rank < first->rank)) {
      first = &refusal;
    }
  }
  return first ? &first->failure : nullptr;
}

const FileFailure* RunPlan::RefusalAt(std::size_t place, FileRole role) const {
  const PlanRefusal* first = nullptr;
  for (const PlanRefusal& refusal : refusals) {
    if (refusal.place == place && refusal.failure.role == role && (!first || refusal.rank < first->rank)) {
      first = &refusal;
    }
  }
  return first ? &first->failure : nullptr;
}

std::vector<FileIdentity> RunPlan::Files() const {
  std::vector<FileIdentity> files;
  auto add = [&files](const std::optional<PlannedFile>& file) {
    if (file && file->file) files.push_back(*file->file);
  };
  for (const std::optional<PlannedFile>& page : bulletins) add(page);
  add(log);
  add(input);
  for (const PlannedFile* own : OwnFiles()) {
    if (own->file) files.push_back(*own->file);
  }
  return files;
}

RunPlan MakeRunPlan(SystemCalls& sys, const RunConfig& config, PlanFor purpose) {
  RunPlan plan;
  for (const BulletinFormat* format : kBulletinFormats) {
    const BulletinLines& lines = config.Bulletin(*format);
    if (!SelectsBulletin(lines.flag) || lines.path.empty()) continue;
    PlannedFile& page = plan.bulletins[format->position].emplace(
        Found(sys, lines.path, ResolveNewName(sys, lines.path, WrittenPathOf(config, *format))));
    page.line = PathLine(format->position);
    page.role = std::string(format->name) + " bulletin";
  }
  if (!config.logPath.empty()) {
    plan.log = Found(sys, config.logPath, ResolveDosName(sys, config.logPath));
    plan.log->line = kLogLine;
    plan.log->role = "member log";
  } else if (const std::optional<FileIdentity> input = IdentifyFile(sys, {})) {
    plan.input.emplace();
    plan.input->file = input;
    plan.input->line = kLogLine;
    plan.input->role = "member log on standard input";
  }
  auto own = [&sys](const char* name, const char* role) {
    PlannedFile file = Found(sys, name, ResolveDosName(sys, name));
    file.role = role;
    return file;
  };
  for (const BulletinFormat* format : kBulletinFormats) {
    plan.workingFiles[format->position] = own(format->workingFile, "a working file of the run");
  }
  plan.regs = own(kRegsFile, "a working file of the run");
  plan.config = own(kConfigName, "the run's configuration");
  plan.lock = own(kLockFile, "the lock file of the run");
  plan.listing = ListingOf(config).has_value();
  for (const BulletinFormat* format : kBulletinFormats) {
    const bool writing = IsSelected(config, *format) && (plan.listing || format->renderedUnderAnyMode);
    plan.writing[format->position] = writing;
    plan.writes = plan.writes || writing;
  }
  for (PlanCheck check : kPlanChecks) check(sys, plan);
  if (purpose == PlanFor::kCheck) {
    FindTheRunsFailure(sys, config, plan);
    FindWhatTheRunMayDo(sys, plan);
  }
  return plan;
}

}  // namespace quilltop
