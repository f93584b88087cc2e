// The memory of a run whose member log comes through a pipe on standard
// input: every format reads the log from its first byte, and the pipe can
// be read once, so the run copies it into an unnamed temporary file a block
// at a time. This shows that the run's peak resident memory stays the same
// whatever the log's size, and that the pages are those of the same log
// named in Quilltop.cfg.
//
// For every member count it writes a member log into DIR/<count>/, runs
// quilltop there once on the named log and once with line 1 of Quilltop.cfg
// empty and the log fed through a pipe, and prints the peak resident memory
// of both runs (wait4's rusage) and whether their files are alike.
//
//   quilltop_bench_stdin [--sizes 10000,100000,1000000] [--dir DIR] [--quilltop PATH]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "member_log_text.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "quilltop_bench_stdin: %s\n", what.c_str());
  std::exit(1);
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("no " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteConfig(const std::string& dir, const std::string& logPath) {
  std::ofstream cfg(dir + "/Quilltop.cfg", std::ios::binary | std::ios::trunc);
  for (const std::string& line : {logPath, std::string("Y"), std::string("newmem.ans"), std::string("Y"),
                                  std::string("newmem.asc"), std::string("Y"), std::string("newmem.rip"),
                                  std::string("Y"), std::string("newmem.bbs"), std::string("DATE")}) {
    cfg << line << "\r\n";
  }
  if (!cfg) Fail("cannot write " + dir + "/Quilltop.cfg");
}

// Runs quilltop in `dir`, its standard input `log` through a pipe that a
// child of its own fills (or /dev/null where `log` is empty), and returns
// its peak resident memory in KiB.
long Run(const std::string& quilltop, const std::string& dir, const std::string& log) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) Fail(std::string("pipe: ") + std::strerror(errno));
  pid_t feeder = -1;
  if (!log.empty()) {
    feeder = fork();
    if (feeder == 0) {
      close(pipeFds[0]);
      int in = open(log.c_str(), O_RDONLY);
      char block[1 << 16];
      ssize_t n;
      while (in >= 0 && (n = read(in, block, sizeof block)) > 0) {
        for (ssize_t put = 0; put < n;) {
          ssize_t w = write(pipeFds[1], block + put, static_cast<std::size_t>(n - put));
          if (w <= 0) _exit(1);
          put += w;
        }
      }
      _exit(0);
    }
  }
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int null = open("/dev/null", O_RDWR);
    dup2(log.empty() ? null : pipeFds[0], 0);
    dup2(null, 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    if (chdir(dir.c_str()) != 0) _exit(120);
    execl(quilltop.c_str(), quilltop.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[0]);
  close(pipeFds[1]);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) Fail(std::string("wait4: ") + std::strerror(errno));
  }
  if (feeder > 0) waitpid(feeder, nullptr, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("quilltop in " + dir + " did not end with status 0");
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::uint64_t> sizes{10000, 100000, 1000000};
  std::string dir = "bench-stdin";
  std::string quilltop = QUILLTOP_BENCH_QUILLTOP;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string arg = argv[i], value = argv[i + 1];
    if (arg == "--sizes") {
      sizes.clear();
      for (std::size_t at = 0; at <= value.size();) {
        std::size_t comma = value.find(',', at);
        sizes.push_back(std::strtoull(value.substr(at, comma - at).c_str(), nullptr, 10));
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
    } else if (arg == "--dir") {
      dir = value;
    } else if (arg == "--quilltop") {
      quilltop = value;
    } else {
      Fail("usage: quilltop_bench_stdin [--sizes N,N,...] [--dir DIR] [--quilltop PATH]");
    }
  }
  quilltop = fs::absolute(quilltop).string();
  std::printf("%9s %12s %12s %6s\n", "members", "named KiB", "piped KiB", "same");
  for (std::uint64_t members : sizes) {
    const std::string named = fs::absolute(dir + "/" + std::to_string(members)).string();
    const std::string piped = named + "-piped";
    fs::create_directories(named);
    fs::create_directories(piped);
    {
      std::ofstream out(named + "/members.log", std::ios::binary | std::ios::trunc);
      quilltop::bench::MemberLogText text;
      std::string block;
      for (std::uint64_t m = 0; m < members; ++m) {
        text.NextBlock(block);
        out << block;
      }
      if (!out) Fail("cannot write the member log");
    }
    WriteConfig(named, "members.log");
    WriteConfig(piped, "");
    const long namedKiB = Run(quilltop, named, "");
    const long pipedKiB = Run(quilltop, piped, named + "/members.log");
    bool same = true;
    for (const char* file : {"newmem.ans", "newmem.asc", "newmem.rip", "newmem.bbs", "Ans.dat", "Asc.dat", "Rip.dat",
                             "Wc.dat", "Regs.dat"}) {
      same = same && Contents(named + "/" + file) == Contents(piped + "/" + file);
    }
    std::printf("%9llu %12ld %12ld %6s\n", static_cast<unsigned long long>(members), namedKiB, pipedKiB,
                same ? "yes" : "NO");
    if (!same) return 1;
  }
  return 0;
}
