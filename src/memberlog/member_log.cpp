#include "memberlog/member_log.h"

#include <algorithm>

namespace quilltop {
namespace {

constexpr std::size_t kLineChars = 255;

// The field is the line without its first `label` characters.
void DropLabel(std::string& field, std::size_t label) { field.erase(0, std::min(label, field.size())); }

}  // namespace

bool MemberLog::AtEndSkippingBlanks() {
  while (true) {
    int next = reader_.Peek();
    if (next < 0 || next == kCtrlZ) return true;
    if (next > 32) return false;
    reader_.Skip();
  }
}

void MemberLog::ReadMemberRecord(MemberRecord& record) {
  // Lines 2, 3 and 11 are read straight into their fields; the others are
  // only passed over.
  reader_.SkipLines(1);
  reader_.ReadLine(record.date, kLineChars);
  DropLabel(record.date, 13);
  reader_.ReadLine(record.name, kLineChars);
  DropLabel(record.name, 13);
  reader_.SkipLines(7);  // lines 4 to 10
  reader_.ReadLine(record.amount, kLineChars);
  DropLabel(record.amount, 15);
  reader_.SkipLines(2);  // lines 12 and 13
}

}  // namespace quilltop
