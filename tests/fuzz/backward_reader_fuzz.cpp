// The BackwardReader on arbitrary bytes and buffer sizes, against a plain
// reference of its rules written over the whole file in memory.
//
// The reader sees the file in chunks of its buffer size, aligned from the
// end, and drops the Ctrl-Z bytes at the end of each chunk; a chunk of
// nothing but Ctrl-Z bytes gives one line end. The reference builds that
// visible text chunk by chunk, then takes its lines from the last: each line
// runs back to the nearest LF (or the start of the file), keeps its last 254
// bytes when it has 255 or more, and the byte in front of its LF is dropped.
//
// Input: two bytes of buffer size (little-endian, taken modulo 4097), one
// byte for the read size limit (0: none), then the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "bulletin/backward_reader.h"
#include "memory_file_system.h"

namespace {

constexpr char kCtrlZ = 26;

// The bytes as the reader gets them from its chunks, in file order.
std::string VisibleText(std::string_view file, std::size_t bufferSize) {
  std::vector<std::string_view> chunks;  // from the end of the file
  for (std::size_t end = file.size(); end > 0;) {
    std::size_t start = end > bufferSize ? end - bufferSize : 0;
    chunks.push_back(file.substr(start, end - start));
    end = start;
  }
  std::string visible;
  for (auto chunk = chunks.rbegin(); chunk != chunks.rend(); ++chunk) {
    std::string_view bytes = *chunk;
    while (!bytes.empty() && bytes.back() == kCtrlZ) bytes.remove_suffix(1);
    if (bytes.empty()) {
      visible += '\n';
    } else {
      visible += bytes;
    }
  }
  return visible;
}

// The lines the reader returns, last line first.
std::vector<std::string> ReferenceLines(const std::string& visible) {
  std::vector<std::string> lines;
  std::size_t end = visible.size();  // everything before it is still to be read
  while (end > 0) {
    std::size_t lf = visible.rfind('\n', end - 1);
    std::size_t start = lf == std::string::npos ? 0 : lf + 1;
    std::string line = visible.substr(start, end - start);
    if (line.size() >= 255) line.erase(0, line.size() - 254);
    lines.push_back(line);
    end = lf == std::string::npos || lf == 0 ? 0 : lf - 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto requested = static_cast<std::uint16_t>((data[0] | data[1] << 8) % 4097);
  const std::size_t readLimit = quilltop::fuzz::ReadLimit(data[2]);
  const std::string_view file(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::size_t bufferSize = std::max<std::size_t>(requested, quilltop::BackwardReader::kMinBufferSize);
  const std::vector<std::string> expected = ReferenceLines(VisibleText(file, bufferSize));

  quilltop::fuzz::MemoryFileSystem fs(file, readLimit);
  quilltop::BackwardReader reader(fs);
  reader.Open(quilltop::fuzz::kInputName);
  reader.Prepare(requested);
  FUZZ_CHECK(reader.ReaderStatus() == 0, "Prepare succeeds");
  FUZZ_CHECK(reader.bufferSize() == bufferSize, "the buffer is the size asked for, at least 128");

  std::string line;
  std::size_t count = 0;
  while (!reader.AtStart()) {
    FUZZ_CHECK(count < expected.size(), "no more lines than the reference");
    reader.ReadPrevLine(line);
    FUZZ_CHECK(reader.ReaderStatus() == 0, "reading backwards records no failure");
    FUZZ_CHECK(line == expected[count], "each line as the reference reads it");
    ++count;
  }
  FUZZ_CHECK(count == expected.size(), "as many lines as the reference");
  reader.Close();
  FUZZ_CHECK(reader.ReaderStatus() == 0, "Close succeeds");
  return 0;
}
