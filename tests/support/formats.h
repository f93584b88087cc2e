// The four bulletin formats as the tests' tables index them, in the order
// of the bulletin layer's format table.
#pragma once

#include <array>

#include "bulletin/bulletin_format.h"

namespace quilltop::testing {
// A namespace of its own, so that a test may take the names in whole.
inline namespace formats {

enum Fmt { kAnsi, kAscii, kRip, kWildcat };
constexpr std::array<Fmt, 4> kAllFormats = {kAnsi, kAscii, kRip, kWildcat};

// The format table's entry for `f`: the run's order is the tables' order.
inline const BulletinFormat& TableFormat(Fmt f) { return *kBulletinFormats[f]; }

}  // namespace formats
}  // namespace quilltop::testing
