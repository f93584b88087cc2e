// The least work that the file formats force on a run, timed by the
// benchmark beside quilltop itself.
//
// For every pass named on the command line: read the member log from start
// to end in 64 KiB blocks, and meanwhile write LINES working lines of BYTES
// bytes in all to OUT, one write system call per line on a descriptor kept
// open for the pass. One pass per format that quilltop writes.
//
//   quilltop_bench_floor LOG OUT LINES:BYTES [LINES:BYTES ...]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

[[noreturn]] void Die(const char* what, const char* path) {
  std::fprintf(stderr, "quilltop_bench_floor: %s %s: %s\n", what, path, std::strerror(errno));
  std::exit(1);
}

void WriteAll(int fd, const char* data, std::size_t size, const char* path) {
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

// The working lines are spread over the log as quilltop spreads them: by the
// time a share of the log has been read, the same share of lines is written.
void RunPass(const char* logPath, const char* outPath, const Pass& pass, std::vector<char>& block) {
  int log = ::open(logPath, O_RDONLY | O_CLOEXEC);
  if (log < 0) Die("cannot open", logPath);
  struct stat st;
  if (::fstat(log, &st) != 0) Die("cannot stat", logPath);
  const std::uint64_t logSize = static_cast<std::uint64_t>(st.st_size);
  // Made as quilltop makes its working files: truncated, closed once while
  // empty and opened again, so that the file system does not write it back
  // as soon as it is closed (see TextWriter::CreateScratch).
  int out = ::open(outPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0 || ::close(out) != 0) Die("cannot create", outPath);
  out = ::open(outPath, O_WRONLY | O_CLOEXEC);
  if (out < 0) Die("cannot open", outPath);

  const std::uint64_t shortLine = pass.lines ? pass.bytes / pass.lines : 0;
  const std::uint64_t longLines = pass.lines ? pass.bytes % pass.lines : 0;  // one byte more
  std::vector<char> line(shortLine + 1, ' ');
  std::uint64_t read = 0;
  std::uint64_t written = 0;
  while (true) {
    ssize_t n = ::read(log, block.data(), block.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Die("cannot read", logPath);
    }
    read += static_cast<std::uint64_t>(n);
    const std::uint64_t due = n == 0 || logSize == 0 ? pass.lines : pass.lines * read / logSize;
    for (; written < due && written < pass.lines; ++written) {
      WriteAll(out, line.data(), shortLine + (written < longLines ? 1 : 0), outPath);
    }
    if (n == 0) break;
  }
  if (::close(out) != 0) Die("cannot close", outPath);
  ::close(log);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s LOG OUT LINES:BYTES [LINES:BYTES ...]\n", argv[0]);
    return 64;
  }
  std::vector<Pass> passes;
  for (int i = 3; i < argc; ++i) {
    Pass pass;
    if (!ParsePass(argv[i], pass)) {
      std::fprintf(stderr, "%s: not LINES:BYTES: %s\n", argv[0], argv[i]);
      return 64;
    }
    passes.push_back(pass);
  }
  std::vector<char> block(kBlock);
  for (const Pass& pass : passes) RunPass(argv[1], argv[2], pass, block);
  return 0;
}
