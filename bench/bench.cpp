// The benchmark: a whole quilltop run with all four formats, against the
// floor that the file formats force, at several board sizes.
//
// For every member count it writes a member log into DIR/<count>/, and for
// the listings DATE and BOTH runs quilltop there (all four formats "Y") and
// the floor program on the same log, taking turns, REPS times each. It prints
// a table of the minimum and median wall times, their ratio, members per
// second and the peak resident memory of the quilltop process (wait4's
// rusage), and the same rows as CSV when asked to.
//
//   quilltop_bench [--sizes 10000,100000,1000000] [--reps 5] [--dir DIR]
//                  [--csv FILE] [--quilltop PATH] [--floor PATH]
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
#include <stdexcept>
#include <string>
#include <vector>

#include "member_log_text.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::vector<std::uint64_t> sizes{10000, 100000, 1000000};
  int reps = 5;
  std::string dir = "bench-work";
  std::string csv;
  std::string quilltop = QUILLTOP_BENCH_QUILLTOP;
  std::string floor = QUILLTOP_BENCH_FLOOR;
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
};

constexpr const char* kWorkingFiles[] = {"Ans.dat", "Asc.dat", "Rip.dat", "Wc.dat"};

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
    if (i + 1 >= argc) Fail("usage: quilltop_bench [--sizes N,N,...] [--reps R] [--dir DIR] [--csv FILE] "
                            "[--quilltop PATH] [--floor PATH]");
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
    } else {
      Fail("unknown option " + arg);
    }
  }
  options.quilltop = fs::absolute(options.quilltop).string();
  options.floor = fs::absolute(options.floor).string();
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

// "LINES:BYTES" of one working file, for the floor to write as much.
std::string WorkingShape(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("quilltop left no " + path);
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
  std::vector<char> buf(1 << 16);
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    auto got = static_cast<std::size_t>(in.gcount());
    bytes += got;
    lines += static_cast<std::uint64_t>(std::count(buf.data(), buf.data() + got, '\n'));
  }
  if (lines == 0) Fail(path + " holds no working line");
  return std::to_string(lines) + ":" + std::to_string(bytes);
}

double Min(const std::vector<Timing>& ts) {
  double m = ts.front().wall;
  for (const Timing& t : ts) m = std::min(m, t.wall);
  return m;
}

double Median(std::vector<Timing> ts) {
  std::sort(ts.begin(), ts.end(), [](const Timing& a, const Timing& b) { return a.wall < b.wall; });
  std::size_t n = ts.size();
  return n % 2 ? ts[n / 2].wall : (ts[n / 2 - 1].wall + ts[n / 2].wall) / 2;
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

Row Measure(const Options& options, const std::string& dir, std::uint64_t members, const std::string& mode) {
  WriteConfig(dir, mode);
  const std::vector<std::string> quilltop{options.quilltop};
  // One run first, untimed: it warms the page cache and leaves the working
  // files whose shape the floor copies.
  Run(dir, quilltop);
  std::vector<std::string> floor{options.floor, "members.log", "Floor.dat"};
  for (const char* file : kWorkingFiles) floor.push_back(WorkingShape(dir + "/" + file));
  Run(dir, floor);

  Row row;
  row.members = members;
  row.mode = mode;
  for (int rep = 0; rep < options.reps; ++rep) {
    row.quilltop.push_back(Run(dir, quilltop));
    row.floor.push_back(Run(dir, floor));
  }
  return row;
}

struct Derived {
  double qMin, qMedian, fMin, fMedian, ratioMin, ratioMedian, membersPerSecond, usPerMember, user, system, rssMiB;
};

Derived Derive(const Row& row) {
  Derived d{};
  d.qMin = Min(row.quilltop);
  d.qMedian = Median(row.quilltop);
  d.fMin = Min(row.floor);
  d.fMedian = Median(row.floor);
  d.ratioMin = d.qMin / d.fMin;
  d.ratioMedian = d.qMedian / d.fMedian;
  d.membersPerSecond = static_cast<double>(row.members) / d.qMin;
  d.usPerMember = d.qMin * 1e6 / static_cast<double>(row.members);
  d.user = Fastest(row.quilltop).user;
  d.system = Fastest(row.quilltop).system;
  d.rssMiB = PeakMiB(row.quilltop);
  return d;
}

void PrintTable(const std::vector<Row>& rows, int reps) {
  std::printf("quilltop against the floor, %d runs each (wall seconds; user/sys of the fastest quilltop run)\n\n",
              reps);
  std::printf("%9s %-5s %8s %8s %8s %8s %6s %6s %11s %7s %7s %7s %8s\n", "members", "mode", "q min", "q med",
              "fl min", "fl med", "ratio", "r med", "members/s", "us/mem", "user", "sys", "RSS MiB");
  for (const Row& row : rows) {
    Derived d = Derive(row);
    std::printf("%9llu %-5s %8.3f %8.3f %8.3f %8.3f %6.2f %6.2f %11.0f %7.3f %7.3f %7.3f %8.2f\n",
                static_cast<unsigned long long>(row.members), row.mode.c_str(), d.qMin, d.qMedian, d.fMin,
                d.fMedian, d.ratioMin, d.ratioMedian, d.membersPerSecond, d.usPerMember, d.user, d.system,
                d.rssMiB);
  }
  // How time per member grows from each board size to the next, and how
  // far the memory spreads over all of them, per listing.
  std::printf("\n");
  for (const char* mode : {"DATE", "BOTH"}) {
    const Row* before = nullptr;
    double low = 1e300, high = 0;
    for (const Row& row : rows) {
      if (row.mode != mode) continue;
      if (before != nullptr) {
        std::printf("%s: time per member at %llu is %.2f times that at %llu\n", mode,
                    static_cast<unsigned long long>(row.members),
                    Derive(row).usPerMember / Derive(*before).usPerMember,
                    static_cast<unsigned long long>(before->members));
      }
      before = &row;
      low = std::min(low, PeakMiB(row.quilltop));
      high = std::max(high, PeakMiB(row.quilltop));
    }
    if (before != nullptr) std::printf("%s: peak RSS from %.2f to %.2f MiB\n", mode, low, high);
  }
}

void WriteCsv(const std::string& path, const std::vector<Row>& rows, int reps) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) Fail("cannot create " + path);
  std::fprintf(out,
               "members,mode,reps,quilltop_min_s,quilltop_median_s,floor_min_s,floor_median_s,ratio_min,"
               "ratio_median,members_per_s,us_per_member,user_s,sys_s,peak_rss_mib\n");
  for (const Row& row : rows) {
    Derived d = Derive(row);
    std::fprintf(out, "%llu,%s,%d,%.4f,%.4f,%.4f,%.4f,%.3f,%.3f,%.0f,%.4f,%.3f,%.3f,%.2f\n",
                 static_cast<unsigned long long>(row.members), row.mode.c_str(), reps, d.qMin, d.qMedian, d.fMin,
                 d.fMedian, d.ratioMin, d.ratioMedian, d.membersPerSecond, d.usPerMember, d.user, d.system, d.rssMiB);
  }
  if (std::fclose(out) != 0) Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  std::vector<Row> rows;
  for (std::uint64_t members : options.sizes) {
    std::string dir = options.dir + "/" + std::to_string(members);
    fs::create_directories(dir);
    dir = fs::absolute(dir).string();
    WriteLog(dir + "/members.log", members);
    for (const char* mode : {"DATE", "BOTH"}) rows.push_back(Measure(options, dir, members, mode));
    // The log is made afresh each time, and the floor's output is of no use;
    // the bulletins and working files stay for a look.
    fs::remove(dir + "/members.log");
    fs::remove(dir + "/Floor.dat");
  }
  PrintTable(rows, options.reps);
  if (!options.csv.empty()) WriteCsv(options.csv, rows, options.reps);
  return 0;
}
