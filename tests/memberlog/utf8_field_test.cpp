// Member log fields written in UTF-8, read as the code page 437 bytes that
// a DOS board would have written. Each case is one block read through the
// member log; the expected bytes are code page 437's own (é 0x82, ü 0x81,
// ñ 0xA4, ß 0xE1, µ 0xE6, no-break space 0xFF, æ 0x91).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memberlog/member_log.h"
#include "memberlog/utf8_field.h"
#include "support/member_block.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::TempDir;
using testing::WriteFile;

struct FieldCase {
  const char* what;
  std::string field;  // as the board wrote it
  std::string cp437;  // as the pages show it
};

const FieldCase kCases[] = {
    {"code page 437 has them", "José Müller", "Jos\x82 M\x81ller"},
    {"ñ Ñ ß µ, no-break space", "Nuñez Ñ Straße µ\u00A0x",
     "Nu\xA4"
     "ez \xA5 Stra\xE1"
     "e \xE6\xFFx"},
    {"base letters of their decompositions", "Ődön Żak Şen ő ż", "Od\x94n Zak Sen o z"},
    {"the first character of the full decomposition", "ǽ Ǻ", "\x91 A"},
    {"letters with a stroke or without a dot", "Łukasz Wałęsa Đ đ Ø ø Ħ ħ ı Ŀ ŀ", "Lukasz Walesa D d O o H h i L l"},
    {"a combining mark adds nothing", "Rene\u0301e", "Renee"},
    {"look-alikes are other characters", "β μ ∑", "? ? ?"},
    {"compatibility forms, other scripts, symbols, invisible characters", "ﬁ Иван €\u200B\uFEFF", "? ???? ???"},
    {"beyond the basic plane", "A\U0001F600B", "A?B"},
    {"plain ASCII keeps its bytes", "Ann Lee", "Ann Lee"},
    {"code page 437 keeps its bytes", "Jos\x82 M\x81ller", "Jos\x82 M\x81ller"},
    {"a cut sequence is no UTF-8", "Jos\xC3", "Jos\xC3"},
    {"an overlong form is no UTF-8",
     "A\xC0\xAF"
     "é",
     "A\xC0\xAF\xC3\xA9"},
    {"an overlong three-byte form is no UTF-8",
     "A\xE0\x9F\xBF"
     "é",
     "A\xE0\x9F\xBF\xC3\xA9"},
    {"a surrogate is no UTF-8", "A\xED\xA0\x80", "A\xED\xA0\x80"},
    {"beyond U+10FFFF is no UTF-8", "A\xF4\x90\x80\x80", "A\xF4\x90\x80\x80"},
};

MemberRecord ReadOne(const TempDir& dir, const std::string& log, LogEncoding encoding) {
  WriteFile(dir / "members.log", log);
  MemberLog memberLog(RealSystemCalls());
  memberLog.ReadFieldsAs(encoding);
  EXPECT_FALSE(memberLog.Open(dir / "members.log"));  // no failure
  MemberRecord record;
  memberLog.ReadMemberRecord(record);
  memberLog.Close();
  return record;
}

// Each field is read by what it holds: the name, the date and the amount,
// each on its own, after its label's bytes are cut.
TEST(Utf8Fields, AreReadAsTheirCodePage437Bytes) {
  TempDir dir;
  for (const FieldCase& c : kCases) {
    const MemberRecord record = ReadOne(dir,
                                        testing::MemberBlock({.date = c.field, .name = c.field, .amount = c.field}),
                                        LogEncoding::kUtf8WhereValid);
    EXPECT_EQ(record.name, c.cp437) << c.what;
    EXPECT_EQ(record.date, c.cp437) << c.what;
    EXPECT_EQ(record.amount, c.cp437) << c.what;
  }
}

// One field in UTF-8 leaves the block's other fields as they are.
TEST(Utf8Fields, OneFieldDoesNotDecideForTheOthers) {
  TempDir dir;
  const MemberRecord record = ReadOne(dir,
                                      testing::MemberBlock({.date = "25.12.94", .name = "José", .amount = "25 \x9C"}),
                                      LogEncoding::kUtf8WhereValid);
  EXPECT_EQ(record.name, "Jos\x82");
  EXPECT_EQ(record.date, "25.12.94");
  EXPECT_EQ(record.amount, "25 \x9C");  // £ in code page 437
}

// --log-encoding=cp437: every field keeps its bytes.
TEST(Utf8Fields, Cp437EncodingKeepsEveryByte) {
  TempDir dir;
  for (const FieldCase& c : kCases) {
    const MemberRecord record = ReadOne(dir, testing::MemberBlock({.date = "d", .name = c.field, .amount = "a"}),
                                        LogEncoding::kCp437);
    EXPECT_EQ(record.name, c.field) << c.what;
  }
}

}  // namespace
}  // namespace quilltop
