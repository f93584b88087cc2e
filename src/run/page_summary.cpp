/*
 * Builds the line that -v prints for a page by comparing the page before and after the run.
 * LookAtPage takes a snapshot, so it has to be called once before the page is written and once
 * after. PageSummary then joins both snapshots with a count of the listed members. Where a
 * snapshot lacks bytes the two cannot be compared, and the line falls back to a neutral word
 * unless the page is new.
 */
#include "run/page_summary.h"

#include "run/check.h"
#include "system/dos_name.h"
#include "system/file_facts.h"

namespace quilltop {
namespace {

constexpr std::size_t kMostCompared = 1 << 20;

std::string Trimmed(const std::string& field) {
  std::size_t end = field.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : field.substr(0, end + 1);
}

}  // namespace

bool IsEmptyMember(const MemberRecord& member) {
  auto blank = [](const std::string& field) { return field.find_first_not_of(' ') == std::string::npos; };
  return blank(member.name) && blank(member.date) && blank(member.amount);
}

std::string Shown(const MemberRecord& member, ListingMode mode) {
  switch (mode) {
    case ListingMode::kDate: return member.name + "  " + member.date;
    case ListingMode::kAmount: return member.name + "  " + member.amount;
    case ListingMode::kBoth: return member.name + "  " + member.amount + "  " + member.date;
  }
  return member.name;
}

PageState LookAtPage(SystemCalls& sys, const std::string& path) {
  PageState state;
  if (path.empty() || HoldsNul(path)) return state;
  File page = OpenToLook(sys, path);
  if (!page.IsOpen()) return state;
  state.exists = true;
  const PathFacts facts = LookAtOpen(sys, page);
  if (facts.kind == PathKind::kRegular && facts.size <= kMostCompared) {
    // One byte more than its size tells a file that grew meanwhile.
    std::string read(static_cast<std::size_t>(facts.size) + 1, '\0');
    std::size_t got = 0;
    // Bytes are kept only while got stays under the buffer's size: a 100-byte page gets a 101-byte
    // buffer, so a got of 100 is kept, while 101 means the file grew and leaves bytes unset.
    if (!ReadFully(sys, page, read.data(), read.size(), got) && got < read.size()) {
      read.resize(got);
      state.bytes = std::move(read);
    }
  }
  sys.Close(page);
  return state;
}

std::string PageSummary(const std::string& resolved, const std::optional<std::vector<std::vector<MemberRecord>>>& rows,
                        ListingMode mode, const PageState& earlier, const PageState& now) {
  std::string line = (resolved.empty() ? std::string("standard output") : resolved) + ": ";
  if (!rows) {
    line += "from the Rip.dat an earlier run left";
  } else {
    std::size_t members = 0;
    const MemberRecord* newest = nullptr;
    for (const std::vector<MemberRecord>& row : *rows) {
      // Each row's members oldest first, the newest row first.
      for (auto it = row.rbegin(); it != row.rend(); ++it) {
        if (IsEmptyMember(*it)) continue;
        ++members;
        // The walk meets the newest member first: rows {C, D}, {A, B} are visited as D, C, B, A,
        // so the first one that is not blank is kept.
        if (newest == nullptr) newest = &*it;
      }
    }
    line += std::to_string(members) + (members == 1 ? " member" : " members");
    if (newest != nullptr) {
      // The fields are code page 437, as on the page: said in the locale's
      // characters, as --check says them.
      std::string newestWords = Trimmed(newest->name);
      if (mode != ListingMode::kDate) newestWords += " " + Trimmed(newest->amount);
      if (mode != ListingMode::kAmount) newestWords += " " + Trimmed(newest->date);
      line += ", newest " + InLocaleCharacters(newestWords);
    }
  }
  if (!earlier.exists && now.exists) return line + ", created";
  // Also reached for an empty path, where LookAtPage gives two default states, and for a page that
  // is gone afterwards.
  if (!earlier.bytes || !now.bytes) return line + ", written";
  return line + (*earlier.bytes == *now.bytes ? ", unchanged" : ", replaced");
}

}  // namespace quilltop
