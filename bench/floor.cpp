// The least work that the files of a run force on it, timed by the
// benchmark beside quilltop itself.
//
// One pass per format that quilltop writes, in its order; each pass does
// what the files on disk need and nothing more:
// - reads the member log from start to end in 64 KiB blocks (every collect
//   stage reads the whole log);
// - meanwhile writes LINES working lines of BYTES bytes in all to its
//   working file, one write system call per line, since after every collect
//   step the file on disk holds every line so far;
// - reads that working file back in 64 KiB blocks and writes Regs.dat in
//   full from them (an empty line, then as many bytes again) in 64 KiB
//   writes, since every render stage rebuilds Regs.dat from it;
// - writes the format's bulletin, one write.
// No byte is looked at: the lines are spaces, Regs.dat holds the working
// file's bytes in their own order.
//
//   quilltop_bench_floor LOG DIR PAGE,PAGE,PAGE,PAGE LINES:BYTES [LINES:BYTES ...]
//
// The working files are DIR/Floor1.dat and on, Regs.dat is DIR/FloorRegs.dat
// and the bulletins DIR/Floor1.page and on: the same files for every run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 64 * 1024;

struct Pass {
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
};

bool ParsePass(const char* text, Pass& pass) {
  char* end = nullptr;
  pass.lines = std::strtoull(text, &end, 10);
  if (end == text || *end != ':') return false;
  const char* bytes = end + 1;
  pass.bytes = std::strtoull(bytes, &end, 10);
  return end != bytes && *end == '\0' && (pass.lines > 0 || pass.bytes == 0);
}

bool ParsePages(const char* text, std::vector<std::uint64_t>& pages) {
  const char* p = text;
  while (true) {
    char* end = nullptr;
    std::uint64_t bytes = std::strtoull(p, &end, 10);
    if (end == p) return false;
    pages.push_back(bytes);
    if (*end == '\0') return true;
    if (*end != ',') return false;
    p = end + 1;
  }
}

[[noreturn]] void Die(const char* what, const std::string& path) {
  std::fprintf(stderr, "quilltop_bench_floor: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
  std::exit(1);
}

void WriteAll(int fd, const char* data, std::size_t size, const std::string& path) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Die("cannot write", path);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::size_t ReadSome(int fd, char* data, std::size_t size, const std::string& path) {
  while (true) {
    ssize_t n = ::read(fd, data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) Die("cannot read", path);
  }
}

// Made as quilltop makes its scratch files: truncated, closed once while
// empty and opened again, so that the file system does not write it back as
// soon as it is closed (see TextWriter::CreateScratch).
int CreateScratch(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || ::close(fd) != 0) Die("cannot create", path);
  fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) Die("cannot open", path);
  return fd;
}

void CloseOrDie(int fd, const std::string& path) {
  if (::close(fd) != 0) Die("cannot close", path);
}

// The collect stage's share: the log read, the working lines written, spread
// over the log as quilltop spreads them (by the time a share of the log has
// been read, the same share of lines is written).
void Collect(const char* logPath, const std::string& workingPath, const Pass& pass, std::vector<char>& block) {
  int log = ::open(logPath, O_RDONLY | O_CLOEXEC);
  if (log < 0) Die("cannot open", logPath);
  struct stat st;
  if (::fstat(log, &st) != 0) Die("cannot stat", logPath);
  const std::uint64_t logSize = static_cast<std::uint64_t>(st.st_size);
  int out = CreateScratch(workingPath);

  const std::uint64_t shortLine = pass.lines ? pass.bytes / pass.lines : 0;
  const std::uint64_t longLines = pass.lines ? pass.bytes % pass.lines : 0;  // one byte more
  std::vector<char> line(shortLine + 1, ' ');
  std::uint64_t read = 0;
  std::uint64_t written = 0;
  while (true) {
    std::size_t n = ReadSome(log, block.data(), block.size(), logPath);
    read += n;
    const std::uint64_t due = n == 0 || logSize == 0 ? pass.lines : pass.lines * read / logSize;
    for (; written < due && written < pass.lines; ++written) {
      WriteAll(out, line.data(), shortLine + (written < longLines ? 1 : 0), workingPath);
    }
    if (n == 0) break;
  }
  CloseOrDie(out, workingPath);
  CloseOrDie(log, logPath);
}

// The render stage's share: the working file read back and Regs.dat
// written in full, then the page.
void Render(const std::string& workingPath, const std::string& regsPath, const std::string& pagePath,
            std::uint64_t pageBytes, std::vector<char>& block) {
  int working = ::open(workingPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (working < 0) Die("cannot open", workingPath);
  int regs = CreateScratch(regsPath);
  WriteAll(regs, "\r\n", 2, regsPath);
  while (std::size_t n = ReadSome(working, block.data(), block.size(), workingPath)) {
    WriteAll(regs, block.data(), n, regsPath);
  }
  CloseOrDie(regs, regsPath);
  CloseOrDie(working, workingPath);

  int page = CreateScratch(pagePath);
  std::vector<char> bytes(pageBytes, ' ');
  WriteAll(page, bytes.data(), bytes.size(), pagePath);
  CloseOrDie(page, pagePath);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s LOG DIR PAGE,PAGE,PAGE,PAGE LINES:BYTES [LINES:BYTES ...]\n", argv[0]);
    return 64;
  }
  const std::string dir = argv[2];
  std::vector<std::uint64_t> pages;
  if (!ParsePages(argv[3], pages)) {
    std::fprintf(stderr, "%s: not a list of page sizes: %s\n", argv[0], argv[3]);
    return 64;
  }
  std::vector<Pass> passes;
  for (int i = 4; i < argc; ++i) {
    Pass pass;
    if (!ParsePass(argv[i], pass)) {
      std::fprintf(stderr, "%s: not LINES:BYTES: %s\n", argv[0], argv[i]);
      return 64;
    }
    passes.push_back(pass);
  }
  if (passes.size() != pages.size()) {
    std::fprintf(stderr, "%s: %zu passes but %zu pages\n", argv[0], passes.size(), pages.size());
    return 64;
  }
  std::vector<char> block(kBlock);
  for (std::size_t i = 0; i < passes.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string working = dir + "/Floor" + n + ".dat";
    Collect(argv[1], working, passes[i], block);
    Render(working, dir + "/FloorRegs.dat", dir + "/Floor" + n + ".page", pages[i], block);
  }
  return 0;
}
