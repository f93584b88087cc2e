// What the member log looks like, for the warnings that tell a sysop why the
// callers' pages may be empty or garbled: gathered while a collect stage
// reads the log (every block), and from a look at the file's first and last
// bytes.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "memberlog/member_log.h"
#include "system/system_calls.h"

namespace quilltop {

// The three fields, in the order date (line 2), name (line 3), amount
// (line 11).
enum class LogField { kDate, kName, kAmount };
constexpr std::array<std::size_t, 3> kLabelWidths = {13, 13, 15};
constexpr std::array<int, 3> kFieldLines = {2, 3, 11};

struct LinesPastLastBlock {
  std::size_t lines = 0;
  bool endedByLf = false;
};

class LogShape final : public BlockObserver {
 public:
  // `encoding`: how the collect stages read the fields.
  explicit LogShape(LogEncoding encoding = LogEncoding::kUtf8WhereValid) : encoding_(encoding) {}

  void OnBlock(std::string_view dateLabel, std::string_view nameLabel, std::string_view amountLabel,
               const MemberRecord& record) override;

  // Looks at the first and the last 64 KiB of the log at `path` (as DOS
  // matching finds it): its line ends and the empty lines it ends with. A
  // log that is no regular file (standard input, a FIFO) is not looked at.
  void SampleFile(SystemCalls& sys, const std::string& path);

  struct FieldCount {
    std::size_t blocks = 0;  // how many blocks have it so
    std::size_t first = 0;   // the first of them, from 1
  };

  // Blocks read with something in them; blocks of nothing but empty lines
  // (read past the last member) are not counted here.
  std::size_t blocks() const { return blocks_; }
  // Per field: blocks whose field is empty, whose label differs from the
  // first block's, whose field starts inside a word or a number (the label
  // ends in a letter or digit and the field begins with one).
  const FieldCount& empty(LogField f) const { return empty_[Index(f)]; }
  const FieldCount& otherLabel(LogField f) const { return otherLabel_[Index(f)]; }
  const FieldCount& insideWord(LogField f) const { return insideWord_[Index(f)]; }
  const std::string& firstLabel(LogField f) const { return firstLabel_[Index(f)]; }
  const std::string& otherLabelText(LogField f) const { return otherLabelText_[Index(f)]; }

  // The blocks with a field read as UTF-8: the block (from 1) and its name
  // as the pages show it, the first kUtf8MembersKept of them, and how many
  // there are.
  struct Utf8Member {
    std::size_t block;
    std::string name;  // in code page 437
  };
  static constexpr std::size_t kUtf8MembersKept = 10;
  const std::vector<Utf8Member>& utf8Members() const { return utf8Members_; }
  std::size_t utf8MemberCount() const { return utf8MemberCount_; }
  // The characters of those fields that code page 437 has no byte of their
  // own for, with what they became, in code point order.
  const std::map<char32_t, Cp437Spelling>& replaced() const { return replaced_; }

  // The newest blocks read with something in them, oldest first, each with
  // the columns its fields take on a page (a field read as UTF-8 as its
  // code page 437 characters), by LogField: as many as the most members a
  // page shows.
  struct Columns {
    std::size_t block;  // from 1
    std::array<std::size_t, 3> columns;
  };
  static constexpr std::size_t kNewestKept = 28;
  std::vector<Columns> newest() const;

  bool sampled() const { return sampled_; }
  // In the bytes looked at: line ends made of CR alone.
  bool crOnly() const { return sampled_ && crs_ > 0 && lfs_ == 0; }
  // Blank lines (nothing but spaces, tabs and the like) after the block
  // that holds the last line with anything in it, the blocks counted from
  // the log's first line: the plain end test reads them as members with
  // empty fields. The last block's own blank lines are not counted.
  std::size_t blankLinesPastLastBlock() const { return linesPastLastBlock_.lines; }
  // Whether every one of those lines, and the line before them, is ended as
  // a shell's tools count lines (by an LF, alone or after a CR), so that
  // deleting that many last lines deletes them and nothing of the block.
  bool pastLinesEndedByLf() const { return linesPastLastBlock_.endedByLf; }
  // Whether the file ends with its last byte (no Ctrl-Z ends it earlier).
  bool endsWithoutCtrlZ() const { return endsWithoutCtrlZ_; }
  // Whether the file has no other hard link, whose name would keep the old
  // bytes where a tool puts a new file in its place.
  bool oneName() const { return oneName_; }

 private:
  static std::size_t Index(LogField f) { return static_cast<std::size_t>(f); }
  void NoteUtf8Fields(std::size_t block, const MemberRecord& record);
  // The columns `field` takes on a page, read as the collect stages read it.
  std::size_t ColumnsOf(const std::string& field) const;

  LogEncoding encoding_;
  std::size_t blocks_ = 0;
  std::array<FieldCount, 3> empty_{};
  std::array<FieldCount, 3> otherLabel_{};
  std::array<FieldCount, 3> insideWord_{};
  std::array<std::string, 3> firstLabel_;
  std::array<std::string, 3> otherLabelText_;
  std::vector<Utf8Member> utf8Members_;
  std::size_t utf8MemberCount_ = 0;
  std::map<char32_t, Cp437Spelling> replaced_;
  std::array<Columns, kNewestKept> newest_{};  // a ring: block b at (b - 1) % kNewestKept
  bool sampled_ = false;
  std::size_t crs_ = 0;
  std::size_t lfs_ = 0;
  LinesPastLastBlock linesPastLastBlock_;
  bool endsWithoutCtrlZ_ = false;
  bool oneName_ = false;
};

}  // namespace quilltop
