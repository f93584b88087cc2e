#include "bulletin/earlier_run.h"

#include "bulletin/bulletin_format.h"
#include "bulletin/stages.h"
#include "system/dos_name.h"
#include "system/file_facts.h"

namespace quilltop {
namespace {

// Whether the regular file at `resolved` is other than the format's page of
// no member: a page that lists members, or one of another making.
bool ListsMembers(SystemCalls& sys, const std::string& resolved, const BulletinFormat& format, ListingMode mode) {
  if (resolved.empty() || HoldsNul(resolved)) return false;
  File file = OpenToLook(sys, resolved);
  if (!file.IsOpen()) return false;
  const PathFacts facts = LookAtOpen(sys, file);
  bool lists = false;
  if (facts.kind == PathKind::kRegular) {
    const std::string none = PageOfNoMember(format, mode);
    // One byte more than the page of no member tells a longer page.
    lists = facts.size != none.size() || ReadAt(sys, file, 0, none.size() + 1) != none;
  }
  sys.Close(file);
  return lists;
}

}  // namespace

EarlierRun LookAtEarlierRun(SystemCalls& sys, const RunConfig& config, const RunPlan& plan) {
  EarlierRun earlier;
  const std::optional<ListingMode> mode = ListingOf(config);
  if (!mode) return earlier;
  // One working file tells what the last run read: the first that is left
  // of a format this run collects for, weighed against what the log yields
  // that format. The others are not read.
  bool counted = false;
  for (const BulletinFormat* format : kBulletinFormats) {
    const std::size_t p = format->position;
    if (!plan.writing[p]) continue;
    EarlierPage& page = earlier[p].emplace();
    page.workingFile = SpellingOnDisk(sys, plan.WorkingFile(p).resolved);
    if (!counted) {
      page.members = WorkingFileMembers(sys, *format);
      counted = page.members.has_value();
    }
    if (plan.bulletins[p]) {
      page.page = SpellingOnDisk(sys, plan.bulletins[p]->resolved);
      page.listsMembers = ListsMembers(sys, plan.bulletins[p]->resolved, *format, *mode);
    }
  }
  return earlier;
}

}  // namespace quilltop
