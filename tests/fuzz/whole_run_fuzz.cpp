// One whole run in a fresh temporary directory, then the shape of what it
// left there.
//
// The harness writes Quilltop.cfg itself with fixed relative paths, so that
// no input can name a file outside the directory; only the four flags and
// the ListingMode come from the input, and the member log is cut out of it.
//
// Input: one byte of flags (two bits per format, ANSI first: "N", "Y",
// "yes" or an empty line), one byte choosing the ListingMode line (below),
// then for choice 7 the ListingMode line itself up to the first LF, then the
// member log.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/backward_reader.h"
#include "fuzz_check.h"
#include "platform/file_error.h"
#include "run/run_end.h"
#include "run/run_sequence.h"
#include "run/screens.h"
#include "support/forwarding_system_calls.h"
#include "system/console.h"
#include "system/system_calls.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kConfigFile = "Quilltop.cfg";
constexpr const char* kLogFile = "MEMBERS.LOG";
constexpr const char* kRegsFile = "Regs.dat";

// Every line of a bulletin or working file ends with CR LF, and neither
// byte stands anywhere else. Returns the lines without their line ends.
std::vector<std::string_view> Lines(std::string_view text, const char* what) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    FUZZ_CHECK(end != std::string_view::npos && text.compare(end, 2, "\r\n") == 0, what);
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

void CheckNoControlBytes(const std::vector<std::string_view>& lines, const char* what) {
  for (std::string_view line : lines) {
    for (char c : line) FUZZ_CHECK(static_cast<unsigned char>(c) >= 32, what);
  }
}

// Every ESC begins ESC "[", digits and semicolons, and a final letter; no
// other control byte appears.
void CheckAnsiLine(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    auto c = static_cast<unsigned char>(line[i]);
    if (c >= 32) continue;
    FUZZ_CHECK(c == 27, "an ANSI page holds no control byte but ESC, CR and LF");
    FUZZ_CHECK(i + 1 < line.size() && line[i + 1] == '[', "ESC is followed by [");
    std::size_t j = i + 2;
    while (j < line.size() && ((line[j] >= '0' && line[j] <= '9') || line[j] == ';')) ++j;
    FUZZ_CHECK(j < line.size() && ((line[j] >= 'A' && line[j] <= 'Z') || (line[j] >= 'a' && line[j] <= 'z')),
               "an escape sequence ends with a letter");
    i = j;
  }
}

// A member label: the button head of 18 characters, the label text, "<>".
// In the text a backslash, "!" or "|" stands only behind a backslash.
void CheckRipLabel(std::string_view line) {
  FUZZ_CHECK(line.size() >= 20 && line.substr(0, 4) == "!|1U" && line.substr(16, 2) == "<>" &&
                 line.substr(line.size() - 2) == "<>",
             "a member label line is a button head, the label and <>");
  std::string_view label = line.substr(18, line.size() - 20);
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '\\') {
      FUZZ_CHECK(i + 1 < label.size() && std::string_view("\\!|").find(label[i + 1]) != std::string_view::npos,
                 "a backslash in a label escapes a backslash, ! or |");
      ++i;
    } else {
      FUZZ_CHECK(label[i] != '!' && label[i] != '|', "! and | in a label are escaped");
    }
  }
}

struct Page {
  const char* path;
  const char* workingFile;
  bool rendersInEveryMode;  // RIP: its one render stage has no mode test
  std::size_t lineCount;
  const char* shape;
  void (*check)(const std::vector<std::string_view>& lines);
};

const Page kPages[] = {
    {"ANSI.BBS", "Ans.dat", false, 28, "an ANSI page has 28 items",
     [](const std::vector<std::string_view>& lines) {
       for (std::string_view line : lines) CheckAnsiLine(line);
     }},
    {"ASCII.BBS", "Asc.dat", false, 22, "an ASCII page has 22 lines",
     [](const std::vector<std::string_view>& lines) {
       CheckNoControlBytes(lines, "an ASCII page holds no control byte but CR and LF");
     }},
    {"RIP.BBS", "Rip.dat", true, 105, "a RIP scene has 105 lines",
     [](const std::vector<std::string_view>& lines) {
       for (std::size_t line = 89; line <= 103; ++line) CheckRipLabel(lines[line - 1]);
     }},
    {"WILDCAT.BBS", "Wc.dat", false, 23, "a WILDCAT page has 23 lines",
     [](const std::vector<std::string_view>& lines) {
       CheckNoControlBytes(lines, "a WILDCAT page holds no control byte but CR and LF");
     }},
};

constexpr const char* kFlagLines[] = {"N", "Y", "yes", ""};
constexpr const char* kModeLines[] = {"DATE", "AMOUNT", "BOTH", "date", "Amount", "both", "DATE "};

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(out.good(), "the harness writes its files");
}

// Regs.dat is an empty line and then the working file's lines newest first,
// each cut to its last 254 bytes; an empty working file leaves it empty.
void CheckRegs(const std::string& working, const std::string& regs) {
  std::string expected;
  if (!working.empty()) {
    std::vector<std::string_view> lines = Lines(working, "a working file is lines that end with CR LF");
    expected = "\r\n";
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
      std::string_view kept = line->size() >= 255 ? line->substr(line->size() - 254) : *line;
      expected.append(kept).append("\r\n");
    }
  }
  FUZZ_CHECK(regs == expected, "Regs.dat is the last working file reversed");
}

// The real file system, except that a sync returns at once: whether the
// bytes reach the disk is not what the runs are fuzzed for, and a sync per
// bulletin would make each input many times slower.
class UnsyncedFileSystem final : public quilltop::testing::ForwardingSystemCalls {
 public:
  quilltop::SystemFailure FlushToDisk(const quilltop::File&) override { return {}; }
};

// A fresh directory that the run works in; it goes, with everything in it,
// when the input is done.
class RunDirectory {
 public:
  RunDirectory() {
    std::string pattern = (fs::temp_directory_path() / "quilltop-fuzz-XXXXXX").string();
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "a temporary directory can be made");
    path_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(path_);
  }
  ~RunDirectory() {
    fs::current_path(previous_);
    fs::remove_all(path_);
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.insert(entry.path().filename().string());
    return names;
  }

 private:
  fs::path path_;
  fs::path previous_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

  bool selected[4];
  std::string config = std::string(kLogFile) + "\r\n";
  for (int i = 0; i < 4; ++i) {
    const int choice = (data[0] >> (2 * i)) & 3;
    selected[i] = choice == 1 || choice == 2;
    config.append(kFlagLines[choice]).append("\r\n").append(kPages[i].path).append("\r\n");
  }
  std::string mode;
  if (const int choice = data[1] & 7; choice < 7) {
    mode = kModeLines[choice];
  } else {
    // Up to the first LF; a CR or Ctrl-Z would end the line or the file
    // early, so they are left out.
    std::size_t lf = rest.find('\n');
    for (char c : rest.substr(0, lf)) {
      if (c != '\r' && c != 26) mode += c;
    }
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
  }
  config.append(mode).append("\r\n");

  // The listing as the run reads it: 255 characters, without trailing
  // spaces and tabs, a to z upper-cased.
  std::string key = mode.substr(0, 255);
  while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const bool modeMatches = key == "DATE" || key == "AMOUNT" || key == "BOTH";

  RunDirectory dir;
  WriteWhole(kConfigFile, config);
  WriteWhole(kLogFile, rest);

  quilltop::Console console;
  quilltop::Screens screens(console);
  UnsyncedFileSystem files;
  quilltop::BackwardReader reader(files);
  try {
    std::vector<std::string> warnings;
    quilltop::RunSequence(files, screens, reader, warnings, [] {});
  } catch (const quilltop::RunStop& stop) {
    std::fprintf(stderr, "run stopped with status %d: %s\n", stop.status, stop.why.c_str());
    FUZZ_CHECK(false, "a run on files it may read and write completes");
  } catch (const quilltop::FileError& error) {
    std::fprintf(stderr, "run-time error %d on %s\n", error.failure().code, error.failure().path.c_str());
    FUZZ_CHECK(false, "a run on files it may read and write completes");
  }

  std::set<std::string> expectedNames = {kConfigFile, kLogFile};
  const Page* last = nullptr;
  for (int i = 0; i < 4; ++i) {
    const Page& page = kPages[i];
    if (selected[i] && modeMatches) expectedNames.insert(page.workingFile);
    const bool rendered = selected[i] && (modeMatches || page.rendersInEveryMode);
    if (!rendered) continue;
    last = &page;
    expectedNames.insert(page.path);
    expectedNames.insert(kRegsFile);
    const std::string bulletin = ReadWhole(page.path);
    const std::vector<std::string_view> lines = Lines(bulletin, "every bulletin line ends with CR LF");
    FUZZ_CHECK(lines.size() == page.lineCount, page.shape);
    page.check(lines);
  }
  FUZZ_CHECK(dir.Names() == expectedNames, "the run leaves its own files and no others");
  if (last != nullptr) CheckRegs(ReadWhole(last->workingFile), ReadWhole(kRegsFile));
  return 0;
}
