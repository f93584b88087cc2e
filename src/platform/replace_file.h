// Writing a file that others may read at any moment: the new bytes go into a
// temporary file beside it, which is renamed over the file only once it is
// whole, so a reader sees the earlier file or the new one, never a torn one.
//
// The board shows its bulletins to callers while they are rewritten, and a
// run that fails half way must leave the last good bulletin standing. Where
// a file cannot be replaced so, it is written in place, as a plain create
// would: the standard output (empty name), anything but a regular file (a
// device, a FIFO, a terminal), a file whose directory does not let the
// program make a new entry in it although the file itself is writable, and
// another user's file in a sticky directory of a third user's. Where a
// failure part way would leave such a file torn (not on a device, nor on
// the standard output), WhyWrittenInPlace says why, for the run to warn. A
// file with other hard links is replaced too, so that no page is ever torn;
// its other names keep the earlier bytes (OtherLinks tells the caller).
// A file whose new bytes are its earlier ones is left as it stands, its
// modification time included: a board that marks the bulletins changed
// since a caller's last call must not mark it.
//
// Every step of a replacement (the look at the earlier file, the temporary
// file's making, its rename or removal) happens in the one directory opened
// for it, never by a path looked up again: a directory on the way that is
// swapped meanwhile cannot send a step elsewhere.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_error.h"
#include "platform/text_file.h"
#include "system/file_facts.h"
#include "system/system_calls.h"

namespace quilltop {

// The temporary file being written at this moment, or nullptr: its whole
// path, or its name alone (in the page's directory) where the path is
// longer than the system's paths may be. It lives in
// a static buffer and may be read from a signal handler. The program writes
// one bulletin at a time, so there is never more than one.
const char* PendingTemporaryFile();
// Removes that file, if there is one, without allocating: for a signal
// handler, or an end that has no memory left, just before the process ends.
void RemovePendingTemporaryAtOnce();
// The ending signals (ending_signals.h) are held back while the file comes
// into being, is renamed or is removed, so that the name above is published
// exactly while the file exists.

// What the rules for root (root_rules.h) would refuse of replacing or making
// the file `resolved`: a link of another user on the way, or a directory
// that another user may write; nothing where they refuse nothing. Other
// failures are the create's to meet. Looks only, and writes nothing.
std::optional<FileFailure> RulesRefuseToReplace(SystemCalls& sys, FileRole role, const std::string& resolved);

// How a name is held against a page's temporary names.
enum class NameMatch {
  kExact,         // byte for byte, as the writer makes them
  kIgnoringCase,  // a to z as A to Z, as the run's plan compares names
};

// Whether `name` has the form of a temporary file of the page whose final
// name is `page`, as the writer makes them beside it: "." and `page` (cut
// where the whole would be longer than a directory entry may be), ".", and
// six letters or digits.
bool IsTemporaryNameOf(std::string_view name, std::string_view page, NameMatch match);

// Why a page at `resolved` (the name as ResolveNewName gives it) would be
// written in place, where a failure part way leaves it torn, in words for a
// warning; nullptr where a run replaces it whole
// or makes it new, and for the standard output (the empty name) and a
// device, which take the bytes as they come and keep no page. Looks only,
// as ReplacingWriter decides.
const char* WhyWrittenInPlace(SystemCalls& sys, const std::string& resolved);

class ReplacingWriter {
 public:
  // `kept`: files that the clearing of left temporary files leaves, whatever
  // their names (those of the run's plan).
  ReplacingWriter(SystemCalls& sys, FileRole role, std::vector<FileIdentity> kept = {});
  // An unfinished temporary file is removed: the earlier file stays.
  ~ReplacingWriter();
  ReplacingWriter(const ReplacingWriter&) = delete;
  ReplacingWriter& operator=(const ReplacingWriter&) = delete;

  // Where a plain create of `name` would make or truncate the file: names
  // matched as DOS matches them, symbolic links followed to their target,
  // and a file made anew named as `spelling` (the name as the user wrote it,
  // of which `name` is the upper-cased form) has it. Fails with the number
  // the plain create would have given.
  void Create(const std::string& name, const std::string& spelling = {});

  void Write(std::string_view bytes);

  // Flushes, then, for a temporary file: syncs it, gives it the mode the
  // plain create would have left and renames it over the file; where its
  // bytes are the earlier file's, removes it instead and leaves that file
  // (its owner, mode and times) as it is.
  void Close();

  // How many other hard links the file that was replaced had: names that
  // still show the earlier bytes.
  std::size_t OtherLinks() const { return otherLinks_; }

  // Why the file was written in place although a failure part way would
  // have left it torn, as WhyWrittenInPlace says it; nullptr where it was
  // not.
  const char* WhyWrittenInPlace() const { return tornInPlace_; }

 private:
  // The decision whether and where to replace; false: write in place,
  // with tornInPlace_ saying why where the page could be torn.
  bool PlanReplacement(const std::string& resolved);
  // Removes the temporary files of this page that an ended run left beside
  // it (a SIGKILL, a power cut): regular files of the running user with the
  // page's temporary name and six letters or digits, none of them kept, and
  // nothing else, in the directory opened for the page. The run holds its board's lock
  // (directory_lock.h), so no other run of the board is writing beside it.
  void RemoveLeftTemporaries();
  // Writes the file in place, as the plain create does.
  void CreateInPlace();
  // Whether the earlier file, as it stands now in the opened directory,
  // holds exactly the bytes kept in `written_`.
  bool EarlierFileHoldsTheNewBytes();
  // The two steps to run with the ending signals blocked, so that a signal
  // handler never misses a temporary file that exists.
  SystemFailure CreateTemporary();
  SystemFailure RenameOverTarget();
  [[noreturn]] void Fail(FileOp op, const SystemFailure& why);
  void Discard();

  SystemCalls& sys_;
  FileRole role_;
  std::vector<FileIdentity> kept_;
  TextWriter writer_;
  std::string resolved_;   // the name as given, resolved: reported on failure
  std::string target_;     // the file that is replaced, links followed
  std::string directory_;  // where the temporary file is made
  std::string base_;       // the target's last component
  File dir_;               // that directory, opened
  bool existed_ = false;
  FileStatus existing_{};
  std::size_t otherLinks_ = 0;
  const char* tornInPlace_ = nullptr;
  File temp_;  // the temporary file, open while it is written
  // Its name, made before the file is, so that no step after its making
  // allocates: a removal while unwinding from a failed allocation too.
  std::string temporaryName_;
  bool pending_ = false;  // the temporary file exists under its name
  // The bytes written so far, kept while they may still be the earlier
  // file's: no more of them than it holds.
  bool mayBeUnchanged_ = false;
  std::string written_;
};

}  // namespace quilltop
