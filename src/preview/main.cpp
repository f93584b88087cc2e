// quilltop-preview: shows the sysop each bulletin as a caller will see it.
//
//   quilltop-preview [--format F] [--scale N] [-o DIR] [FILE...]
//   quilltop-preview --html [--format F] [-o DIR] [FILE...]
//   quilltop-preview --terminal [--format F] FILE
//
// Without FILE it previews every bulletin that Quilltop.cfg in the current
// directory selects and that exists.

#include <algorithm>
#include <clocale>
#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "preview/bulletin_targets.h"
#include "preview/page_format.h"
#include "preview/page_preview.h"
#include "preview/terminal_text.h"
#include "preview/wildcat_codes.h"
#include "system/dos_name.h"
#include "system/file_facts.h"
#include "system/locale_glyphs.h"
#include "system/path_names.h"
#include "system/system_calls.h"

namespace {

using namespace quilltop::preview;

// A failure of one bulletin or of the board gives 1, a command line that ParseArgs refuses gives
// 2.
constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;
constexpr int kMaxScale = 8;

constexpr const char* kUsage =
    "usage: quilltop-preview [--format ansi|ascii|rip|wildcat] [--scale N] [-o DIR] [FILE...]\n"
    "       quilltop-preview --html [--format ansi|ascii|rip|wildcat] [-o DIR] [FILE...]\n"
    "       quilltop-preview --terminal [--format ansi|ascii|wildcat] FILE\n"
    "       quilltop-preview --help | --version\n"
    "Writes FILE.png for each bulletin into the current directory (into DIR\n"
    "with -o); without FILE, every bulletin that Quilltop.cfg in the current\n"
    "directory selects. --scale N draws each pixel N x N (default 2).\n"
    "--html writes FILE.html instead, and index.html showing them all.\n"
    "--terminal shows a text bulletin here.\n";

struct Options {
  const quilltop::BulletinFormat* format = nullptr;  // nullptr: told from the page
  int scale = 2;
  std::string outDir;
  bool terminal = false;
  bool html = false;
  std::vector<std::string> files;
};

// Thrown by OptionValue and ParseArgs and caught in main, which prints the message above the usage
// text.
struct UsageError {
  std::string message;
};

// A value that follows its option, as "--scale 3" or "--scale=3".
std::string OptionValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name) {
  const std::string& arg = args[i];
  // The "=" is compared too, so a longer option that merely starts with the same name does not
  // match. "--scale=" gives an empty value, which is left to the caller to judge.
  if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0) return arg.substr(name.size() + 1);
  if (i + 1 >= args.size()) throw UsageError{name + " needs a value"};
  // Moves the caller's index onto the value, so that ParseArgs' loop does not take it for a file
  // or an option. The value is taken as it stands, even if it starts with "-".
  return args[++i];
}

Options ParseArgs(const std::vector<std::string>& args) {
  Options options;
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto is = [&](const std::string& name) { return arg == name || arg.starts_with(name + "="); };
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      options.files.push_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "--terminal") {
      options.terminal = true;
    } else if (arg == "--html") {
      options.html = true;
    } else if (is("--format")) {
      const std::string name = OptionValue(args, i, "--format");
      options.format = ParseFormatName(name);
      if (!options.format) throw UsageError{"unknown format \"" + name + "\""};
    } else if (is("--scale")) {
      const std::string value = OptionValue(args, i, "--scale");
      int scale = 0;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), scale);
      if (error != std::errc() || end != value.data() + value.size() || scale < 1 || scale > kMaxScale) {
        throw UsageError{"--scale takes a whole number from 1 to " + std::to_string(kMaxScale)};
      }
      options.scale = scale;
    } else if (is("-o") || is("--output")) {
      options.outDir = OptionValue(args, i, arg.starts_with("--") ? "--output" : "-o");
    } else {
      throw UsageError{"unknown option " + arg};
    }
  }
  if (options.terminal && options.files.size() != 1) throw UsageError{"--terminal shows one FILE"};
  if (options.terminal && options.html) throw UsageError{"--terminal and --html do not go together"};
  return options;
}

// Binary mode keeps the bytes as they are, line ends included. When the file can't be opened,
// bytes stays untouched.
bool ReadWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool IsFile(const std::string& path) {
  return quilltop::LookAt(quilltop::RealSystemCalls(), path).kind == quilltop::PathKind::kRegular;
}

std::string BaseName(const std::string& file) { return file.substr(quilltop::LastComponentStart(file)); }

// NAME in DIR, or in the current directory: never beside the bulletin,
// whose directory the board may serve to its callers.
std::string OutputPath(const std::string& name, const std::string& outDir) {
  if (outDir.empty()) return name;
  return outDir + (outDir.ends_with('/') ? "" : "/") + name;
}

int ShowInTerminal(const Options& options) {
  const std::string& file = options.files.front();
  std::string page;
  if (!ReadWhole(file, page)) {
    const quilltop::SystemFailure why = quilltop::LibraryFailure();
    std::cerr << "quilltop-preview: cannot read " << file << ": " << why.Words() << "\n";
    return kStatusFailed;
  }
  const quilltop::BulletinFormat& format = options.format ? *options.format : DetectFormat(page);
  if (&format == &quilltop::kRipFormat) {
    std::cerr << "quilltop-preview: " << file << " is a RIP scene, a picture: preview it as PNG\n";
    return kStatusFailed;
  }
  if (&format == &quilltop::kWildcatFormat) page = WildcatToAnsi(page, ColourDialect::kAixterm);
  std::setlocale(LC_CTYPE, "");
  std::cout << TerminalText(page, quilltop::LocaleGlyphs()) << std::flush;
  return std::cout ? 0 : kStatusFailed;
}

// One picture to make. Jobs from the board carry the format of their configuration entry; jobs
// from the command line carry the --format value, if any.
struct Job {
  std::string file;
  const quilltop::BulletinFormat* format;  // nullptr: told from the page
};

// The bulletins of the board in the current directory that exist.
std::optional<std::vector<Job>> BoardJobs() {
  std::optional<quilltop::RunConfig> config;
  try {
    config = ReadBoardConfig();
  } catch (const quilltop::FileError& error) {
    const quilltop::SystemFailure& why = error.failure().why;
    std::cerr << "quilltop-preview: cannot read Quilltop.cfg: " << why.Words() << "\n";
    return std::nullopt;
  }
  if (!config) {
    std::cerr << "quilltop-preview: no FILE given and no Quilltop.cfg in the current directory\n" << kUsage;
    return std::nullopt;
  }
  std::vector<Job> jobs;
  for (const BulletinTarget& target : SelectedBulletins(*config)) {
    const std::string path = quilltop::ResolveDosName(quilltop::RealSystemCalls(), target.path);
    if (IsFile(path)) {
      jobs.push_back({path, target.format});
    } else {
      std::cerr << "quilltop-preview: " << target.path << " (" << FormatName(*target.format)
                << ") does not exist yet; run quilltop first\n";
    }
  }
  return jobs;
}

// The bulletins named, or those of the board in the current directory.
std::optional<std::vector<Job>> JobsOf(const Options& options) {
  if (options.files.empty()) return BoardJobs();
  std::vector<Job> jobs;
  for (const std::string& file : options.files) jobs.push_back({file, options.format});
  return jobs;
}

// Each bulletin read and made into what `make` writes (returning the path
// written), the failures told; the exit status.
template <typename Make>
int ForEachBulletin(const std::vector<Job>& jobs, RipFontCache& fonts, Make make) {
  bool toldFont = false;
  int status = 0;
  for (const Job& job : jobs) {
    std::string page;
    if (!ReadWhole(job.file, page)) {
      const quilltop::SystemFailure why = quilltop::LibraryFailure();
      std::cerr << "quilltop-preview: cannot read " << job.file << ": " << why.Words() << "\n";
      status = kStatusFailed;
      continue;
    }
    const quilltop::BulletinFormat& format = job.format ? *job.format : DetectFormat(page);
    std::string written;
    try {
      written = make(job, page, format);
    } catch (const PreviewError& error) {
      std::cerr << "quilltop-preview: " << job.file << ": " << error.what() << "\n";
      status = kStatusFailed;
      continue;
    }
    if (&format == &quilltop::kRipFormat && !fonts.HasScriptFont() && !toldFont) {
      std::cerr << "quilltop-preview: no " << fonts.scriptFontPath()
                << " (hershey-fonts-data): font 7 drawn with the 8 x 8 font\n";
      toldFont = true;
    }
    std::cout << job.file << " (" << FormatName(format) << ") -> " << written << "\n";
  }
  return status;
}

int WritePictures(const Options& options) {
  auto jobs = JobsOf(options);
  if (!jobs) return kStatusFailed;
  RipFontCache fonts;
  return ForEachBulletin(*jobs, fonts,
                         [&](const Job& job, std::string_view page, const quilltop::BulletinFormat& format) {
                           const std::string png = OutputPath(BaseName(job.file) + ".png", options.outDir);
                           Surface picture = RenderPage(page, format, options.scale, fonts);
                           WritePng(picture.get(), png);
                           return png;
                         });
}

// NAME.html for each bulletin, then index.html with them all in the order
// quilltop writes them.
int WriteWebPages(const Options& options) {
  auto jobs = JobsOf(options);
  if (!jobs) return kStatusFailed;
  RipFontCache fonts;
  std::vector<IndexEntry> entries;
  int status = ForEachBulletin(*jobs, fonts,
                               [&](const Job& job, std::string_view page, const quilltop::BulletinFormat& format) {
                                 const std::string name = BaseName(job.file);
                                 const std::string html = OutputPath(name + ".html", options.outDir);
                                 IndexEntry entry{name, name + ".html", &format, RenderWebPart(page, format, fonts)};
                                 WriteWebPage(html, WebPage(name + " (" + format.name + ")", entry.part));
                                 entries.push_back(std::move(entry));
                                 return html;
                               });
  std::stable_sort(entries.begin(), entries.end(),
                   [](const IndexEntry& a, const IndexEntry& b) { return a.format->position < b.format->position; });
  const std::string index = OutputPath("index.html", options.outDir);
  try {
    WriteWebPage(index, IndexPage(entries));
  } catch (const PreviewError& error) {
    std::cerr << "quilltop-preview: " << error.what() << "\n";
    return kStatusFailed;
  }
  std::cout << "-> " << index << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--version" || arg == "-V") {
      std::cout << "quilltop-preview " QUILLTOP_VERSION "\n";
      return 0;
    }
  }
  Options options;
  try {
    options = ParseArgs(args);
  } catch (const UsageError& error) {
    std::cerr << "quilltop-preview: " << error.message << "\n" << kUsage;
    return kStatusUsage;
  }
  if (options.terminal) return ShowInTerminal(options);
  return options.html ? WriteWebPages(options) : WritePictures(options);
}
