// Placeholder: the ANSI page data is being written.
#include <string>

#include "bulletin/bulletin_format.h"

namespace quilltop {
namespace {

void WorkingLine(ListingMode, const MemberRecord&, const MemberRecord*, std::string&) {}
std::string Head(ListingMode) { return {}; }
std::string RowPrefix(ListingMode, int) { return {}; }
std::string Foot(ListingMode) { return {}; }

}  // namespace

const BulletinFormat kAnsiFormat = {
    .name = "ANSI",
    .workingFile = "Ans.dat",
    .flag = &RunConfig::ansiFlag,
    .path = &RunConfig::ansiPath,
    .progressRow = 6,
    .endTest = EndTest::kBlankSkipping,
    .membersPerLine = {2,2,1},
    .nameWidth = 19,
    .amountWidth = 7,
    .renderTestsMode = true,
    .rowCount = 14,
    .workingLine = WorkingLine,
    .head = Head,
    .rowPrefix = RowPrefix,
    .rowText = RowTextAsRead,
    .rowSuffix = "",
    .foot = Foot,
};

}  // namespace quilltop
