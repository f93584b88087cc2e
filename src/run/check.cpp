#include "run/check.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "bulletin/board_warnings.h"
#include "bulletin/bulletin_format.h"
#include "bulletin/run_config.h"
#include "bulletin/stages.h"
#include "memberlog/backward_reader.h"
#include "memberlog/log_shape.h"
#include "platform/dos_name.h"
#include "platform/file_error.h"
#include "platform/locale_glyphs.h"
#include "platform/path_names.h"
#include "platform/system_types.h"
#include "platform/text_file.h"
#include "run/config_reader.h"
#include "run/plain_words.h"

namespace quilltop {
namespace {

constexpr std::array<const char*, 10> kLineNames = {"member log",   "ANSI flag",  "ANSI path", "ASCII flag",
                                                   "ASCII path",   "RIP flag",   "RIP path",  "WILDCAT flag",
                                                   "WILDCAT path", "listing"};

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// A number right-aligned in `width` columns.
std::string Numbered(std::size_t n, std::size_t width) {
  std::string text = std::to_string(n);
  return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

// What a run would find at a path: a file it reads (the member log) or one
// it writes (a bulletin), and whether a run would fail on it.
struct Place {
  std::string resolved;  // the file's name on disk; empty for a standard stream
  std::string words;
  bool fails = false;
};

Place Reading(SystemCalls& sys, const std::string& path) {
  if (path.empty()) return {"", "the standard input", false};
  Place place{ResolveDosName(sys, path), "", false};
  FileStatus st;
  if (HoldsNul(place.resolved) || sys.Stat(place.resolved.c_str(), &st) != 0) {
    place.words = place.resolved + " does not exist: a run stops with its stop screen";
    place.fails = true;
  } else if (S_ISDIR(st.st_mode)) {
    place.words = place.resolved + " is a directory: a run stops with its stop screen";
    place.fails = true;
  } else if (sys.Access(place.resolved.c_str(), R_OK) != 0) {
    place.words = place.resolved + " cannot be read (" + std::strerror(errno) + "): a run stops with its stop screen";
    place.fails = true;
  } else if (std::optional<FileFailure> refusal = RefuseTheMemberLog(sys, path)) {
    place.words = PlainWords(*refusal, sys.CurrentDirectory()) + ": a run ends with status 5";
    place.fails = true;
  } else {
    place.words = "found as " + place.resolved;
  }
  return place;
}

Place Writing(SystemCalls& sys, const std::string& path, const std::string& written) {
  if (path.empty()) return {"", "the standard output", false};
  Place place{ResolveNewName(sys, path, written), "", false};
  FileStatus st;
  auto fails = [&place](std::string why) {
    place.words = std::move(why) + ": a run fails on it";
    place.fails = true;
  };
  if (HoldsNul(place.resolved)) {
    fails("a NUL byte in the path");
  } else if (sys.Stat(place.resolved.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      fails(place.resolved + " is a directory");
    } else if (sys.Access(place.resolved.c_str(), W_OK) != 0) {
      fails(place.resolved + " is not writable");
    } else {
      place.words = "found as " + place.resolved +
                    (S_ISREG(st.st_mode) ? ", which a run replaces" : ", no regular file: written in place");
    }
  } else {
    const std::string dir = DirectoryOf(place.resolved);
    FileStatus dst;
    if (sys.Stat(dir.c_str(), &dst) != 0) {
      fails("the directory " + dir + " does not exist");
    } else if (!S_ISDIR(dst.st_mode)) {
      fails(dir + " is not a directory");
    } else if (sys.Access(dir.c_str(), W_OK) != 0) {
      fails("the directory " + dir + " is not writable");
    } else {
      place.words = "to be created as " + place.resolved;
    }
  }
  return place;
}

std::string ListingMeaning(std::optional<ListingMode> mode) {
  if (!mode) return "none of DATE, AMOUNT and BOTH";
  switch (*mode) {
    case ListingMode::kDate: return "name and date, 28 members to a page (RIP: 15)";
    case ListingMode::kAmount: return "name and amount, 28 members to a page (RIP: 15)";
    case ListingMode::kBoth: return "name, amount and date, 14 members to a page (RIP: 15)";
  }
  return {};
}

// A member as its row shows it: the name and the fields the listing shows.
std::string Shown(const MemberRecord& member, ListingMode mode) {
  switch (mode) {
    case ListingMode::kDate: return member.name + "  " + member.date;
    case ListingMode::kAmount: return member.name + "  " + member.amount;
    case ListingMode::kBoth: return member.name + "  " + member.amount + "  " + member.date;
  }
  return member.name;
}

bool IsEmpty(const MemberRecord& member) {
  auto blank = [](const std::string& field) { return field.find_first_not_of(' ') == std::string::npos; };
  return blank(member.name) && blank(member.date) && blank(member.amount);
}

class Report {
 public:
  // What comes from the board (values, paths, names, members) may hold
  // control bytes, which would reach the terminal as its own sequences:
  // each is shown as "?", as a run's words on standard error show them.
  void Line(const std::string& text = {}) { text_ += Printable(text) + "\n"; }
  std::string text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace

std::string InLocaleCharacters(const std::string& cp437) {
  static const std::array<std::string, 256> glyphs = LocaleGlyphs();
  std::string out;
  for (char c : cp437) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += glyphs[byte];
    }
  }
  return out;
}

CheckResult CheckBoard(SystemCalls& sys) {
  Report report;
  CheckResult result;
  const std::string here = sys.CurrentDirectory();

  // Quilltop.cfg, as a run reads it.
  RunConfig config;
  {
    TextReader reader(sys, FileRole::kConfig, 4096);
    reader.LetLoneLfEndLines();
    if (std::optional<FileFailure> failure = reader.Open("Quilltop.cfg")) {
      report.Line(PlainWords(*failure, here) + ": a run stops with its stop screen");
      return {report.text(), 1};
    }
    // Refused as the run refuses it: the same words and status.
    if (std::optional<FileFailure> refusal = RefuseUntrustedConfig(sys, reader)) throw FileError(*refusal);
    try {
      config = ParseConfig(reader);
      reader.Close();
    } catch (const FileError& error) {
      report.Line(PlainWords(error.failure(), here));
      return {report.text(), 1};
    }
  }
  const std::optional<ListingMode> mode = ParseListingMode(config.listingMode);

  report.Line("Quilltop.cfg in " + here + ", as a run reads it:");
  const Place log = Reading(sys, config.logPath);
  std::array<std::optional<Place>, 4> pages;
  for (const BulletinFormat* format : kBulletinFormats) {
    const BulletinLines& lines = LinesOf(config, *format);
    if (lines.flag == "Y") pages[format->position] = Writing(sys, lines.path, WrittenPathOf(config, *format));
  }
  for (std::size_t i = 0; i < config.lines.size(); ++i) {
    const std::string& value = ValueOfLine(config, i);
    std::string meaning;
    if (!config.lines[i].present) meaning = "(no such line: empty) ";
    if (i == 0) {
      meaning += log.words;
    } else if (i == 9) {
      meaning += ListingMeaning(mode);
    } else if (i % 2 == 1) {
      meaning += value == "Y" ? "selected" : "not selected (only a line that begins with Y selects)";
    } else {
      const std::optional<Place>& page = pages[i / 2 - 1];
      meaning += page ? page->words : "not used";
    }
    report.Line(Numbered(i + 1, 3) + "  " + Padded(kLineNames[i], 14) + Padded(Quoted(value), 18) + " " + meaning);
  }
  bool fails = log.fails;
  for (const std::optional<Place>& page : pages) fails = fails || (page && page->fails);

  // Any two paths that name one file.
  std::vector<std::pair<std::size_t, std::string>> named;  // file line, file on disk
  if (!log.resolved.empty()) named.emplace_back(1, log.resolved);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (pages[p] && !pages[p]->resolved.empty()) named.emplace_back(FlagLine(p) + 2, pages[p]->resolved);
  }
  for (std::size_t a = 0; a < named.size(); ++a) {
    const std::optional<FileIdentity> first = IdentifyFile(sys, named[a].second);
    for (std::size_t b = a + 1; b < named.size(); ++b) {
      bool same = named[a].second == named[b].second || (first && first == IdentifyFile(sys, named[b].second));
      if (same) {
        report.Line("lines " + std::to_string(named[a].first) + " and " + std::to_string(named[b].first) +
                    " name one file, " + named[a].second);
        fails = true;
      }
    }
  }

  // The member log, as each selected bulletin reads it.
  std::vector<std::string> warnings = ConfigWarnings(config);
  LogShape shape;
  BackwardReader reader(sys);
  RunContext run{config, sys, reader, &shape};
  std::optional<FileFailure> unreadable;
  std::vector<std::pair<const BulletinFormat*, std::vector<std::vector<MemberRecord>>>> lists;
  try {
    for (const BulletinFormat* format : kBulletinFormats) {
      if (!pages[format->position] || !mode || unreadable) continue;
      lists.emplace_back(format, std::vector<std::vector<MemberRecord>>());
      unreadable = ListPageRows(run, *format, *mode, lists.back().second);
    }
    if (run.shape != nullptr && !unreadable) {
      // No bulletin reads the log: it is read once all the same, for its shape.
      std::vector<std::vector<MemberRecord>> rows;
      unreadable = ListPageRows(run, kRipFormat, ListingMode::kDate, rows);
    }
  } catch (const FileError& error) {
    unreadable = error.failure();
  }
  report.Line();
  if (unreadable) {
    report.Line(PlainWords(*unreadable, here));
    fails = true;
  } else {
    shape.SampleFile(sys, config.logPath);
    for (std::string& warning : LogWarnings(config, shape)) warnings.push_back(std::move(warning));
    report.Line("Member log " + (config.logPath.empty() ? std::string("on standard input") : log.resolved) + ": " +
                std::to_string(shape.blocks()) + (shape.blocks() == 1 ? " block" : " blocks") + " of 13 lines");
    for (const auto& [format, rows] : lists) {
      std::size_t members = 0;
      for (const std::vector<MemberRecord>& row : rows) {
        for (const MemberRecord& member : row) members += IsEmpty(member) ? 0 : 1;
      }
      const std::string& path = pages[format->position]->resolved;
      report.Line();
      report.Line(std::string(format->name) + " bulletin " + (path.empty() ? "on standard output" : path) + " lists " +
                  std::to_string(members) + (members == 1 ? " member" : " members") + ", newest first" +
                  (rows.empty() ? "" : ":"));
      for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string line = Numbered(r + 1, 3) + "  ";
        // Left to right as the page has them: the newer member on the right.
        for (std::size_t m = 0; m < rows[r].size(); ++m) {
          if (m > 0) line += "  |  ";
          line += Shown(rows[r][m], *mode);
        }
        report.Line(line);
      }
      if (rows.size() < static_cast<std::size_t>(format->rowCount)) {
        report.Line("    rows " + std::to_string(rows.size() + 1) + " to " + std::to_string(format->rowCount) +
                    " stay empty");
      }
    }
    if (!mode && pages[kRipFormat.position]) {
      report.Line();
      report.Line("RIP bulletin: the newest 15 lines of the Rip.dat that an earlier run left, if any");
    }
  }

  report.Line();
  for (const std::string& warning : warnings) report.Line("warning: " + warning);
  if (warnings.empty()) report.Line(fails ? "No warnings, but a run would fail." : "No warnings.");
  result.report = report.text();
  result.status = warnings.empty() && !fails ? 0 : 1;
  return result;
}

}  // namespace quilltop
