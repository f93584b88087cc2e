/*
 * Checks how ParseConfig splits the bytes of a configuration file into ten strings. Cases() pairs
 * file contents with the values expected from them, and Utf16() builds the contents that are not
 * one byte per character. The test writes each case to a temporary directory, parses it through a
 * TextReader at several buffer sizes, and flattens the resulting RunConfig with Values() so that
 * one vector comparison covers every field.
 */
#include "bulletin/run_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_file.h"
#include "support/program_run.h"
#include "system/system_calls.h"

namespace quilltop {
namespace {

using testing::TempDir;
using testing::WriteFile;

// The ten values in file order.
std::vector<std::string> Values(const RunConfig& c) {
  // Each bulletin gives its flag before its path, as the lines stand in the file. A match with ten
  // expected strings needs four bulletins: 1 + 4 * 2 + 1.
  std::vector<std::string> values{c.logPath};
  for (const BulletinLines& lines : c.bulletins) values.insert(values.end(), {lines.flag, lines.path});
  values.push_back(c.listingMode);
  return values;
}

// `text` as UTF-16 after its byte-order mark, as Notepad's "Unicode" (FF FE,
// little-endian) or its "Unicode big endian" (FE FF) writes it.
enum class ByteOrder { kLittle, kBig };
// Works on code units, not characters: a surrogate pair goes out as two units, and a lone
// surrogate is written unchanged, which lets a case end in half a pair.
std::string Utf16(std::u16string_view text, ByteOrder order = ByteOrder::kLittle) {
  std::string bytes;
  // The mark goes through the same byte split as the text, so U+FEFF comes out as FF FE or FE FF
  // to suit the order.
  for (char16_t unit : std::u16string(1, u'\uFEFF') + std::u16string(text)) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    // For U+011A the high byte is 01 and the low byte 1A, so little-endian gives 1A 01: a byte 26
    // that is not a Ctrl-Z character.
    bytes += order == ByteOrder::kLittle ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

struct ConfigCase {
  const char* name;
  // May hold zero bytes, as UTF-16 text does, so its length must come from the string and not from
  // a terminator.
  std::string file;
  std::vector<std::string> values;  // the ten values in file order
};

std::vector<ConfigCase> Cases() {
  // The change of letter shows which end is cut: the first 255 are 200 p and 55 q, while the last
  // 255 would be 155 p and 100 q.
  const std::string long300 = std::string(200, 'p') + std::string(100, 'q');
  // The longest path that must come through whole.
  const std::string exactly255(255, 'e');
  // Shared by the cases that differ only in encoding, mark or line ends, so they must all parse
  // alike.
  const std::vector<std::string> written = {"MEMBERS.LOG", "Y", "NEWMEM.ANS", "N", "", "N", "", "N", "", "DATE"};
  // Position decides whether a line is a flag or a path, so one extra line end shifts all that
  // follows. In "ans\r\n\nY\r\nasc" the lone LF is an empty fourth line; Y then lands fifth, as a
  // path, and asc sixth, as a flag cut to A.
  return {
      {"a full file, lower case upper-cased",
       "c:/bbs/members.log\r\nYes\r\nnewmem.ans\r\nno\r\nnewmem.asc\r\ny\r\nnewmem.rip\r\nN\r\nnewmem.bbs\r\ndate\r\n",
       {"C:/BBS/MEMBERS.LOG", "Y", "NEWMEM.ANS", "N", "NEWMEM.ASC", "Y", "NEWMEM.RIP", "N", "NEWMEM.BBS", "DATE"}},
      {"a path longer than 255 keeps its first 255, the rest of the line is skipped",
       long300 + "\r\nY\r\n" + exactly255 + "\r\n\r\n\r\n\r\n\r\n\r\n\r\nBOTH\r\n",
       {std::string(200, 'P') + std::string(55, 'Q'), "Y", std::string(255, 'E'), "", "", "", "", "", "", "BOTH"}},
      {"a flag keeps its first character, the rest of its line is skipped; a blank one is empty",
       "log\r\nyes please\r\nans\r\n Y\r\nasc\r\nnY\r\nrip\r\n\r\nwc\r\nAMOUNT\r\n",
       {"LOG", "Y", "ANS", "", "ASC", "N", "RIP", "", "WC", "AMOUNT"}},
      {"only a to z are upper-cased; trailing spaces and tabs go, leading ones stay",
       "  sp\tace \t \r\n\x81\r\n@`az{\x81\xA4\xE1\r\ny\r\n\t \r\nY\r\nrip.txt\t\r\nY\r\n\r\nDATE \r\n",
       {"  SP\tACE", "\x81", "@`AZ{\x81\xA4\xE1", "Y", "", "Y", "RIP.TXT", "Y", "", "DATE"}},
      {"the blanks that the cut at 255 leaves at the end go too",
       std::string(250, 'p') + std::string(10, ' ') + "x\r\nY\r\n",
       {std::string(250, 'P'), "Y", "", "", "", "", "", "", "", ""}},
      {"a byte-order mark at the start is skipped, as Notepad writes it",
       "\xEF\xBB\xBFmembers.log\r\nY\r\nnewmem.ans\r\nN\r\n\r\nN\r\n\r\nN\r\n\r\ndate\r\n", written},
      {"a byte-order mark before LF line ends", "\xEF\xBB\xBFmembers.log\nY\nnewmem.ans\nN\n\nN\n\nN\n\ndate\n",
       written},
      {"a byte-order mark elsewhere is part of its value",
       "log\r\n\xEF\xBB\xBFY\r\n",
       {"LOG", "\xEF", "", "", "", "", "", "", "", ""}},
      {"a CR alone ends a line, so does a lone LF; an LF after a CR belongs to its line end",
       "log\rY\rans\r\n\nY\r\nasc\r\r\r\r\r\r\n",
       {"LOG", "Y", "ANS", "", "Y", "A", "", "", "", ""}},
      {"LF-only line ends give the values of the CR LF file", "members.log\nY\nnewmem.ans\nN\n\nN\n\nN\n\ndate\n",
       written},
      {"CR LF and LF line ends mixed", "members.log\r\nY\nnewmem.ans\r\nN\n\r\nN\r\n\nN\n\r\ndate", written},
      {"Ctrl-Z ends the file inside a value",
       "members.log\r\nY\r\nnew\x1amem.ans\r\nY\r\nnewmem.asc\r\n",
       {"MEMBERS.LOG", "Y", "NEW", "", "", "", "", "", "", ""}},
      {"Ctrl-Z in the skipped rest of a line ends the file too",
       "log\r\nY\x1a"
       "es\r\nans\r\n",
       {"LOG", "Y", "", "", "", "", "", "", "", ""}},
      {"missing lines are empty", "log\r\nY\r\nans", {"LOG", "Y", "ANS", "", "", "", "", "", "", ""}},
      {"an empty file", "", {"", "", "", "", "", "", "", "", "", ""}},
      {"UTF-16 as Notepad's Unicode writes it gives the values of the code page 437 file",
       Utf16(u"members.log\r\nY\r\nnewmem.ans\r\nN\r\n\r\nN\r\n\r\nN\r\n\r\ndate\r\n"), written},
      {"big-endian UTF-16 too",
       Utf16(u"members.log\r\nY\r\nnewmem.ans\r\nN\r\n\r\nN\r\n\r\nN\r\n\r\ndate\r\n", ByteOrder::kBig), written},
      {"UTF-16 characters in code page 437 as the member log's UTF-8 fields: its own byte, the base letter, a "
       "combining mark left out, \"?\" for the rest and for a last odd byte",
       Utf16(u"m\u00fcller.log\r\nY\r\n\u0141o\u0301dz.ans\r\ny\r\n\U0001F600\r\nY\r\n\xD800") + "\x41",
       {"M\x81LLER.LOG", "Y", "LODZ.ANS", "Y", "?", "Y", "??", "", "", ""}},
      {"in UTF-16 the character U+001A ends the file, a byte 26 within a character does not",
       Utf16(u"\u011a.log\r\nY\r\nans\u001a\r\nY\r\n"),
       {"E.LOG", "Y", "ANS", "", "", "", "", "", "", ""}},
      {"a UTF-16 mark after a UTF-8 one is two code page 437 characters",
       "\xEF\xBB\xBF\xFE\xFFlog\r\nY\r\n",
       {"\xFE\xFFLOG", "Y", "", "", "", "", "", "", "", ""}},
      {"a first byte FF or FE without the rest of a mark is a code page 437 character",
       "\xFFlog\r\nY\nans\x1a\r\nY\r\n",
       {"\xFFLOG", "Y", "ANS", "", "", "", "", "", "", ""}},
      {"lines after the tenth are never read",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\nboth\r\neleven\r\n",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "BOTH"}},
  };
}

TEST(ParseConfigTest, ReadsTheTenValuesByTheFileRules) {
  TempDir dir;
  for (const ConfigCase& c : Cases()) {
    WriteFile(dir / "Quilltop.cfg", c.file);
    // Small buffers put every line end and value boundary across a refill.
    for (std::size_t bufferSize : {1, 2, 7, 4096}) {
      // A new reader for each size, so nothing carries over from the round before. The expected
      // values stay the same, since the buffer size must not affect the result.
      TextReader reader(RealSystemCalls(), FileRole::kConfig, bufferSize);
      reader.ReadAsBoardText();                                   // as Quilltop.cfg is read
      // A failed open ends the whole test here, whereas a mismatch below is reported and the other
      // sizes and cases still run.
      ASSERT_FALSE(reader.Open(dir / "Quilltop.cfg")) << c.name;  // no failure
      EXPECT_EQ(Values(ParseConfig(reader)), c.values) << c.name << ", buffer of " << bufferSize;
      reader.Close();
    }
  }
}

}  // namespace
}  // namespace quilltop
