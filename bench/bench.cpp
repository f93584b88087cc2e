// The benchmark: a whole quilltop run with all four formats, against the
// floor that the run's files force (floor.cpp), at several board sizes, and
// if asked against another quilltop build on the same boards.
//
// For every member count it writes a member log into DIR/<count>/, and for
// each ListingMode (DATE, AMOUNT, BOTH) runs quilltop there (all four
// formats "Y") and the floor program on the same log, REPS times each, in
// interleaved turns: one turn is a run of each, in an order that alternates
// from turn to turn, so that a machine that gets busier or quieter weighs on
// both alike. The ratio of a turn is quilltop's time over the floor's; the
// table shows the median times and the minimum, median and maximum of the
// turns' ratios, members per second and the peak resident memory of the
// quilltop process (wait4's rusage), and the same rows as CSV when asked to.
//
// With --against OTHER, each turn runs OTHER too, in DIR/<count>-against/
// on the same log (a hard link), and the table adds the ratio of this build
// to OTHER per turn, and whether the two left the same bytes in every file
// they wrote.
//
//   quilltop_bench [--sizes 100000,1000000] [--reps 5] [--dir DIR]
//                  [--csv FILE] [--quilltop PATH] [--floor PATH]
//                  [--against OTHER_QUILLTOP]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "member_log_text.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::vector<std::uint64_t> sizes{100000, 1000000};
  int reps = 5;
  std::string dir = "bench-work";
  std::string csv;
  std::string quilltop = QUILLTOP_BENCH_QUILLTOP;
  std::string floor = QUILLTOP_BENCH_FLOOR;
  std::string against;  // empty: no other build
};

struct Timing {
  double wall = 0;    // seconds
  double user = 0;    // seconds of CPU in the process
  double system = 0;  // seconds in the kernel for it
  long maxRssKiB = 0;
};

struct Row {
  std::uint64_t members = 0;
  std::string mode;
  std::vector<Timing> quilltop;
  std::vector<Timing> floor;
  std::vector<Timing> other;  // with --against
  bool sameBytes = true;      // with --against: every file alike
};

constexpr const char* kModes[] = {"DATE", "AMOUNT", "BOTH"};
constexpr const char* kWorkingFiles[] = {"Ans.dat", "Asc.dat", "Rip.dat", "Wc.dat"};
constexpr const char* kPages[] = {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs"};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "quilltop_bench: %s\n", what.c_str());
  std::exit(1);
}

std::vector<std::uint64_t> ParseSizes(const std::string& text) {
  std::vector<std::uint64_t> sizes;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    char* end = nullptr;
    unsigned long long n = std::strtoull(item.c_str(), &end, 10);
    if (item.empty() || *end != '\0' || n == 0) Fail("not a member count: " + item);
    sizes.push_back(n);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return sizes;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) {
      Fail(
          "usage: quilltop_bench [--sizes N,N,...] [--reps R] [--dir DIR] [--csv FILE] "
          "[--quilltop PATH] [--floor PATH] [--against OTHER_QUILLTOP]");
    }
    std::string value = argv[++i];
    if (arg == "--sizes") {
      options.sizes = ParseSizes(value);
    } else if (arg == "--reps") {
      options.reps = std::atoi(value.c_str());
      if (options.reps < 1) Fail("--reps needs a count of at least 1");
    } else if (arg == "--dir") {
      options.dir = value;
    } else if (arg == "--csv") {
      options.csv = value;
    } else if (arg == "--quilltop") {
      options.quilltop = value;
    } else if (arg == "--floor") {
      options.floor = value;
    } else if (arg == "--against") {
      options.against = value;
    } else {
      Fail("unknown option " + arg);
    }
  }
  options.quilltop = fs::absolute(options.quilltop).string();
  options.floor = fs::absolute(options.floor).string();
  if (!options.against.empty()) options.against = fs::absolute(options.against).string();
  return options;
}

double Seconds(const timeval& tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6; }

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Runs a program in `dir` without a controlling terminal, as a board event
// would, with its output thrown away; fails unless it exits with status 0.
// What earlier runs left to write back goes to the disk first, untimed, so
// that no run waits behind the one before it.
Timing Run(const std::string& dir, const std::vector<std::string>& args) {
  sync();
  double start = Now();
  pid_t pid = fork();
  if (pid < 0) Fail(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    setsid();
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    if (chdir(dir.c_str()) != 0) _exit(120);
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) Fail(std::string("wait4: ") + std::strerror(errno));
  }
  Timing t;
  t.wall = Now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fail(args[0] + " in " + dir + " ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
  }
  t.user = Seconds(usage.ru_utime);
  t.system = Seconds(usage.ru_stime);
  t.maxRssKiB = usage.ru_maxrss;
  return t;
}

void WriteLog(const std::string& path, std::uint64_t members) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) Fail("cannot create " + path);
  quilltop::bench::MemberLogText text;
  std::string block;
  for (std::uint64_t i = 0; i < members; ++i) {
    text.NextBlock(block);
    std::fwrite(block.data(), 1, block.size(), out);
  }
  if (std::ferror(out) || std::fclose(out) != 0) Fail("cannot write " + path);
}

void WriteConfig(const std::string& dir, const std::string& mode) {
  std::ofstream cfg(dir + "/Quilltop.cfg", std::ios::binary | std::ios::trunc);
  for (const char* line : {"members.log", "Y", "newmem.ans", "Y", "newmem.asc", "Y", "newmem.rip", "Y", "newmem.bbs"}) {
    cfg << line << "\r\n";
  }
  cfg << mode << "\r\n";
  if (!cfg) Fail("cannot write " + dir + "/Quilltop.cfg");
}

// A file quilltop wrote, opened for reading.
std::ifstream OpenWritten(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("quilltop left no " + path);
  return in;
}

// Reads the next block of `in` into `block`; its size, 0 at the end. Files
// are read a block at a time: the benchmark's own memory stays small, since
// a child's peak resident memory counts the pages it had from the benchmark
// before it became quilltop.
std::size_t ReadBlock(std::ifstream& in, std::vector<char>& block) {
  in.read(block.data(), static_cast<std::streamsize>(block.size()));
  return static_cast<std::size_t>(in.gcount());
}

// "LINES:BYTES" of one working file, for the floor to write as much.
std::string WorkingShape(const std::string& path) {
  std::ifstream in = OpenWritten(path);
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
  std::vector<char> block(1 << 16);
  while (std::size_t got = ReadBlock(in, block)) {
    bytes += got;
    lines += static_cast<std::uint64_t>(std::count(block.data(), block.data() + got, '\n'));
  }
  if (lines == 0) Fail(path + " holds no working line");
  return std::to_string(lines) + ":" + std::to_string(bytes);
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::ifstream inA = OpenWritten(a);
  std::ifstream inB = OpenWritten(b);
  std::vector<char> blockA(1 << 16);
  std::vector<char> blockB(1 << 16);
  while (true) {
    std::size_t gotA = ReadBlock(inA, blockA);
    std::size_t gotB = ReadBlock(inB, blockB);
    if (gotA != gotB ||
        !std::equal(blockA.begin(), blockA.begin() + static_cast<std::ptrdiff_t>(gotA), blockB.begin())) {
      return false;
    }
    if (gotA == 0) return true;
  }
}

// "BYTES,BYTES,BYTES,BYTES" of the four bulletins.
std::string PageSizes(const std::string& dir) {
  std::string sizes;
  for (const char* page : kPages) {
    if (!sizes.empty()) sizes += ',';
    sizes += std::to_string(fs::file_size(dir + "/" + page));
  }
  return sizes;
}

// Whether two runs left the same bytes in every file a run writes.
bool SameFiles(const std::string& dir, const std::string& otherDir) {
  std::vector<std::string> files(std::begin(kWorkingFiles), std::end(kWorkingFiles));
  files.insert(files.end(), std::begin(kPages), std::end(kPages));
  files.push_back("Regs.dat");
  for (const std::string& file : files) {
    if (!SameBytes(dir + "/" + file, otherDir + "/" + file)) {
      std::fprintf(stderr, "quilltop_bench: %s differs between %s and %s\n", file.c_str(), dir.c_str(),
                   otherDir.c_str());
      return false;
    }
  }
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<double> Walls(const std::vector<Timing>& ts) {
  std::vector<double> walls;
  for (const Timing& t : ts) walls.push_back(t.wall);
  return walls;
}

// The ratio of each turn: a's time over b's.
std::vector<double> Ratios(const std::vector<Timing>& a, const std::vector<Timing>& b) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i].wall / b[i].wall);
  return ratios;
}

// The user and system seconds of the fastest run.
const Timing& Fastest(const std::vector<Timing>& ts) {
  return *std::min_element(ts.begin(), ts.end(), [](const Timing& a, const Timing& b) { return a.wall < b.wall; });
}

double PeakMiB(const std::vector<Timing>& ts) {
  long peak = 0;
  for (const Timing& t : ts) peak = std::max(peak, t.maxRssKiB);
  return static_cast<double>(peak) / 1024.0;
}

Row Measure(const Options& options, const std::string& dir, const std::string& otherDir, std::uint64_t members,
            const std::string& mode) {
  WriteConfig(dir, mode);
  const std::vector<std::string> quilltop{options.quilltop};
  const std::vector<std::string> other{options.against};
  const bool against = !options.against.empty();
  Row row;
  row.members = members;
  row.mode = mode;
  // One run of each first, untimed: it warms the page cache and leaves the
  // files whose shape the floor copies and whose bytes the builds compare.
  Run(dir, quilltop);
  if (against) {
    WriteConfig(otherDir, mode);
    Run(otherDir, other);
    row.sameBytes = SameFiles(dir, otherDir);
  }
  std::vector<std::string> floor{options.floor, "members.log", dir, PageSizes(dir)};
  for (const char* file : kWorkingFiles) floor.push_back(WorkingShape(dir + "/" + file));
  Run(dir, floor);

  for (int rep = 0; rep < options.reps; ++rep) {
    // Every other turn the other way round.
    if (rep % 2 == 0) {
      row.quilltop.push_back(Run(dir, quilltop));
      if (against) row.other.push_back(Run(otherDir, other));
      row.floor.push_back(Run(dir, floor));
    } else {
      row.floor.push_back(Run(dir, floor));
      if (against) row.other.push_back(Run(otherDir, other));
      row.quilltop.push_back(Run(dir, quilltop));
    }
  }
  return row;
}

struct Spread {
  double min = 0, median = 0, max = 0;
};

Spread SpreadOf(const std::vector<double>& values) {
  return {*std::min_element(values.begin(), values.end()), Median(values),
          *std::max_element(values.begin(), values.end())};
}

struct Derived {
  double qMedian, fMedian, oMedian, membersPerSecond, usPerMember, user, system, rssMiB;
  Spread ratio;    // quilltop / floor, per turn
  Spread against;  // quilltop / other, per turn
};

Derived Derive(const Row& row) {
  Derived d{};
  d.qMedian = Median(Walls(row.quilltop));
  d.fMedian = Median(Walls(row.floor));
  d.ratio = SpreadOf(Ratios(row.quilltop, row.floor));
  if (!row.other.empty()) {
    d.oMedian = Median(Walls(row.other));
    d.against = SpreadOf(Ratios(row.quilltop, row.other));
  }
  d.membersPerSecond = static_cast<double>(row.members) / d.qMedian;
  d.usPerMember = d.qMedian * 1e6 / static_cast<double>(row.members);
  d.user = Fastest(row.quilltop).user;
  d.system = Fastest(row.quilltop).system;
  d.rssMiB = PeakMiB(row.quilltop);
  return d;
}

void PrintTable(const std::vector<Row>& rows, const Options& options) {
  const bool against = !options.against.empty();
  std::printf(
      "quilltop against the floor, %d interleaved turns (wall seconds, medians; ratios per turn: "
      "min, median, max; user/sys of the fastest quilltop run)\n",
      options.reps);
  if (against) std::printf("other build: %s\n", options.against.c_str());
  std::printf("\n%9s %-6s %8s %8s %6s %6s %6s", "members", "mode", "quilltop", "floor", "r min", "r med", "r max");
  if (against) std::printf(" %8s %6s %6s %6s %5s", "other", "o min", "o med", "o max", "same");
  std::printf(" %10s %7s %7s %7s %8s\n", "members/s", "us/mem", "user", "sys", "RSS MiB");
  for (const Row& row : rows) {
    Derived d = Derive(row);
    std::printf("%9llu %-6s %8.3f %8.3f %6.2f %6.2f %6.2f", static_cast<unsigned long long>(row.members),
                row.mode.c_str(), d.qMedian, d.fMedian, d.ratio.min, d.ratio.median, d.ratio.max);
    if (against) {
      std::printf(" %8.3f %6.2f %6.2f %6.2f %5s", d.oMedian, d.against.min, d.against.median, d.against.max,
                  row.sameBytes ? "yes" : "NO");
    }
    std::printf(" %10.0f %7.3f %7.3f %7.3f %8.2f\n", d.membersPerSecond, d.usPerMember, d.user, d.system, d.rssMiB);
  }
  // How time per member grows from each board size to the next, and how
  // far the memory spreads over all of them, per listing.
  std::printf("\n");
  for (const char* mode : kModes) {
    const Row* before = nullptr;
    double low = 1e300, high = 0;
    for (const Row& row : rows) {
      if (row.mode != mode) continue;
      if (before != nullptr) {
        std::printf("%s: time per member at %llu is %.2f times that at %llu\n", mode,
                    static_cast<unsigned long long>(row.members), Derive(row).usPerMember / Derive(*before).usPerMember,
                    static_cast<unsigned long long>(before->members));
      }
      before = &row;
      low = std::min(low, PeakMiB(row.quilltop));
      high = std::max(high, PeakMiB(row.quilltop));
    }
    if (before != nullptr) std::printf("%s: peak RSS from %.2f to %.2f MiB\n", mode, low, high);
  }
}

void WriteCsv(const std::vector<Row>& rows, const Options& options) {
  std::FILE* out = std::fopen(options.csv.c_str(), "w");
  if (out == nullptr) Fail("cannot create " + options.csv);
  std::fprintf(out,
               "members,mode,reps,quilltop_median_s,floor_median_s,ratio_min,ratio_median,ratio_max,members_per_s,"
               "us_per_member,user_s,sys_s,peak_rss_mib,other_median_s,against_min,against_median,against_max,"
               "same_bytes\n");
  for (const Row& row : rows) {
    Derived d = Derive(row);
    std::fprintf(out, "%llu,%s,%d,%.4f,%.4f,%.3f,%.3f,%.3f,%.0f,%.4f,%.3f,%.3f,%.2f",
                 static_cast<unsigned long long>(row.members), row.mode.c_str(), options.reps, d.qMedian, d.fMedian,
                 d.ratio.min, d.ratio.median, d.ratio.max, d.membersPerSecond, d.usPerMember, d.user, d.system,
                 d.rssMiB);
    if (row.other.empty()) {
      std::fprintf(out, ",,,,,\n");
    } else {
      std::fprintf(out, ",%.4f,%.3f,%.3f,%.3f,%s\n", d.oMedian, d.against.min, d.against.median, d.against.max,
                   row.sameBytes ? "yes" : "no");
    }
  }
  if (std::fclose(out) != 0) Fail("cannot write " + options.csv);
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  std::vector<Row> rows;
  for (std::uint64_t members : options.sizes) {
    std::string dir = options.dir + "/" + std::to_string(members);
    std::string otherDir = dir + "-against";
    fs::create_directories(dir);
    dir = fs::absolute(dir).string();
    WriteLog(dir + "/members.log", members);
    if (!options.against.empty()) {
      fs::create_directories(otherDir);
      otherDir = fs::absolute(otherDir).string();
      fs::remove(otherDir + "/members.log");
      fs::create_hard_link(dir + "/members.log", otherDir + "/members.log");
    }
    for (const char* mode : kModes) rows.push_back(Measure(options, dir, otherDir, members, mode));
    // The log is made afresh each time, and the floor's files are of no
    // use; the bulletins and working files stay for a look.
    for (const std::string& d : {dir, otherDir}) fs::remove(d + "/members.log");
    for (const char* floorFile : {"Floor1.dat", "Floor2.dat", "Floor3.dat", "Floor4.dat", "FloorRegs.dat",
                                  "Floor1.page", "Floor2.page", "Floor3.page", "Floor4.page"}) {
      fs::remove(dir + "/" + floorFile);
    }
  }
  PrintTable(rows, options);
  if (!options.csv.empty()) WriteCsv(rows, options);
  // A build that wrote other bytes is no build to compare times with.
  for (const Row& row : rows) {
    if (!row.sameBytes) Fail("the other build wrote other bytes; see above");
  }
  return 0;
}
