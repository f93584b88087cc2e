// The collect and render skeleton that every bulletin format goes through.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bulletin/backward_reader.h"
#include "bulletin/bulletin_format.h"
#include "bulletin/run_config.h"
#include "memberlog/log_shape.h"
#include "platform/file_error.h"
#include "platform/standard_input.h"
#include "system/system_calls.h"

namespace quilltop {

// The reversal file that every render stage rebuilds.
inline constexpr const char* kRegsFile = "Regs.dat";

// What a stage works with: the run's configuration, the system and the one
// BackwardReader that all render stages share.
struct RunContext {
  const RunConfig& config;
  SystemCalls& sys;
  BackwardReader& reader;
  // Shown every block of the log by the first collect stage: the first
  // reading of the log also tells its shape.
  LogShape* shape = nullptr;
  // How the member log's fields are read.
  LogEncoding encoding = LogEncoding::kUtf8WhereValid;
  // Where a member log on standard input (an empty logPath) is read from,
  // each time from its first byte; none: the standard input as it stands.
  StandardInput* standardInput = nullptr;
  // What the stages find worth a warning, such as a page whose other hard
  // links keep the earlier page; nullptr: not kept.
  std::vector<std::string>* warnings = nullptr;
  // Set by the first collect stage, once it has read the log.
  bool logRead = false;
  // The files of the run's plan, which no page's stage clears away as a
  // temporary page an ended run left (RunPlan::Files).
  std::vector<FileIdentity> planned{};
  // The members that each format's last whole reading of the log yielded,
  // counted as its working lines hold them (WorkingFileMembers).
  std::array<std::optional<std::size_t>, 4> logMembers{};
};

// Reads the member log into the format's working file, oldest member first,
// under `mode`. A member log that cannot be opened is returned, for the run
// to stop on; any other failure is thrown as FileError.
std::optional<FileFailure> CollectStage(RunContext& run, const BulletinFormat& format, ListingMode mode);

// The members that the format's page under `mode` would list, row by row,
// the newest row first, each row's members oldest first, as the collect
// stage puts them into working lines (padded, control bytes blanked): what
// --check shows. Writes nothing; a member log that cannot be opened is
// returned, any other failure thrown.
std::optional<FileFailure> ListPageRows(RunContext& run, const BulletinFormat& format, ListingMode mode,
                                        std::vector<std::vector<MemberRecord>>& rows);

// The members the format's working file holds, as the collect stage that
// wrote it counted them: two to a line that holds a pair, one where the
// second of the pair is empty or the line holds one member, in whichever
// ListingMode the line was made. None where no working file can be read.
std::optional<std::size_t> WorkingFileMembers(SystemCalls& sys, const BulletinFormat& format);

// The lines of the format's working file that its page shows in its rows,
// newest first, as the render stage takes them: for a RIP page under a
// listingMode that names no ListingMode, the labels of the Rip.dat an
// earlier run left. None where there is no working file to read.
std::vector<std::string> ShownWorkingLines(SystemCalls& sys, const BulletinFormat& format);

// The bytes of the format's page under `mode` that lists no member: what a
// run makes of an empty member log.
std::string PageOfNoMember(const BulletinFormat& format, ListingMode mode);

// Writes the bulletin: head, the newest working lines in the rows, foot.
// Failures are thrown as FileError.
void RenderStage(RunContext& run, const BulletinFormat& format, ListingMode mode);

// Rebuilds Regs.dat: an empty line, then the working file's lines newest
// first.
void ReverseIntoRegs(RunContext& run, const std::string& workingFile);

// The member log as the collect stages will open it, looked at before
// anything is written: a log named in Quilltop.cfg that is no regular file
// (a FIFO that a writer holds open, a device such as /dev/zero, which never
// ends, would keep the run and its lock for ever) or that the rules for root
// refuse is returned, to refuse the run with. A log that merely cannot be
// opened (missing, unreadable) is left to the collect stage's stop screen,
// and so is the standard input, which may be a pipe.
std::optional<FileFailure> RefuseTheMemberLog(SystemCalls& sys, const std::string& logPath);

// What a run does for one selected format, `mode` being the ListingMode
// that listingMode names (none when it names none): the collect stage and
// the render stage that the mode calls for, `showProgress` called wherever
// the format's progress row is shown ("Writing" and the path), before the
// stage. Returns the member log's open failure, after which nothing more is
// done.
std::optional<FileFailure> WriteBulletin(RunContext& run, const BulletinFormat& format, std::optional<ListingMode> mode,
                                         const std::function<void()>& showProgress);

}  // namespace quilltop
