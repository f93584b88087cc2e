// What -v says of each bulletin a run wrote: its name as on disk, the
// members it lists, the newest, and whether its bytes changed
// ("quilltop: newmem.ans: 28 members, newest Wanda Novak 08/20/94, replaced").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bulletin/bulletin_format.h"
#include "memberlog/member_log.h"
#include "system/system_calls.h"

namespace quilltop {

// A member the page leaves empty: every field blank.
bool IsEmptyMember(const MemberRecord& member);

// A member as its row shows it: the name and the fields the listing shows,
// padded as the page pads them.
std::string Shown(const MemberRecord& member, ListingMode mode);

// What stands at a page's path, to tell whether the run changed it: its
// bytes where it is a regular file of no more than a mebibyte.
struct PageState {
  bool exists = false;
  std::optional<std::string> bytes;
};
PageState LookAtPage(SystemCalls& sys, const std::string& path);

// The line for a page at `resolved` (empty: the standard output) that lists
// `rows` (as ListPageRows gives them; none for a RIP page made from the
// Rip.dat an earlier run left) under `mode`, as it stood before the run and
// after it: created, replaced, unchanged, or written (the standard output,
// a device, a page too large to compare).
std::string PageSummary(const std::string& resolved, const std::optional<std::vector<std::vector<MemberRecord>>>& rows,
                        ListingMode mode, const PageState& earlier, const PageState& now);

}  // namespace quilltop
