#include "run/check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "bulletin/backward_reader.h"
#include "bulletin/board_warnings.h"
#include "bulletin/bulletin_format.h"
#include "bulletin/earlier_run.h"
#include "bulletin/run_config.h"
#include "bulletin/run_plan.h"
#include "bulletin/stages.h"
#include "memberlog/field_bytes.h"
#include "memberlog/log_shape.h"
#include "platform/file_error.h"
#include "platform/text_file.h"
#include "run/page_summary.h"
#include "run/plain_words.h"
#include "run/run_forecast.h"
#include "system/file_facts.h"
#include "system/locale_glyphs.h"
#include "system/path_names.h"

namespace quilltop {
namespace {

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
// it writes (a bulletin).
struct Finding {
  std::string resolved;  // the file's name on disk; empty for a standard stream
  std::string words;
  // Why a page is written in place where a failure part way leaves it torn
  // (WhyWrittenInPlace); nullptr where it is not.
  const char* tornInPlace = nullptr;
  bool device = false;        // a page on a character device, written in place
  bool otherNames = false;    // a page with other hard links
  bool runFailsOnIt = false;  // the page a run accepted by the plan ends on
};

// What the plan decides for a file of the run that it refuses, in the run's
// words.
std::string Refused(const FileFailure& refusal, const std::string& here) {
  return "refused: " + PlainWords(refusal, here);
}

// `log`: the plan's member log, none for the standard input; `read`:
// whether a collect stage reads the log, and so stops on it; `refusal`: the
// plan's for the log, if any.
Finding LogFinding(const std::optional<PlannedFile>& log, bool read, const FileFailure* refusal,
                   const std::string& here) {
  if (!log) return {"", refusal ? "the standard input, " + Refused(*refusal, here) : "the standard input"};
  Finding finding{log->meets.spelled, ""};
  if (refusal) {
    finding.words = Refused(*refusal, here);
    return finding;
  }
  const std::string stops = read ? ": a run stops with its stop screen" : "; no bulletin reads it";
  if (log->kind == PathKind::kMissing) {
    finding.words = finding.resolved + " does not exist" + stops;
  } else if (log->kind == PathKind::kDirectory) {
    finding.words = finding.resolved + " is a directory" + stops;
  } else if (log->meets.denied) {
    finding.words = finding.resolved + " cannot be read (" + log->meets.denied.Words() + ")" + stops;
  } else {
    finding.words = "found as " + finding.resolved +
                    (log->kind == PathKind::kRegular ? "" : ", which is no regular file");
  }
  return finding;
}

// `page`: the plan's bulletin, none for the standard output; `refusal`: the
// plan's for the page, if any; `notWritten`: why the run does not write the
// page although it is selected, empty where it does.
Finding PageFinding(const std::optional<PlannedFile>& page, const FileFailure* refusal, const std::string& notWritten,
                    const std::string& here) {
  if (!page) return {"", "the standard output"};
  const WhatARunMeets& meets = page->meets;
  Finding finding{page->resolved, ""};
  if (refusal) {
    finding.resolved = meets.spelled;
    finding.words = Refused(*refusal, here);
    return finding;
  }
  const bool reached = notWritten.empty();
  auto fails = [&finding](std::string why) { finding.words = std::move(why) + ": a run fails on it"; };
  // A path that holds a NUL byte or names no file is the plan's refusal.
  if (page->kind != PathKind::kMissing) {
    finding.resolved = meets.spelled;
    if (page->kind == PathKind::kDirectory) {
      fails(finding.resolved + " is a directory");
    } else if (meets.denied) {
      fails(finding.resolved + " is not writable");
    } else if (!reached) {
      finding.words = "found as " + finding.resolved + notWritten;
    } else if (page->kind == PathKind::kDevice) {
      finding.device = true;
      finding.words = "found as " + finding.resolved + ", written in place: a device may refuse the write";
    } else if ((finding.tornInPlace = meets.tornInPlace) != nullptr) {
      finding.words = "found as " + finding.resolved + ", written in place: a failure part way leaves it torn";
    } else {
      finding.otherNames = page->kind == PathKind::kRegular && page->names > 1;
      finding.words = "found as " + finding.resolved +
                      (page->kind == PathKind::kRegular ? ", which a run replaces"
                                                        : ", no regular file: written in place");
    }
  } else {
    const std::string dir = DirectoryOf(finding.resolved);
    if (page->directoryKind == PathKind::kMissing) {
      fails("the directory " + dir + " does not exist");
    } else if (page->directoryKind != PathKind::kDirectory) {
      fails(dir + " is not a directory");
    } else if (meets.directoryDenied) {
      fails("the directory " + dir + " is not writable");
    } else {
      finding.words = reached ? "to be created as " + finding.resolved
                              : finding.resolved + " does not exist" + notWritten;
    }
  }
  return finding;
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

// The members whose fields were read as UTF-8, and what became of the
// characters that code page 437 has no byte of their own for.
void ReportUtf8Members(Report& report, const LogShape& shape) {
  const std::size_t count = shape.utf8MemberCount();
  if (count == 0) return;
  report.Line(std::to_string(count) + (count == 1 ? " member" : " members") +
              " read as UTF-8, each character as its code page 437 byte (--log-encoding=cp437 keeps the bytes "
              "instead):");
  for (const LogShape::Utf8Member& member : shape.utf8Members()) {
    // As the pages show it: a control byte (an ESC of the log's own) would
    // act on the sysop's terminal.
    std::string name = member.name;
    BlankControlBytes(name);
    report.Line("  block " + std::to_string(member.block) + "  " + InLocaleCharacters(name));
  }
  const std::size_t shown = shape.utf8Members().size();
  if (count > shown) report.Line("  and " + std::to_string(count - shown) + " more");
  if (shape.replaced().empty()) return;
  std::string replaced;
  for (const auto& [ch, spelling] : shape.replaced()) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
    if (!replaced.empty()) replaced += ", ";
    replaced += code;
    replaced += spelling.kind == Cp437Spelling::kDropped ? std::string(" left out")
                                                         : " as " + std::string(1, spelling.byte);
  }
  report.Line("Characters replaced: " + InLocaleCharacters(replaced));
}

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

namespace {

// What the board's lines name, as the plan found them.
struct Findings {
  bool logRead = false;  // a collect stage reads the member log, and so stops on it
  Finding log;
  std::array<std::optional<Finding>, 4> pages;  // the selected bulletins'
};

// The rows of each page that the run writes before it would end.
using PageLists = std::vector<std::pair<const BulletinFormat*, std::vector<std::vector<MemberRecord>>>>;

// Quilltop.cfg, as a run reads it, into `read`; where it cannot be opened or
// read, what --check ends with. A refusal is thrown as the run throws it:
// the same words and status.
std::optional<CheckResult> ReadValues(SystemCalls& sys, const std::string& here, ConfigRead& read) {
  Report report;
  try {
    read = ReadConfigFile(sys, ConfigTrust::kRefuseUntrusted);
  } catch (const FileError& error) {
    report.Line(PlainWords(error.failure(), here));
    return CheckResult{report.text(), 1, {}};
  }
  if (read.unopened) {
    report.Line(PlainWords(*read.unopened, here) + ": a run stops with its stop screen");
    return CheckResult{report.text(), 1, {}};
  }
  if (read.refused) throw FileError(*read.refused);
  return std::nullopt;
}

// Each line as the plan and the run's way decide for its file: refused by
// the plan, failing, not reached as the run ends before it, or written.
Findings FindingsOf(const RunConfig& config, std::optional<ListingMode> mode, const RunPlan& plan,
                    const RunForecast& forecast, const std::string& here) {
  Findings findings;
  for (const BulletinFormat* format : kBulletinFormats) {
    findings.logRead = findings.logRead || (mode && IsSelected(config, *format));
  }
  findings.log = LogFinding(plan.log, findings.logRead, plan.RefusalAt(kLogPlace, FileRole::kMemberLog), here);
  for (const BulletinFormat* format : kBulletinFormats) {
    const std::size_t p = format->position;
    const BulletinLines& lines = config.Bulletin(*format);
    if (!SelectsBulletin(lines.flag)) continue;
    // The page the run ends on, where it is not the plan that ends it: the
    // plan found the first failure on the run's way (ForecastRun) at it.
    const FileFailure* failsOnIt = plan.bulletins[p] && plan.bulletins[p]->meets.failure
                                       ? &*plan.bulletins[p]->meets.failure
                                       : nullptr;
    const std::string notWritten = !plan.writing[p] ? "; not written: the listing is none of DATE, AMOUNT and BOTH"
                                   : p < forecast.pagesWritten || failsOnIt != nullptr
                                       ? ""
                                       : "; not written, the run ends before it";
    Finding& page = findings.pages[p].emplace(PageFinding(plan.bulletins[p], plan.RefusalAt(p, FileRole::kBulletin),
                                                          notWritten, here));
    page.runFailsOnIt = failsOnIt != nullptr;
    if (failsOnIt != nullptr && !page.words.ends_with(": a run fails on it")) {
      page.words = PlainWords(*failsOnIt, here) + ": a run fails on it";
      page.device = page.otherNames = false;
      page.tornInPlace = nullptr;
    }
  }
  return findings;
}

// One line of Quilltop.cfg (`line`, 0 to 9) with what it means to a run.
void ReportLine(Report& report, const RunConfig& config, std::size_t line, const std::string& value,
                const std::string& meaning) {
  const std::string missing = config.lines[line].present ? "" : "(no such line: empty) ";
  // The names' column is 14 wide: the first line's name goes in without
  // its "path".
  const char* name = line == kLogLine ? "member log" : kConfigLineNames[line];
  report.Line(Numbered(line + 1, 3) + "  " + Padded(name, 14) + Padded(Quoted(value), 18) + " " + missing + meaning);
}

// The ten lines, each with what it means to a run.
void ReportValues(Report& report, const RunConfig& config, std::optional<ListingMode> mode, const Findings& findings) {
  ReportLine(report, config, kLogLine, config.logPath, findings.log.words);
  for (const BulletinFormat* format : kBulletinFormats) {
    const std::size_t p = format->position;
    const BulletinLines& lines = config.Bulletin(*format);
    ReportLine(report, config, FlagLine(p), lines.flag,
               SelectsBulletin(lines.flag) ? "selected" : "not selected (only a line that begins with Y selects)");
    ReportLine(report, config, PathLine(p), lines.path, findings.pages[p] ? findings.pages[p]->words : "not used");
  }
  ReportLine(report, config, kListingLine, config.listingMode, ListingMeaning(mode));
}

// The status a run would end with, and what the plan would refuse next once
// that is mended: the rest in the order that decides.
void ReportRunEnd(Report& report, const RunPlan& plan, const RunForecast& forecast, const std::string& here) {
  if (!forecast.failure) return;
  report.Line();
  report.Line("a run ends with status " + std::to_string(forecast.status()) + ": " +
              PlainWords(*forecast.failure, here));
  std::vector<PlanRefusal> refusals = plan.refusals;
  std::stable_sort(refusals.begin(), refusals.end(), [](const PlanRefusal& a, const PlanRefusal& b) {
    return a.place != b.place ? a.place < b.place : a.rank < b.rank;
  });
  for (std::size_t i = 1; i < refusals.size(); ++i) {
    report.Line("and also, with status " + std::to_string(refusals[i].failure.code & 0xFF) + ": " +
                PlainWords(refusals[i].failure, here));
  }
}

// The member log, as each selected bulletin that the run writes reads it,
// into `lists`, its shape into `shape` and the members it yields each of
// them into `yielded`; or read once all the same where no bulletin reads
// it. The failure that stopped the reading, if any.
std::optional<FileFailure> ReadLog(SystemCalls& sys, const RunConfig& config, std::optional<ListingMode> mode,
                                   const Findings& findings, const RunForecast& forecast, LogEncoding encoding,
                                   StandardInput* input, LogShape& shape, PageLists& lists,
                                   std::array<std::optional<std::size_t>, 4>& yielded) {
  BackwardReader reader(sys);
  StandardInput ownInput(sys);
  RunContext run{config, sys, reader, &shape, encoding, input != nullptr ? input : &ownInput};
  std::optional<FileFailure> unreadable;
  try {
    for (const BulletinFormat* format : kBulletinFormats) {
      if (!findings.pages[format->position] || !mode || unreadable || format->position >= forecast.pagesWritten) {
        continue;
      }
      lists.emplace_back(format, std::vector<std::vector<MemberRecord>>());
      unreadable = ListPageRows(run, *format, *mode, lists.back().second);
    }
    yielded = run.logMembers;
    if (!run.logRead && !unreadable) {
      std::vector<std::vector<MemberRecord>> rows;
      unreadable = ListPageRows(run, kRipFormat, ListingMode::kDate, rows);
    }
  } catch (const FileError& error) {
    unreadable = error.failure();
  }
  return unreadable;
}

// Each page's members, newest first, row by row as the page has them.
void ReportMembers(Report& report, const PageLists& lists, const Findings& findings, std::optional<ListingMode> mode) {
  for (const auto& [format, rows] : lists) {
    std::size_t members = 0;
    for (const std::vector<MemberRecord>& row : rows) {
      for (const MemberRecord& member : row) members += IsEmptyMember(member) ? 0 : 1;
    }
    const std::string& path = findings.pages[format->position]->resolved;
    report.Line();
    report.Line(std::string(format->name) + " bulletin " + (path.empty() ? "on standard output" : path) + " lists " +
                std::to_string(members) + (members == 1 ? " member" : " members") + ", newest first" +
                (rows.empty() ? "" : ":"));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::string line = Numbered(r + 1, 3) + "  ";
      // Left to right as the page has them: the newer member on the right.
      for (std::size_t m = 0; m < rows[r].size(); ++m) {
        if (m > 0) line += "  |  ";
        line += InLocaleCharacters(Shown(rows[r][m], *mode));
      }
      report.Line(line);
    }
    if (rows.size() < static_cast<std::size_t>(format->rowCount)) {
      report.Line("    rows " + std::to_string(rows.size() + 1) + " to " + std::to_string(format->rowCount) +
                  " stay empty");
    }
  }
}

// The selected pages that the run does not write from the log.
void ReportPagesNotListed(SystemCalls& sys, Report& report, const Findings& findings, std::optional<ListingMode> mode,
                          const RunForecast& forecast) {
  for (const BulletinFormat* format : kBulletinFormats) {
    if (findings.pages[format->position] && (mode || format->renderedUnderAnyMode) &&
        format->position >= forecast.pagesWritten) {
      report.Line();
      report.Line(std::string(format->name) + " bulletin: not written, the run " +
                  (findings.pages[format->position]->runFailsOnIt ? "fails on it" : "ends before it"));
    }
  }
  if (!mode && findings.pages[kRipFormat.position] && kRipFormat.position < forecast.pagesWritten) {
    // Its rows are the labels of the Rip.dat an earlier run left, newest
    // first, as the page has them.
    const std::vector<std::string> labels = ShownWorkingLines(sys, kRipFormat);
    const std::string& path = findings.pages[kRipFormat.position]->resolved;
    report.Line();
    report.Line("RIP bulletin " + (path.empty() ? std::string("on standard output") : path) + " lists " +
                std::to_string(labels.size()) + (labels.size() == 1 ? " line" : " lines") +
                " of the Rip.dat that an earlier run left" + (labels.empty() ? "" : ", newest first:"));
    for (std::size_t r = 0; r < labels.size(); ++r) {
      report.Line(Numbered(r + 1, 3) + "  " + InLocaleCharacters(labels[r]));
    }
    if (labels.size() < static_cast<std::size_t>(kRipFormat.rowCount)) {
      report.Line("    rows " + std::to_string(labels.size() + 1) + " to " + std::to_string(kRipFormat.rowCount) +
                  " stay empty");
    }
  }
}

CheckResult Finished(Report& report, std::vector<std::string> warnings, bool fails) {
  report.Line();
  for (const std::string& warning : warnings) report.Line("warning: " + warning);
  if (warnings.empty()) report.Line(fails ? "No warnings, but a run would fail." : "No warnings.");
  CheckResult result;
  result.report = report.text();
  result.status = warnings.empty() && !fails ? 0 : 1;
  result.warnings = std::move(warnings);
  return result;
}

}  // namespace

CheckResult CheckBoard(SystemCalls& sys, LogEncoding encoding, StandardInput* input) {
  const std::string here = sys.CurrentDirectory();
  ConfigRead read;
  if (std::optional<CheckResult> unread = ReadValues(sys, here, read)) return *unread;
  const RunConfig& config = read.config;
  const std::optional<ListingMode> mode = ListingOf(config);

  // The run's plan and what the run would meet on its way, by the run's own
  // rules: the status it would end with, and the pages it would write.
  const RunPlan plan = MakeRunPlan(sys, config, PlanFor::kCheck);
  const RunForecast forecast = ForecastRun(plan);

  Report report;
  const std::string& configName = plan.Config().meets.spelled;
  report.Line(configName + " in " + here + ", as a run reads it:");
  const Findings findings = FindingsOf(config, mode, plan, forecast, here);
  ReportValues(report, config, mode, findings);
  ReportRunEnd(report, plan, forecast, here);
  bool fails = forecast.failure.has_value();

  std::vector<std::string> warnings = ConfigWarnings(config, configName);
  for (const BulletinFormat* format : kBulletinFormats) {
    const std::optional<Finding>& page = findings.pages[format->position];
    if (!page) continue;
    if (page->tornInPlace != nullptr && plan.writing[format->position]) {
      warnings.push_back(TornInPlaceWarning(page->resolved, page->tornInPlace));
    }
    if (page->device) warnings.push_back(DevicePageWarning(page->resolved));
    if (page->otherNames) warnings.push_back(OtherNamesWarning(page->resolved));
  }
  LogShape shape(encoding);
  PageLists lists;
  std::array<std::optional<std::size_t>, 4> yielded{};
  const std::optional<FileFailure> unreadable = ReadLog(sys, config, mode, findings, forecast, encoding, input, shape,
                                                        lists, yielded);
  report.Line();
  if (unreadable) {
    report.Line(PlainWords(*unreadable, here));
    fails = fails || findings.logRead;
  } else {
    shape.SampleFile(sys, config.logPath);
    const LogPlace place{findings.log.resolved, here};
    for (std::string& warning : LogWarnings(config, shape, place)) warnings.push_back(std::move(warning));
    for (std::string& warning :
         FewerMembersWarnings(LookAtEarlierRun(sys, config, plan), yielded, shape.blocks(), place)) {
      warnings.push_back(std::move(warning));
    }
    report.Line("Member log " + (config.logPath.empty() ? std::string("on standard input") : findings.log.resolved) +
                ": " + std::to_string(shape.blocks()) + (shape.blocks() == 1 ? " block" : " blocks") + " of 13 lines");
    ReportUtf8Members(report, shape);
    ReportMembers(report, lists, findings, mode);
  }
  ReportPagesNotListed(sys, report, findings, mode, forecast);
  return Finished(report, std::move(warnings), fails);
}

}  // namespace quilltop
