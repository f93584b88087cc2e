#include "bulletin/board_warnings.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_format.h"
#include "system/dos_name.h"
#include "system/path_names.h"
#include "system/shell_command.h"

namespace quilltop {
namespace {

constexpr std::array<const char*, 3> kFieldNames = {"date", "name", "amount"};

bool IsFlagLine(std::size_t line) { return line % 2 == 1 && line < 9; }

std::string Number(std::size_t n) { return std::to_string(n); }

std::string Plural(std::size_t n, const std::string& one, const std::string& many) {
  return Number(n) + " " + (n == 1 ? one : many);
}

// "the ASCII and WILDCAT bulletins"
std::string BulletinList(const std::vector<const BulletinFormat*>& formats) {
  std::string list;
  for (std::size_t i = 0; i < formats.size(); ++i) {
    if (i > 0) list += i + 1 == formats.size() ? " and " : ", ";
    list += formats[i]->name;
  }
  return "the " + list + (formats.size() == 1 ? " bulletin" : " bulletins");
}

// The selected formats under the ListingMode that read the log with `test`.
std::vector<const BulletinFormat*> Selected(const RunConfig& config, std::optional<EndTest> test = std::nullopt) {
  std::vector<const BulletinFormat*> formats;
  for (const BulletinFormat* format : kBulletinFormats) {
    if (IsSelected(config, *format) && (!test || format->endTest == *test)) formats.push_back(format);
  }
  return formats;
}

// Which fields a page shows under the ListingMode: the name always, the date
// or the amount or both.
bool Listed(LogField field, ListingMode mode) {
  switch (field) {
    case LogField::kName: return true;
    case LogField::kDate: return mode != ListingMode::kAmount;
    case LogField::kAmount: return mode != ListingMode::kDate;
  }
  return true;
}

// The rows of a plain-test page (1 the newest) that empty members fill when
// `extra` of them follow `real` members, and whether each keeps a member in
// its other half. A row that the empty members begin holds none: the place
// after the last of them is read at the log's end, empty too.
std::string EmptiedRows(std::size_t real, std::size_t extra, bool pairs, int rowCount) {
  const std::size_t perRow = pairs ? 2 : 1;
  const std::size_t total = real + extra;
  const std::size_t lines = (total + perRow - 1) / perRow;
  std::string rows;
  for (std::size_t row = 1; row <= lines && row <= static_cast<std::size_t>(rowCount); ++row) {
    std::size_t first = (lines - row) * perRow;
    std::size_t empty = 0;
    std::size_t kept = 0;
    for (std::size_t i = first; i < first + perRow; ++i) {
      kept += i < real ? 1 : 0;
      empty += i >= real && i < total ? 1 : 0;
    }
    if (empty == 0) continue;
    if (!rows.empty()) rows += ", ";
    rows += "row " + Number(row) + (kept == 0 ? "" : " in half");
  }
  return rows;
}

// "line 3 of Quilltop.cfg (ANSI path)"
std::string LineCalled(std::size_t line, const std::string& configName) {
  return "line " + Number(line + 1) + " of " + configName + " (" + kConfigLineNames[line] + ")";
}

// Whether a run uses the value of `line`: the member log's path, each flag
// and the listing always, a bulletin's path where its flag selects it.
bool Used(const RunConfig& config, std::size_t line) {
  return line == 0 || line == 9 || IsFlagLine(line) || SelectsBulletin(ValueOfLine(config, line - 1));
}

// What blanks at the start of a line do: they are part of its value.
std::string WhatLeadingBlanksDo(std::size_t line) {
  if (line == 0) return "the member log is looked for under a name that begins with them";
  if (line == 9) return "the listing is none of DATE, AMOUNT and BOTH";
  if (IsFlagLine(line)) return "a flag line that begins with a blank selects nothing";
  return "the bulletin is written to a file whose name begins with them";
}

// A Quilltop.cfg that ends before its tenth line leaves the later values
// empty, and a board that left out a format's two lines reads the lines
// after them one place too early: what its last line is read as.
std::optional<std::string> MissingLines(const RunConfig& config, const std::string& configName) {
  std::size_t lines = 0;
  while (lines < config.lines.size() && config.lines[lines].present) ++lines;
  if (lines == config.lines.size()) return std::nullopt;
  std::string words = configName + " has " + Number(lines) + " of the 10 lines: ";
  if (lines == 0) return words + "every value is empty";
  std::string names;
  for (std::size_t i = lines; i < config.lines.size(); ++i)
    names += std::string(names.empty() ? "" : ", ") + kConfigLineNames[i];
  words += lines == 9 ? "line 10 (" + names + ") is empty"
                      : "lines " + Number(lines + 1) + " to 10 (" + names + ") are empty";
  const std::string& last = config.lines[lines - 1].text;
  const auto isKeyword = [&last](ListingMode mode) { return EqualIgnoringAsciiCase(last, Keyword(mode)); };
  if (std::any_of(kListingModes.begin(), kListingModes.end(), isKeyword)) {
    words += ", and its last line, " + Quoted(last) + ", is read as " + LineCalled(lines - 1, configName) +
             " where the listing belongs on line 10";
  }
  return words;
}

// A field wider than its column, on the pages of `formats`.
struct Overflow {
  LogField field;
  std::size_t widest;  // columns
  std::size_t room;
  std::size_t block;  // the newest member shown with the widest
  std::vector<const BulletinFormat*> formats;
};

// Whether a member's field pushes what follows it in its row: a name
// always; on a row of two members, the older one's (the left one's, an odd
// block, as pairs are made from the log's first block) date or amount; on a
// row of one, the amount, which the date follows.
bool Pushes(LogField field, std::size_t block, std::size_t perLine) {
  if (field == LogField::kName) return true;
  return perLine == 2 ? block % 2 == 1 : field == LogField::kAmount;
}

// The members a page shows: the blocks after this one.
std::size_t LastNotShown(const BulletinFormat& format, std::size_t perLine, std::size_t blocks) {
  const std::size_t lines = (blocks + perLine - 1) / perLine;
  const auto rows = static_cast<std::size_t>(format.rowCount);
  return lines > rows ? (lines - rows) * perLine : 0;
}

// The RIP label of a member whose fields take these columns: its working
// line, as long as the format makes it.
std::size_t LabelLength(const BulletinFormat& format, ListingMode mode, const LogShape::Columns& member) {
  MemberRecord record;
  record.date.assign(member.columns[0], 'x');
  record.name.assign(std::max(member.columns[1], format.nameWidth), 'x');
  record.amount.assign(std::max(member.columns[2], format.amountWidth), 'x');
  std::string line;
  format.workingLine(mode, record, nullptr, line);
  return line.size();
}

// Fields wider than the columns of the pages they go on, among the members
// those pages show: on a text page they push the rest of the row out of
// line with the column titles (a date of 10 characters, as a 4-digit year
// makes it, 2 columns), on the RIP page a label longer than its button
// spills out of it.
void AddWidthWarnings(const RunConfig& config, ListingMode mode, const LogShape& shape,
                      std::vector<std::string>& warnings) {
  const std::vector<LogShape::Columns> newest = shape.newest();
  std::vector<Overflow> overflows;
  for (const BulletinFormat* format : Selected(config)) {
    const auto perLine = static_cast<std::size_t>(format->membersPerLine[static_cast<std::size_t>(mode)]);
    const std::size_t lastNotShown = LastNotShown(*format, perLine, shape.blocks());
    if (format->labelRoom > 0) {
      std::size_t widest = 0;
      std::size_t block = 0;
      for (const LogShape::Columns& member : newest) {
        const std::size_t length = member.block > lastNotShown ? LabelLength(*format, mode, member) : 0;
        if (length > 0 && length >= widest) {
          widest = length;
          block = member.block;
        }
      }
      if (widest > format->labelRoom) {
        warnings.push_back("labels of " + Number(widest) + " characters spill out of the " + format->name +
                           " bulletin's buttons, which hold " + Number(format->labelRoom) + " (the newest is block " +
                           Number(block) + ")");
      }
      continue;
    }
    for (std::size_t i = 0; i < 3; ++i) {
      const auto field = static_cast<LogField>(i);
      if (!Listed(field, mode)) continue;
      const std::size_t room = field == LogField::kName     ? format->nameWidth
                               : field == LogField::kAmount ? format->amountWidth
                                                            : kDateColumns;
      Overflow overflow{field, 0, room, 0, {format}};
      for (const LogShape::Columns& member : newest) {
        if (member.block > lastNotShown && Pushes(field, member.block, perLine) &&
            member.columns[i] >= overflow.widest) {
          overflow.widest = member.columns[i];
          overflow.block = member.block;
        }
      }
      if (overflow.widest <= room) continue;
      auto same = std::find_if(overflows.begin(), overflows.end(), [&](const Overflow& o) {
        return o.field == field && o.widest == overflow.widest && o.room == room;
      });
      if (same != overflows.end()) {
        same->formats.push_back(format);
      } else {
        overflows.push_back(overflow);
      }
    }
  }
  for (const Overflow& o : overflows) {
    const std::string field = kFieldNames[static_cast<std::size_t>(o.field)];
    const std::size_t push = o.widest - o.room;
    warnings.push_back(field + "s of " + Number(o.widest) + " characters push the rows " +
                       Plural(push, "column", "columns") + " right on " + BulletinList(o.formats) + ", whose " + field +
                       " columns hold " + Number(o.room) + " (the newest is block " + Number(o.block) + ")");
  }
}

}  // namespace

std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32) {
      out += '^';
      out += static_cast<char>('@' + byte);
    } else if (byte == 127) {
      out += "^?";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string TornInPlaceWarning(const std::string& page, const char* why) {
  return page + " cannot be replaced whole (" + why + "), so it is written in place: a failure part way leaves it torn";
}

std::string DevicePageWarning(const std::string& page) {
  return page + " is a device, so it is written in place: a device may refuse the write";
}

std::string OtherNamesWarning(const std::string& page) {
  return page + " has other hard links, which still show the earlier page once a run replaces it";
}

std::vector<std::string> ConfigWarnings(const RunConfig& config, const std::string& configName) {
  std::vector<std::string> warnings;
  if (std::optional<std::string> missing = MissingLines(config, configName)) warnings.push_back(*missing);
  for (std::size_t i = 0; i < config.lines.size(); ++i) {
    const ConfigLine& line = config.lines[i];
    if (!IsFlagLine(i) && line.cut) {
      warnings.push_back(LineCalled(i, configName) + " is longer than 255 characters: the value keeps its first 255");
    }
    if (!Used(config, i)) continue;
    if (const std::size_t blanks = line.text.find_first_not_of(" \t"); blanks > 0 && blanks != std::string::npos) {
      warnings.push_back(LineCalled(i, configName) + " " + Quoted(line.text) + " begins with " +
                         (blanks == 1 ? std::string("a blank") : Number(blanks) + " blanks") + ": " +
                         WhatLeadingBlanksDo(i));
    }
    if (!IsFlagLine(i) && i != 9 && IsWindowsPathElsewhere(line.written)) {
      warnings.push_back(LineCalled(i, configName) + " " + Quoted(line.written) +
                         " is a Windows path: Linux paths use /");
    }
  }
  const std::vector<const BulletinFormat*> selected = Selected(config);
  if (selected.empty()) {
    warnings.push_back("no bulletin is selected: none of lines 2, 4, 6 and 8 of " + configName + " begins with Y");
  } else if (!ListingOf(config)) {
    bool rip = IsSelected(config, kRipFormat);
    warnings.push_back("the listing " + Quoted(config.listingMode) + " (line 10 of " + configName +
                       ") is none of DATE, AMOUNT and BOTH: a run writes " +
                       (rip ? "only the RIP bulletin, from the Rip.dat an earlier run left" : "no bulletin"));
  }
  return warnings;
}

std::vector<std::string> FewerMembersWarnings(const EarlierRun& earlier,
                                              const std::array<std::optional<std::size_t>, 4>& yielded,
                                              std::size_t blocks, const LogPlace& place) {
  const std::string log = "the member log " + (place.name.empty() ? std::string("on standard input") : place.name);
  for (std::size_t p = 0; p < earlier.size(); ++p) {
    if (!earlier[p] || !earlier[p]->members || !yielded[p] || *yielded[p] >= *earlier[p]->members) continue;
    return {log + " yields " + Plural(*yielded[p], "member", "members") + ", fewer than the " +
            Number(*earlier[p]->members) + " that the last run read, as " + earlier[p]->workingFile + " shows"};
  }
  if (blocks > 0) return {};
  for (std::size_t p = 0; p < earlier.size(); ++p) {
    if (earlier[p] && yielded[p] && earlier[p]->listsMembers) {
      return {log + " yields no member, and " + earlier[p]->page +
              " lists some: a run replaces it with a page that lists nobody"};
    }
  }
  return {};
}

std::vector<std::string> LogWarnings(const RunConfig& config, const LogShape& shape, const LogPlace& place) {
  std::vector<std::string> warnings;
  const std::string log = place.name.empty() ? std::string("on standard input") : place.name;
  if (shape.crOnly()) {
    warnings.push_back("the member log " + log + " has CR line ends without LF, as old Macintosh files have");
  }
  const std::optional<ListingMode> mode = ListingOf(config);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto field = static_cast<LogField>(i);
    const std::string line = "line " + Number(static_cast<std::size_t>(kFieldLines[i]));
    const std::string width = Number(kLabelWidths[i]);
    if (mode && Listed(field, *mode) && shape.empty(field).blocks > 0) {
      warnings.push_back(Plural(shape.empty(field).blocks, "block", "blocks") + " of the member log " +
                         (shape.empty(field).blocks == 1 ? "has" : "have") + " an empty " + kFieldNames[i] + " (" +
                         line + " holds no more than its " + width + "-character label), the first is block " +
                         Number(shape.empty(field).first));
    }
    if (shape.otherLabel(field).blocks > 0) {
      warnings.push_back("the first " + width + " characters of " + line + ", the label before the " + kFieldNames[i] +
                         ", are not the same in every block: " + Quoted(shape.firstLabel(field)) + " in block 1, " +
                         Quoted(shape.otherLabelText(field)) + " in block " + Number(shape.otherLabel(field).first) +
                         ": the labels may be of another width than " + width);
    }
    if (shape.insideWord(field).blocks > 0) {
      warnings.push_back("in " + Plural(shape.insideWord(field).blocks, "block", "blocks") + " of the member log the " +
                         kFieldNames[i] + " after the first " + width + " characters of " + line +
                         " starts inside a word or a number, the first is block " +
                         Number(shape.insideWord(field).first) + ": the labels may be of another width than " + width);
    }
  }
  if (mode) AddWidthWarnings(config, *mode, shape, warnings);
  // Blank lines past the last block are read by the plain end test as
  // members with empty fields; the blank-skipping one passes over them, so
  // they are worth a word only where a page of the plain test is selected.
  std::vector<const BulletinFormat*> plain = Selected(config, EndTest::kPlain);
  if (shape.blankLinesPastLastBlock() > 0 && mode && !plain.empty()) {
    const std::size_t past = shape.blankLinesPastLastBlock();
    const std::size_t extra = (past + 12) / 13;
    const bool pairs = plain.front()->membersPerLine[static_cast<std::size_t>(*mode)] == 2;
    std::string warning = "the member log " + log + " ends with " + Plural(past, "empty line", "empty lines") + ": " +
                          BulletinList(plain) + " read them as " + Plural(extra, "more member", "more members") +
                          " with empty fields, which empties " +
                          EmptiedRows(shape.blocks(), extra, pairs, plain.front()->rowCount) +
                          (plain.size() == 1 ? " of its page" : " of their pages");
    // The command deletes that many last lines, as a shell's tools count
    // them (at LFs), and nothing else: not where a Ctrl-Z ends the file
    // before its last byte, nor where a CR alone ends one of those lines,
    // nor where the log has another hard link, which the edited copy would
    // part from it.
    std::optional<std::string> command;
    if (!place.name.empty() && !shape.crOnly() && shape.endsWithoutCtrlZ() && shape.pastLinesEndedByLf() &&
        shape.oneName()) {
      command = DropLastLinesCommand(InDirectory(place.directory, place.name), past);
    }
    warnings.push_back(warning + (command ? "; delete them with: " + *command : ""));
  }
  return warnings;
}

}  // namespace quilltop
