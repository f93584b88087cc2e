// The blocks of a made-up member log, one per call, for the benchmark.
//
// Each block has the 13 lines of a board's log (support/member_block.h, as
// the tests make them). Names run from short to
// long (an initial, a double surname now and then), dates move forward a few
// days at a time across the decades, amounts go from $1.00 to a few hundred.
// A fixed seed makes every log of the same length the same bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "support/member_block.h"

namespace quilltop::bench {

// Builds a member log one block at a time from a running date, a member count and a single
// pseudo-random state. A call to NextBlock moves the count and date on, fills the reused entry_
// from draws on the word tables and number ranges, then has AppendMemberBlock lay it out as text.
// All draws share state_, so adding, dropping or reordering one changes the blocks that follow. A
// new object starts the sequence over, so one log has to come from one object, as WriteLog and
// quilltop_bench_log do.
class MemberLogText {
 public:
  // Replaces `block` with the next member's 13 lines.
  void NextBlock(std::string& block) {
    ++number_;
    AdvanceDate();
    char buf[64];
    // Padded to four digits but not cut to them: member 7 gives 0007, member 12345 gives 12345.
    std::snprintf(buf, sizeof buf, "%04llu", static_cast<unsigned long long>(number_));
    entry_.number = buf;
    // The century is dropped, so 1993 and 2093 both print as 93 and the printed years repeat in a
    // long log.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", month_, day_, year_ % 100);
    entry_.date = buf;
    // AppendName only adds to the string, and entry_ still holds the previous member's name.
    entry_.name.clear();
    AppendName(entry_.name);
    std::snprintf(buf, sizeof buf, "%u %s", 100 + Next(9900), Pick(kStreets));
    entry_.address = buf;
    entry_.city = Pick(kCities);
    // The sum runs from 10000 to 99998, so the zip has five digits without a leading zero.
    std::snprintf(buf, sizeof buf, "%s %05u", Pick(kStates), 10000 + Next(89999));
    entry_.stateZip = buf;
    std::snprintf(buf, sizeof buf, "(555) %03u-%04u", 100 + Next(900), Next(10000));
    entry_.phone = buf;
    std::snprintf(buf, sizeof buf, "%.4s%02u", Pick(kHandles), Next(100));
    entry_.handle = buf;
    entry_.method = Pick(kMethods);
    entry_.level = Pick(kLevels);
    AppendAmount(buf, sizeof buf);
    entry_.amount = buf;
    entry_.notes = Pick(kNotes);
    // Emptied first so that a caller can pass the same string for every member without blocks
    // piling up.
    block.clear();
    testing::AppendMemberBlock(block, entry_);
  }

 private:
  // A reference to the whole array keeps its length in the type, so Pick can deduce N from the
  // table it is given.
  template <std::size_t N>
  using Words = const char* const (&)[N];

  static constexpr const char* kFirst[] = {"Al",         "Bo",          "Ann",   "Bob",     "Sam",        "Vic",
                                           "Olga",       "Doug",        "Alma",  "Rosa",    "Zack",       "Edna",
                                           "Tina",       "Carla",       "Wanda", "Yolanda", "Maximilian", "Bartholomew",
                                           "Genevieve",  "Christopher", "Jo",    "Lee",     "Margarethe", "Thaddeus",
                                           "Persephone", "Ike",         "Ulrich"};
  static constexpr const char* kLast[] = {"Hart",
                                          "Smith",
                                          "Kowalski",
                                          "Jensen",
                                          "Patel",
                                          "Young",
                                          "Lee",
                                          "Nguyen",
                                          "Moreau",
                                          "Garcia",
                                          "Tanaka",
                                          "Kim",
                                          "Novak",
                                          "O'Brien",
                                          "Van der Berg",
                                          "Papadopoulos",
                                          "Featherstonehaugh",
                                          "Ng",
                                          "Abernathy-Wolfe",
                                          "Szczepanski",
                                          "MacGillivray",
                                          "Li",
                                          "Rodriguez",
                                          "Oyelaran-Okafor"};
  static constexpr const char* kStreets[] = {"Pine St",  "Elm St",      "Cherry St",      "Oak Ave",
                                             "Maple Dr", "Old Mill Rd", "County Road 12", "Lakeview Terrace"};
  static constexpr const char* kCities[] = {"Fresno", "Bluefield",   "Duluth",        "Tulsa",
                                            "Albany", "Walla Walla", "Bowling Green", "Truth or Consequences"};
  static constexpr const char* kStates[] = {"CA", "WV", "MN", "OK", "NY", "WA", "KY", "NM"};
  static constexpr const char* kHandles[] = {"OLGA", "DOUG", "ALMA", "BOBK", "ROSA", "ZACK", "WOLF", "BYTE"};
  static constexpr const char* kMethods[] = {"Cash", "Money Order", "Credit Card", "Check"};
  static constexpr const char* kLevels[] = {"Supporter", "Patron", "Benefactor"};
  static constexpr const char* kNotes[] = {"First donation",          "Renewal",
                                           "Wants more file areas",   "Thanks for the great board!",
                                           "Sysop of a sister board", "Runs the echo mail hub",
                                           "Loves the door games",    ""};

  // A small linear congruential generator: the same sequence everywhere.
  std::uint32_t Next(std::uint32_t bound) {
    // Unsigned arithmetic wraps at 64 bits, which serves as the generator's modulus.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat after short periods, so the top 31 are used. The
    // result lies in 0 to bound - 1; bound must not be 0.
    return static_cast<std::uint32_t>((state_ >> 33) % bound);
  }

  template <std::size_t N>
  const char* Pick(Words<N> words) {
    // The bound follows the table's length, so lengthening a table also changes which words the
    // same draws select.
    return words[Next(static_cast<std::uint32_t>(N))];
  }

  void AppendName(std::string& block) {
    block += Pick(kFirst);
    // One draw in four adds an initial, as in "Al Q. Hart".
    if (Next(4) == 0) {
      block += ' ';
      block += static_cast<char>('A' + Next(26));
      block += '.';
    }
    block += ' ';
    block += Pick(kLast);
    if (Next(16) == 0) {
      block += '-';
      block += Pick(kLast);
    }
  }

  void AppendAmount(char* buf, std::size_t size) {
    static constexpr unsigned kCommon[] = {5, 10, 15, 20, 25, 30, 50, 100};
    // About a third of the amounts are any whole dollar from 1 to 500; the rest come from the
    // common ones.
    unsigned dollars = Next(3) == 0 ? 1 + Next(500) : kCommon[Next(8)];
    unsigned cents = Next(5) == 0 ? Next(100) : 0;
    std::snprintf(buf, size, "$%u.%02u", dollars, cents);
  }

  // A few members a week: zero to three days between two of them.
  void AdvanceDate() {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    day_ += static_cast<int>(Next(4));
    // Carries surplus days into later months: 27 February 1993 plus 3 is day 30, past 28, so it
    // becomes 2 March.
    while (true) {
      bool leap = year_ % 4 == 0 && (year_ % 100 != 0 || year_ % 400 == 0);
      int length = kDays[month_ - 1] + (month_ == 2 && leap ? 1 : 0);
      if (day_ <= length) break;
      day_ -= length;
      // month_ stays within 1 to 12, which the kDays index relies on.
      if (++month_ > 12) {
        month_ = 1;
        ++year_;
      }
    }
  }

  testing::MemberEntry entry_;
  std::uint64_t state_ = 0x5157494c4c544f50ULL;
  // Raised before it is printed, so the first member is 0001.
  std::uint64_t number_ = 0;
  int year_ = 1993;
  int month_ = 2;
  int day_ = 19;
};

}  // namespace quilltop::bench
