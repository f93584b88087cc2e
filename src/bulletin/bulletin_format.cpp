/*
 * Ties each ListingMode to its keyword in both directions, and holds small text helpers for
 * building pages.
 */
#include "bulletin/bulletin_format.h"

namespace quilltop {

std::string_view Keyword(ListingMode mode) {
  switch (mode) {
    case ListingMode::kDate: return "DATE";
    case ListingMode::kAmount: return "AMOUNT";
    case ListingMode::kBoth: return "BOTH";
  }
  return "";
}

std::optional<ListingMode> ParseListingMode(std::string_view listingMode) {
  for (ListingMode mode : kListingModes) {
    // Case counts: "both" in Quilltop.cfg matches only because ParseConfig has upper-cased it.
    if (listingMode == Keyword(mode)) return mode;
  }
  return std::nullopt;
}

void RowTextAsRead(std::string_view line, std::string& out) { out.append(line); }

std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// `count` must not be negative: the cast would turn -1 into an enormous length.
std::string Spaces(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

}  // namespace quilltop
