#include "memberlog/member_log.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quilltop {
namespace {

constexpr std::size_t kLineChars = 255;

// The field is the line without its first `label` characters.
void DropLabel(std::string& field, std::size_t label) { field.erase(0, std::min(label, field.size())); }

// The same from a whole line, of which a value keeps its first 255
// characters.
void TakeAfterLabel(std::string_view line, std::size_t label, std::string& field) {
  const std::size_t size = std::min(line.size(), kLineChars);
  if (size <= label) {
    field.clear();
    return;
  }
  // Sized, then filled: the field keeps its room from block to block, and
  // this costs less than a general assign, which must allow for overlap.
  field.resize(size - label);
  std::memcpy(field.data(), line.data() + label, size - label);
}

}  // namespace

// Out of the way of the reading of whole blocks: only the first reading of a
// run's log has an observer, and few blocks are read line by line.
void MemberLog::ShowBlock(std::string_view dateLine, std::string_view nameLine, std::string_view amountLine,
                          const MemberRecord& record) {
  observer_->OnBlock(dateLine.substr(0, 13), nameLine.substr(0, 13), amountLine.substr(0, 15), record);
}

bool MemberLog::AtEndSkippingBlanks() {
  while (true) {
    int next = reader_.Peek();
    if (next < 0 || next == kCtrlZ) return true;
    if (next > 32) return false;
    reader_.Skip();
  }
}

void MemberLog::ReadMemberRecord(MemberRecord& record) {
  // Nearly every block stands whole in the reader's buffer: its lines are
  // found there in one go. Otherwise lines 2, 3 and 11 are read straight
  // into their fields and the others only passed over.
  std::string_view lines[13];
  constexpr std::uint64_t kFieldLines = 1 << 1 | 1 << 2 | 1 << 10;  // lines 2, 3 and 11
  if (reader_.TakeWholeLines(13, lines, kFieldLines)) {
    TakeAfterLabel(lines[1], 13, record.date);
    TakeAfterLabel(lines[2], 13, record.name);
    TakeAfterLabel(lines[10], 15, record.amount);
    if (observer_ != nullptr) ShowBlock(lines[1], lines[2], lines[10], record);
  } else {
    ReadLineByLine(record);
  }
  if (encoding_ == LogEncoding::kUtf8WhereValid) {
    // A board that writes UTF-8 and one that wrote code page 437 may share
    // a log: each field is read by what it holds.
    for (std::string* field : {&record.name, &record.date, &record.amount}) {
      if (ReadsAsUtf8(*field)) Utf8FieldToCp437(*field);
    }
  }
}

void MemberLog::ReadLineByLine(MemberRecord& record) {
  std::string labels[3];
  auto keepLabel = [this](std::string& label, const std::string& line, std::size_t width) {
    if (observer_ != nullptr) label.assign(line, 0, width);
  };
  reader_.SkipLines(1);
  reader_.ReadLine(record.date, kLineChars);
  keepLabel(labels[0], record.date, 13);
  DropLabel(record.date, 13);
  reader_.ReadLine(record.name, kLineChars);
  keepLabel(labels[1], record.name, 13);
  DropLabel(record.name, 13);
  reader_.SkipLines(7);  // lines 4 to 10
  reader_.ReadLine(record.amount, kLineChars);
  keepLabel(labels[2], record.amount, 15);
  DropLabel(record.amount, 15);
  reader_.SkipLines(2);  // lines 12 and 13
  if (observer_ != nullptr) observer_->OnBlock(labels[0], labels[1], labels[2], record);
}

}  // namespace quilltop
