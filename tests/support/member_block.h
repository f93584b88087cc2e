// One member's block of a member log, as a board appends it: 13 lines, each
// ended by CR LF, every line a label and its value. The date (line 2) and the
// name (line 3) stand after labels of 13 characters, the amount (line 11)
// after one of 15; the other lines, which the bulletins never show, have
// labels of 13 too and values a board might write. The tests and the
// benchmark's log generator make every member log with it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quilltop::testing {

struct MemberEntry {
  std::string number = "0001";
  std::string date;
  std::string name;
  std::string address = "1 Main St";
  std::string city = "Fresno";
  std::string stateZip = "CA 93721";
  std::string phone = "555-1234";
  std::string handle = "Quill";
  std::string method = "Cash";
  std::string level = "Supporter";
  std::string amount;
  std::string notes = "none";
};

// The 13 lines' labels and values, in order.
inline std::array<std::pair<std::string_view, const std::string*>, 13> MemberBlockFields(const MemberEntry& m) {
  static const std::string kRule(40, '-');
  return {{{"Member #:    ", &m.number},
           {"Date:        ", &m.date},
           {"Name:        ", &m.name},
           {"Address:     ", &m.address},
           {"City:        ", &m.city},
           {"State/Zip:   ", &m.stateZip},
           {"Phone:       ", &m.phone},
           {"Handle:      ", &m.handle},
           {"Method:      ", &m.method},
           {"Level:       ", &m.level},
           {"Amount Given:  ", &m.amount},
           {"Notes:       ", &m.notes},
           {"", &kRule}}};
}

// The 13 lines without their line ends.
inline std::vector<std::string> MemberBlockLines(const MemberEntry& m) {
  std::vector<std::string> lines;
  for (const auto& [label, value] : MemberBlockFields(m)) lines.push_back(std::string(label) + *value);
  return lines;
}

// Appends the block, each line ended by CR LF.
inline void AppendMemberBlock(std::string& out, const MemberEntry& m) {
  for (const auto& [label, value] : MemberBlockFields(m)) {
    out += label;
    out += *value;
    out += "\r\n";
  }
}

inline std::string MemberBlock(const MemberEntry& m) {
  std::string block;
  AppendMemberBlock(block, m);
  return block;
}

// A log of members 1 to `count`, oldest first: "Member 01" joined on
// 01/01/93 with $01, and so on (two digits up to 99).
inline std::string NumberedMembers(int count) {
  std::string log;
  for (int i = 1; i <= count; ++i) {
    std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    AppendMemberBlock(log, {.date = "01/" + n + "/93", .name = "Member " + n, .amount = "$" + n});
  }
  return log;
}

}  // namespace quilltop::testing
