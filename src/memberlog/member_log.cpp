#include "memberlog/member_log.h"

namespace quilltop {
namespace {

constexpr std::size_t kLineChars = 255;

// The line without its first `label` characters.
void TakeAfterLabel(const std::string& line, std::size_t label, std::string& field) {
  if (line.size() <= label) {
    field.clear();
  } else {
    field.assign(line, label, std::string::npos);
  }
}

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
  for (int lineNo = 1; lineNo <= 13; ++lineNo) {
    reader_.ReadLine(line_, kLineChars);
    switch (lineNo) {
      case 2: TakeAfterLabel(line_, 13, record.date); break;
      case 3: TakeAfterLabel(line_, 13, record.name); break;
      case 11: TakeAfterLabel(line_, 15, record.amount); break;
      default: break;
    }
  }
}

}  // namespace quilltop
