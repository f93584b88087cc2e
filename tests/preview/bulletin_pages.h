// Bulletin pages for the preview tests, made of the literal lines that
// quilltop writes: the RIP scene, and the heads of the ANSI and Wildcat pages.
#pragma once

#include <string>
#include <vector>

namespace quilltop::preview::testing {

// The 16 grid cells of the RIP scene, x0, y0, x1, y1 inclusive.
struct CellRect {
  int x0, y0, x1, y1;
};
extern const CellRect kGridCells[16];

// The 105-line RIP scene with the member labels of cells 1 to 15 as they
// stand in the file (escapes included); missing labels are empty.
std::string RipScene(const std::vector<std::string>& labels);

// The ANSI page of ListingMode DATE: head, the rows given, banner and reset.
std::string AnsiPage(const std::vector<std::string>& rows);

// The Wildcat page of ListingMode DATE with the rows given.
std::string WildcatPage(const std::vector<std::string>& rows);

}  // namespace quilltop::preview::testing
