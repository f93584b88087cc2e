// The member log reader with either end test on arbitrary bytes, step by
// step against the plain reference of its rules. Every collect loop must
// reach the end of the log: each step consumes at least one byte, so a log
// of n bytes ends after at most n steps. Fields keep at most 242 (name,
// date) or 240 (amount) bytes.
//
// Input: one byte of choices (bit 0: the plain end test, else the
// blank-skipping one; bit 1: two records per step), one byte for the read
// size limit (0: none), then the log.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "memberlog/member_log.h"
#include "memory_file_system.h"
#include "reference_text_reader.h"

namespace {

using quilltop::MemberRecord;
using quilltop::fuzz::ReferenceTextReader;

// The line without its first `label` characters; a field that reads as
// UTF-8 in code page 437 (the converter is the reader's own: this target
// holds the cutting of lines against the rules).
std::string AfterLabel(const std::string& line, std::size_t label) {
  std::string field = line.size() <= label ? std::string() : line.substr(label);
  if (quilltop::ReadsAsUtf8(field)) quilltop::Utf8FieldToCp437(field);
  return field;
}

MemberRecord ReferenceRecord(ReferenceTextReader& reference) {
  MemberRecord record;
  for (int lineNo = 1; lineNo <= 13; ++lineNo) {
    std::string line = reference.ReadLine(255);
    if (lineNo == 2) record.date = AfterLabel(line, 13);
    if (lineNo == 3) record.name = AfterLabel(line, 13);
    if (lineNo == 11) record.amount = AfterLabel(line, 15);
  }
  return record;
}

void CheckRecord(const MemberRecord& record, const MemberRecord& expected) {
  FUZZ_CHECK(record.name.size() <= 242, "a name keeps at most 242 bytes");
  FUZZ_CHECK(record.date.size() <= 242, "a date keeps at most 242 bytes");
  FUZZ_CHECK(record.amount.size() <= 240, "an amount keeps at most 240 bytes");
  FUZZ_CHECK(record.name == expected.name, "name as the rules cut it");
  FUZZ_CHECK(record.date == expected.date, "date as the rules cut it");
  FUZZ_CHECK(record.amount == expected.amount, "amount as the rules cut it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool plain = (data[0] & 1) != 0;
  const bool pairs = (data[0] & 2) != 0;
  const std::size_t readLimit = quilltop::fuzz::ReadLimit(data[1]);
  const std::string_view log(reinterpret_cast<const char*>(data + 2), size - 2);

  quilltop::fuzz::MemoryFileSystem fs(log, readLimit);
  quilltop::MemberLog memberLog(fs);
  FUZZ_CHECK(!memberLog.Open(quilltop::fuzz::kInputName), "the input opens");
  ReferenceTextReader reference(log, /*boardText=*/true);
  const quilltop::EndTest test = plain ? quilltop::EndTest::kPlain : quilltop::EndTest::kBlankSkipping;

  MemberRecord record;
  for (std::size_t steps = 0;; ++steps) {
    if (!plain) reference.SkipBlanks();
    const bool atEnd = memberLog.AtEnd(test);
    FUZZ_CHECK(atEnd == reference.AtEnd(), "the end test answers as the rules say");
    if (atEnd) break;
    FUZZ_CHECK(steps < log.size(), "every step consumes at least one byte");
    for (int n = 0; n < (pairs ? 2 : 1); ++n) {
      memberLog.ReadMemberRecord(record);
      CheckRecord(record, ReferenceRecord(reference));
    }
  }
  memberLog.Close();
  return 0;
}
