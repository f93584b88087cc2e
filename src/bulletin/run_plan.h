// The run's plan: before it writes anything, a run (and --check, with the
// same code) finds every file it will read or write, and refuses a board on
// which it would write one of them over another.
//
// Each file is found as the run finds it: the names matched as DOS matches
// them, under the identity and the rules for root that the run uses. Two
// names name one file when their directories are one directory and their
// final names are equal ignoring case (a to z), whether or not the file
// exists yet, or when both exist and are one file (links and hard links
// count). The standard output (an empty path) and a character device such as
// /dev/null clash with nothing; the standard input, as the member log, is
// one of the run's files where it is a regular file.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "bulletin/run_config.h"
#include "platform/file_error.h"
#include "system/file_facts.h"
#include "system/system_calls.h"

namespace quilltop {

// Where refusals stand in the run's order: the bulletins at their formats'
// positions (0 to 3), the member log after them.
constexpr std::size_t kLogPlace = 4;

// What a run would meet at one of its files, told without writing
// anything: found for --check alone (PlanFor::kCheck), since a run learns
// it by meeting it.
struct WhatARunMeets {
  // The path as the disk spells it: a bulletin's where its name stands
  // there (else as resolved), the member log's and Quilltop.cfg's as
  // configured or named.
  std::string spelled;
  SystemFailure denied;  // why the run may not read (the member log) or write (a bulletin) it
  // A bulletin that does not exist: why its directory takes no new file.
  SystemFailure directoryDenied;
  // Why a failure part way leaves the bulletin torn (WhyWrittenInPlace), or
  // nullptr where it is replaced whole.
  const char* tornInPlace = nullptr;
  // The failure the run's open or create of it would end with, where the
  // run gets as far as it.
  std::optional<FileFailure> failure;
};

// A file's directory and final name with the links at its path followed.
// A bulletin's temporary files are made there, under the final name of the
// file it replaces, and its stage clears away there those an ended run left.
struct FinalPlace {
  FileIdentity directory;
  std::string name;
};

// One file of the run as found before anything is written.
struct PlannedFile {
  std::string value;                      // as configured (upper-cased), or the program's own name for its files
  std::string resolved;                   // the path the run opens or creates
  std::string name;                       // its final component: "", "." and ".." name no file
  std::optional<FileIdentity> directory;  // the directory that holds it, where it is one
  std::optional<FileIdentity> file;       // the file, links followed, where it exists
  bool device = false;                    // it reaches a character device
  // Where its links lead, where they can be followed and lead into a
  // directory; none for a page written in place through them.
  std::optional<FinalPlace> finalPlace;
  // What the refusals call it: a value of Quilltop.cfg by its line (0 to 9)
  // and role ("ANSI bulletin", "member log"); one of the program's own
  // files, which has no line, by its name on disk and what it is ("a
  // working file of the run").
  std::optional<std::size_t> line;
  std::string role;
  // What stands at `resolved`, links followed, and why it could not be
  // looked at; and what stands at its directory.
  PathKind kind = PathKind::kMissing;
  std::uint64_t names = 0;  // its hard links, where it exists
  SystemFailure lookFailure;
  PathKind directoryKind = PathKind::kMissing;
  WhatARunMeets meets;
};

// What the plan refuses a run for, and where in the run's order.
struct PlanRefusal {
  std::size_t place;  // a format's position, or kLogPlace
  // Within a place: 0 a path that names no file or whose directory is
  // missing (3), 1 a path that names another of the run's files (5).
  int rank;
  FileFailure failure;
};

struct RunPlan {
  // Each selected format's bulletin, where its path is not empty.
  std::array<std::optional<PlannedFile>, 4> bulletins;
  std::optional<PlannedFile> log;  // none for the standard input
  // The standard input, where it is the member log (an empty log path) and
  // a regular file: it clashes with the run's files by its identity alone.
  std::optional<PlannedFile> input;
  // The program's own files in the current directory.
  std::array<PlannedFile, 4> workingFiles;  // each format's, at its position
  PlannedFile regs;                         // Regs.dat
  PlannedFile config;                       // Quilltop.cfg
  PlannedFile lock;                         // the lock file
  std::vector<PlanRefusal> refusals;
  // Found for --check alone: the failure a run would meet opening the
  // member log (the standard input's too), where it gets as far as it.
  std::optional<FileFailure> logFailure;
  // What the run does: a ListingMode that names one (the collect stages run
  // and read the member log), each format that writes its files (selected;
  // under a ListingMode that names none only RIP), and whether anything is
  // written at all.
  bool listing = false;
  std::array<bool, 4> writing{};
  bool writes = false;

  // The refusal that decides, or nullptr: the first in the run's order
  // (ANSI, ASCII, RIP, WILDCAT, then the member log), and within one place
  // the lowest rank, then the first found.
  const FileFailure* Refusal() const;
  // The refusal that decides for one file of the run: the first of the
  // lowest rank at `place` of a file in `role` (a bulletin, the member log),
  // or nullptr; what --check says on that file's line.
  const FileFailure* RefusalAt(std::size_t place, FileRole role) const;

  // The program's own files by what they are.
  const PlannedFile& WorkingFile(std::size_t position) const { return workingFiles[position]; }
  const PlannedFile& Regs() const { return regs; }
  const PlannedFile& Config() const { return config; }  // as the disk spells it
  // All of them: the four working files, Regs.dat, Quilltop.cfg and the
  // lock file, in that order.
  std::array<const PlannedFile*, 7> OwnFiles() const {
    return {&workingFiles[0], &workingFiles[1], &workingFiles[2], &workingFiles[3], &regs, &config, &lock};
  }
  // Every file of the plan that exists: what no clearing of left temporary
  // pages may remove, whatever its name.
  std::vector<FileIdentity> Files() const;
};

// A check the plan makes once every file is found: it adds its refusals.
// Every check runs before anything is written, for a run and for --check
// alike (kPlanChecks in run_plan.cpp).
using PlanCheck = void (*)(SystemCalls& sys, RunPlan& plan);

// What the plan finds: what a run needs before it writes, or for --check
// also what the run would meet at each file (WhatARunMeets), which a run
// does not ask the system.
enum class PlanFor { kRun, kCheck };

// Finds the run's files under `sys` and makes every check of the plan.
RunPlan MakeRunPlan(SystemCalls& sys, const RunConfig& config, PlanFor purpose = PlanFor::kRun);

// Whether a path's final component names no file: "" (a path that ends in
// "/"), "." or "..".
bool NamesNoFile(const std::string& name);

// Whether two found files are one file, by the rule above.
bool NameOneFile(const PlannedFile& a, const PlannedFile& b);

}  // namespace quilltop
