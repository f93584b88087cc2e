// Writes a member log of N supporting members for the benchmark: 13-line
// blocks laid out as a board writes them, with names of varied length, dates
// that move forward over the years and amounts from a few dollars to a few
// hundred. The same N always gives the same bytes.
//
//   quilltop_bench_log N PATH
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "member_log_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MEMBERS PATH\n", argv[0]);
    return 64;
  }
  char* end = nullptr;
  unsigned long long members = std::strtoull(argv[1], &end, 10);
  if (end == argv[1] || *end != '\0') {
    std::fprintf(stderr, "%s: not a member count: %s\n", argv[0], argv[1]);
    return 64;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  quilltop::bench::MemberLogText text;
  std::string block;
  for (std::uint64_t i = 0; i < members; ++i) {
    text.NextBlock(block);
    if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
      std::perror(argv[2]);
      return 1;
    }
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
