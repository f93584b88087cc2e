// Placeholder: the RIP page data is being written.
#include <string>

#include "bulletin/bulletin_format.h"

namespace quilltop {
namespace {

void WorkingLine(ListingMode, const MemberRecord&, const MemberRecord*, std::string&) {}
std::string Head(ListingMode) { return {}; }
std::string RowPrefix(ListingMode, int) { return {}; }
std::string Foot(ListingMode) { return {}; }

}  // namespace

const BulletinFormat kRipFormat = {
    .name = "RIP",
    .workingFile = "Rip.dat",
    .flag = &RunConfig::ripFlag,
    .path = &RunConfig::ripPath,
    .progressRow = 8,
    .endTest = EndTest::kBlankSkipping,
    .membersPerLine = {1,1,1},
    .nameWidth = 17,
    .amountWidth = 8,
    .renderTestsMode = false,
    .rowCount = 15,
    .workingLine = WorkingLine,
    .head = Head,
    .rowPrefix = RowPrefix,
    .rowText = RowTextAsRead,
    .rowSuffix = "",
    .foot = Foot,
};

}  // namespace quilltop
