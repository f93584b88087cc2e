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

void RowTextAsRead(std::string_view line, std::string& out) { out.append(line); }

}  // namespace quilltop
