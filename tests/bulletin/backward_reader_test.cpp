// The BackwardReader over real files: the lines it returns, last first, with
// buffers small enough that lines, CR LF pairs and the dropped byte fall
// across chunk boundaries; how it reads (chunks, seeks, one buffer); and
// every failure, each of which freezes it.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bulletin/backward_reader.h"
#include "support/forwarding_system_calls.h"
#include "support/failing_system_calls.h"
#include "support/program_run.h"

namespace quilltop {
namespace {

using testing::FailingSystemCalls;
using testing::FsCall;
using testing::TempDir;
using testing::WriteFile;

const std::string kZ(1, 26);
constexpr std::uint16_t kMinSize = BackwardReader::kMinBufferSize;

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// A line of `n` bytes whose every byte tells its place.
std::string Pattern(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}

class BackwardReaderTest : public ::testing::Test {
 protected:
  // Every line the reader gives for `bytes`, as a render stage reads them.
  std::vector<std::string> ReadAll(const std::string& bytes, std::uint16_t size) {
    WriteFile(dir_ / "Work.dat", bytes);
    BackwardReader reader(RealSystemCalls());
    reader.Open(dir_ / "Work.dat");
    reader.Prepare(size);
    std::vector<std::string> lines;
    std::string line;
    // Every call moves back at least one byte; the bound stops a fault.
    for (std::size_t n = 0; n <= bytes.size() && !reader.AtStart() && reader.ReaderStatus() == 0; ++n) {
      reader.ReadPrevLine(line);
      lines.push_back(line);
    }
    EXPECT_TRUE(reader.AtStart());
    reader.Close();
    EXPECT_EQ(reader.ReaderStatus(), 0);
    return lines;
  }

  TempDir dir_;
};

struct SequenceCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> expected;
  std::vector<std::uint16_t> sizes = {128, 1024};
};

TEST_F(BackwardReaderTest, ReturnsTheLinesLastFirst) {
  const std::string p126 = Repeat('q', 126);
  const std::string t126 = Repeat('t', 126);
  const SequenceCase cases[] = {
      {"CR LF lines", "L1\r\nL2\r\n", {"", "L2", "L1"}},
      {"no last line end", "L1\r\nL2", {"L2", "L1"}},
      {"empty file", "", {}},
      {"only CR LF", "\r\n", {""}},
      {"LF-only line ends lose the byte before each LF", "L1\nL2\n", {"", "L", "L"}},
      {"trailing Ctrl-Z", "L1\r\nL2\r\n" + kZ, {"", "L2", "L1"}},
      {"several trailing Ctrl-Z", "L1\r\nL2\r\n" + kZ + kZ + kZ, {"", "L2", "L1"}},
      {"254 bytes come back whole", Pattern(254) + "\r\n", {"", Pattern(254)}},
      {"255 bytes come back as the last 254", "L1\r\n" + Pattern(255) + "\r\n", {"", Pattern(255).substr(1), "L1"}},
      {"300 bytes come back as the last 254", Pattern(300) + "\r\nL2\r\n", {"", "L2", Pattern(300).substr(46)}},
      // With 128 bytes a chunk: the boundary falls in front of the CR, between
      // CR and LF, and behind the LF.
      {"chunk boundary before CR", "first\r\n" + Repeat('q', 126), {Repeat('q', 126), "first"}},
      {"chunk boundary between CR and LF", "first\r\n" + Repeat('q', 127), {Repeat('q', 127), "first"}},
      {"chunk boundary after LF", "first\r\n" + Repeat('q', 128), {Repeat('q', 128), "first"}},
      {"a line across three chunks", "L1\r\n" + Pattern(250) + "\r\n" + p126 + "\r\n", {"", p126, Pattern(250), "L1"}},
      // A chunk of nothing but Ctrl-Z ends the line before it, and the
      // dropped byte is then the LF of the line end in front of it.
      {"a chunk of Ctrl-Z only", "L1\r\n" + Repeat(26, 128) + t126 + "\r\n", {"", t126, "L1\r"}, {128}},
      {"the same bytes in one chunk",
       "L1\r\n" + Repeat(26, 128) + t126 + "\r\n",
       {"", Repeat(26, 128) + t126, "L1"},
       {1024}},
      // A Ctrl-Z that ends any chunk is dropped, not only at the file's end.
      {"Ctrl-Z at the end of an inner chunk", "a" + kZ + t126 + "\r\n", {"", "a" + t126}, {128}},
      {"the same Ctrl-Z inside a chunk", "a" + kZ + t126 + "\r\n", {"", "a" + kZ + t126}, {1024}},
  };
  for (const SequenceCase& c : cases) {
    for (std::uint16_t size : c.sizes) {
      EXPECT_EQ(ReadAll(c.bytes, size), c.expected) << c.what << ", buffer " << size;
    }
  }
}

// A size below 128, 0 included, means 128: the first chunk is the file's
// last 128 bytes.
TEST_F(BackwardReaderTest, BuffersAreAtLeast128Bytes) {
  const std::string bytes = Pattern(2000) + "\r\n";
  WriteFile(dir_ / "Work.dat", bytes);
  const struct {
    std::uint16_t asked, used;
  } cases[] = {{0, 128}, {1, 128}, {127, 128}, {128, 128}, {129, 129}, {1024, 1024}};
  for (const auto& c : cases) {
    BackwardReader reader(RealSystemCalls());
    reader.Open(dir_ / "Work.dat");
    reader.Prepare(c.asked);
    EXPECT_EQ(reader.bufferSize(), c.used) << c.asked;
    EXPECT_EQ(reader.position(), static_cast<std::int32_t>(bytes.size())) << c.asked;
    std::string line;
    reader.ReadPrevLine(line);  // the empty line behind the last CR LF
    EXPECT_EQ(reader.position(), static_cast<std::int32_t>(bytes.size() - c.used)) << c.asked;
    EXPECT_EQ(reader.bytesRead(), c.used) << c.asked;
    EXPECT_EQ(reader.bytesLeft(), c.used - 2) << c.asked;
    reader.Close();
    EXPECT_EQ(reader.ReaderStatus(), 0) << c.asked;
  }
}

// Each byte is read once, one seek and one read per chunk where each chunk
// is read on its own, one buffer for the file; the reader can then be bound
// to the next file.
TEST_F(BackwardReaderTest, ReadsEachChunkOnceWithOneBuffer) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += "Ann Lee             12/25/94\r\n";  // 9000 bytes
  WriteFile(dir_ / "Work.dat", bytes);
  FailingSystemCalls fs;
  BackwardReader reader(fs, 0);
  for (int pass = 1; pass <= 2; ++pass) {
    reader.Open(dir_ / "Work.dat");
    reader.Prepare(1024);
    int lines = 0;
    std::string line;
    while (!reader.AtStart() && lines <= 301) {
      reader.ReadPrevLine(line);
      ++lines;
    }
    reader.Close();
    EXPECT_EQ(lines, 301);
    EXPECT_EQ(line, "Ann Lee             12/25/94");
  }
  const int chunks = 9;  // 8 of 1024 bytes and one of 808
  EXPECT_EQ(fs.Calls(FsCall::kRead), 2 * chunks);
  EXPECT_EQ(fs.Calls(FsCall::kSeek), 2 * (1 + chunks));
  EXPECT_EQ(fs.Calls(FsCall::kAllocate), 2);
  EXPECT_EQ(fs.Calls(FsCall::kFree), 2);
  EXPECT_EQ(fs.Calls(FsCall::kClose), 2);
  EXPECT_EQ(reader.ReaderStatus(), 0);
}

// A reader bound anew without a Close gives back the last file and buffer
// and reads the new file from its end.
TEST_F(BackwardReaderTest, OpenLeavesNothingOfTheLastFile) {
  WriteFile(dir_ / "A.dat", "A1\r\nA2\r\n");
  WriteFile(dir_ / "B.dat", "B1\r\n");
  FailingSystemCalls fs;
  BackwardReader reader(fs);
  reader.Open(dir_ / "A.dat");
  reader.Prepare(kMinSize);
  std::string line;
  reader.ReadPrevLine(line);
  reader.Open(dir_ / "B.dat");
  EXPECT_EQ(fs.Calls(FsCall::kClose), 1);
  EXPECT_EQ(fs.Calls(FsCall::kFree), 1);
  EXPECT_EQ(reader.position(), 0);
  reader.Prepare(kMinSize);
  std::vector<std::string> lines;
  while (!reader.AtStart() && lines.size() < 3) {
    reader.ReadPrevLine(line);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"", "B1"}));
  reader.Close();
  EXPECT_EQ(fs.Calls(FsCall::kFree), 2);
  EXPECT_EQ(reader.ReaderStatus(), 0);
}

// For random files of CR LF lines under 255 bytes the reader gives an empty
// line, then the lines in reverse, whatever the buffer size.
TEST_F(BackwardReaderTest, ReversesRandomFiles) {
  std::mt19937 random(20241);
  for (int file = 0; file < 60; ++file) {
    std::vector<std::string> forward(random() % 40);
    std::string bytes;
    for (std::string& line : forward) {
      line.resize(random() % 255);
      for (char& c : line) {
        do {
          c = static_cast<char>(random() % 256);
        } while (c == '\r' || c == '\n' || c == 26);
      }
      bytes += line + "\r\n";
    }
    std::vector<std::string> expected;
    if (!forward.empty()) expected.push_back("");
    expected.insert(expected.end(), forward.rbegin(), forward.rend());
    for (std::uint16_t size : {128, 129, 200, 1024, 4096}) {
      ASSERT_EQ(ReadAll(bytes, size), expected) << "file " << file << ", buffer " << size;
    }
  }
}

// ---- Failures ---------------------------------------------------------------

struct FailureCase {
  const char* what;
  std::string bytes;  // the file; none when `missing`
  bool missing;
  FsCall call;  // the call that fails
  int nth;      // its number, from Prepare on; 0: none
  FailureKind failure;
  std::uint16_t status;
  std::vector<std::string> lines;  // returned before the reader froze
  bool atStart;
  std::int32_t position;
  bool bufferKept;  // a buffer was taken and not given back
};

constexpr std::uint16_t kSize = 128;

TEST_F(BackwardReaderTest, EveryFailureFreezesTheReader) {
  const std::string last = Repeat('q', 127);
  const std::string file = "first\r\n" + last;  // 134 bytes: two chunks
  using enum FailureKind;
  const FailureCase cases[] = {
      {"missing file", "", true, FsCall::kOpen, 0, kNone, 2, {}, true, 0, false},
      {"no access", file, false, FsCall::kOpen, 1, kDenied, 5, {}, true, 0, false},
      {"size cannot be learnt", file, false, FsCall::kOpenFileStatus, 2, kInputOutput, 100, {}, true, 0, false},
      {"move to the end fails", file, false, FsCall::kSeek, 1, kInputOutput, 100, {}, false, 134, false},
      {"no memory for the buffer", file, false, FsCall::kAllocate, 1, kNoMemory, 203, {}, false, 134, false},
      {"seek to the last chunk fails", file, false, FsCall::kSeek, 2, kInputOutput, 100, {}, false, 6, true},
      {"last chunk read fails", file, false, FsCall::kRead, 1, kInputOutput, 100, {}, false, 6, true},
      // The dropped byte (the CR) is in the chunk before: the line found
      // ahead of it still comes back.
      {"read for the dropped byte fails", file, false, FsCall::kRead, 2, kInputOutput, 100, {last}, true, 0, true},
      {"seek for the dropped byte fails", file, false, FsCall::kSeek, 3, kBadHandle, 6, {last}, true, 0, true},
      {"close fails", file, false, FsCall::kClose, 1, kInputOutput, 5, {last, "first"}, true, 0, true},
  };
  WriteFile(dir_ / "Other.dat", "other\r\n");
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir_ / "Work.dat";
    ::unlink(path.c_str());
    if (!c.missing) WriteFile(path, c.bytes);
    FailingSystemCalls fs;
    auto taken = [&] { return fs.Calls(FsCall::kAllocate) - (c.call == FsCall::kAllocate ? 1 : 0); };
    {
      // Each chunk read on its own, so that a call's number tells its chunk
      // (FailsWhereTheChunkFails has the reader that fetches ahead).
      BackwardReader reader(fs, 0);
      reader.Open(path);
      fs.FailAt(c.call, c.nth, c.failure);
      reader.Prepare(kSize);
      std::vector<std::string> lines;
      std::string line;
      while (reader.ReaderStatus() == 0 && !reader.AtStart() && lines.size() < 10) {
        reader.ReadPrevLine(line);
        if (reader.ReaderStatus() == 0 || !line.empty()) lines.push_back(line);
      }
      if (reader.ReaderStatus() == 0) reader.Close();
      EXPECT_EQ(reader.ReaderStatus(), c.status);
      EXPECT_EQ(lines, c.lines);
      EXPECT_EQ(reader.AtStart(), c.atStart);
      EXPECT_EQ(reader.position(), c.position);
      EXPECT_EQ(reader.bytesLeft(), 0);
      EXPECT_EQ(taken() - fs.Calls(FsCall::kFree) == 1, c.bufferKept);

      // Frozen: nothing moves, no file is touched, Open binds nothing.
      const std::int32_t position = reader.position();
      const std::string name = reader.name();
      const int opens = fs.Calls(FsCall::kOpen), reads = fs.Calls(FsCall::kRead);
      const int seeks = fs.Calls(FsCall::kSeek), closes = fs.Calls(FsCall::kClose);
      const int frees = fs.Calls(FsCall::kFree);
      for (int i = 0; i < 3; ++i) {
        line = "x";
        reader.ReadPrevLine(line);
        EXPECT_EQ(line, "");
      }
      reader.Close();
      reader.Open(dir_ / "Other.dat");
      reader.Prepare(1024);
      reader.ReadPrevLine(line);
      EXPECT_EQ(line, "");
      EXPECT_EQ(reader.name(), name);
      EXPECT_EQ(reader.position(), position);
      EXPECT_EQ(reader.AtStart(), c.atStart);
      EXPECT_EQ(fs.Calls(FsCall::kOpen), opens);
      EXPECT_EQ(fs.Calls(FsCall::kRead), reads);
      EXPECT_EQ(fs.Calls(FsCall::kSeek), seeks);
      EXPECT_EQ(fs.Calls(FsCall::kClose), closes);
      EXPECT_EQ(fs.Calls(FsCall::kFree), frees);
      EXPECT_EQ(reader.ReaderStatus(), c.status);
    }
    // What the frozen reader kept goes with it.
    EXPECT_EQ(fs.Calls(FsCall::kFree), taken());
  }
}

// ---- Fetching many chunks at once ------------------------------------------

// The disk under a reader: the real file system, its reads counted with the
// bytes they give. A read that reaches the bad byte at `badOffset` (-1: none)
// fails as a fault of the device, as on a worn disk, and so does every read
// of more than `failAbove` bytes; a read of more than `shortAbove` bytes gets
// nothing, as at the end of a file cut short meanwhile.
class Disk final : public testing::ForwardingSystemCalls {
 public:
  FileOffset badOffset = -1;
  std::size_t failAbove = SIZE_MAX;
  std::size_t shortAbove = SIZE_MAX;
  int reads = 0;
  std::size_t bytes = 0;

  SystemFailure Read(const File& file, void* into, std::size_t count, std::size_t& got) override {
    ++reads;
    FileOffset at = 0;
    next_.Seek(file, 0, SeekFrom::kHere, at);
    if (count > failAbove || (badOffset >= at && badOffset < at + static_cast<FileOffset>(count))) {
      return SystemFailure::InputOutput();
    }
    got = 0;
    if (count > shortAbove) return {};
    SystemFailure failure = next_.Read(file, into, count, got);
    if (!failure) bytes += got;
    return failure;
  }
};

// Everything the reader shows after each ReadPrevLine: the line, its fields
// and its status.
struct Step {
  std::string line;
  std::int32_t position;
  std::uint16_t bytesRead, bytesLeft, status;
  bool atStart;
  bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Step& s) {
  return os << "{\"" << s.line << "\" at " << s.position << ", read " << s.bytesRead << ", left " << s.bytesLeft
            << ", status " << s.status << (s.atStart ? ", at start}" : "}");
}

std::vector<Step> Steps(SystemCalls& sys, std::size_t fetchChunks, const std::string& path, std::uint16_t size) {
  BackwardReader reader(sys, fetchChunks * size);
  reader.Open(path);
  reader.Prepare(size);
  std::vector<Step> steps;
  std::string line;
  for (int n = 0; n < 100000 && !reader.AtStart() && reader.ReaderStatus() == 0; ++n) {
    reader.ReadPrevLine(line);
    steps.push_back({line, reader.position(), reader.bytesRead(), reader.bytesLeft(), reader.ReaderStatus(),
                     reader.AtStart()});
  }
  reader.Close();
  return steps;
}

// Lines of every length up to 300 bytes ending in CR LF, and here and there
// a lone CR or LF, a Ctrl-Z or a run of them.
std::string RandomFile(std::mt19937& random, std::size_t size) {
  std::string bytes;
  while (bytes.size() < size) {
    const auto length = random() % 301;
    for (std::size_t i = 0; i < length; ++i) {
      const auto pick = random() % 100;
      bytes += pick < 2 ? '\r' : pick < 4 ? '\n' : pick < 6 ? '\x1a' : static_cast<char>('a' + pick % 26);
    }
    if (random() % 20 == 0) bytes += Repeat(26, random() % 300);
    bytes += "\r\n";
  }
  return bytes;
}

// However many chunks the reader fetches at once, it hands out the same
// chunks: every line, position and count after every call is that of the
// reader that reads each chunk on its own, and every byte is read once.
TEST_F(BackwardReaderTest, FetchingAheadHandsOutTheSameChunks) {
  std::mt19937 random(1024);
  const std::string path = dir_ / "Work.dat";
  for (int file = 0; file < 30; ++file) {
    const std::string bytes = RandomFile(random, random() % (file < 25 ? 6000 : 150000));
    WriteFile(path, bytes);
    for (std::uint16_t size : {128, 200, 1024}) {
      Disk alone;
      const std::vector<Step> expected = Steps(alone, 1, path, size);
      for (std::size_t fetch : {std::size_t{3}, BackwardReader::kFetchBytes / size}) {
        SCOPED_TRACE("file " + std::to_string(file) + ", buffer " + std::to_string(size) + ", fetching " +
                     std::to_string(fetch));
        Disk disk;
        ASSERT_EQ(Steps(disk, fetch, path, size), expected);
        EXPECT_EQ(disk.bytes, bytes.size());
        const std::size_t span = std::size_t{size} * fetch;
        EXPECT_EQ(disk.reads, static_cast<int>((bytes.size() + span - 1) / span));
      }
    }
  }
}

// A disk that fails at a byte fails the reader at the same chunk, with the
// same lines before it, whether it fetches ahead or not: a fetch that fails
// is no failure of the reader, only the chunk read on its own is. So is one
// that fails or comes back short for any cause: the reader then reads each
// chunk on its own.
TEST_F(BackwardReaderTest, FailsWhereTheChunkFails) {
  std::mt19937 random(6);
  const std::string path = dir_ / "Work.dat";
  for (int file = 0; file < 40; ++file) {
    const std::string bytes = RandomFile(random, 500 + random() % 8000);
    WriteFile(path, bytes);
    const FileOffset bad = static_cast<FileOffset>(random() % bytes.size());
    Disk alone;
    alone.badOffset = bad;
    const std::vector<Step> expected = Steps(alone, 1, path, kSize);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.back().status, 100) << "file " << file;
    for (std::size_t fetch : {std::size_t{3}, BackwardReader::kFetchBytes / kSize}) {
      SCOPED_TRACE("file " + std::to_string(file) + ", bad byte " + std::to_string(bad) + ", fetching " +
                   std::to_string(fetch));
      Disk disk;
      disk.badOffset = bad;
      EXPECT_EQ(Steps(disk, fetch, path, kSize), expected);
    }
  }

  const std::string bytes = RandomFile(random, 9000);
  WriteFile(path, bytes);
  Disk sound;
  const std::vector<Step> expected = Steps(sound, 1, path, kSize);
  const int chunks = static_cast<int>((bytes.size() + kSize - 1) / kSize);
  for (bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "fetch fails" : "fetch comes back short");
    Disk disk;
    (fails ? disk.failAbove : disk.shortAbove) = kSize;
    EXPECT_EQ(Steps(disk, BackwardReader::kFetchBytes / kSize, path, kSize), expected);
    EXPECT_EQ(disk.reads, 1 + chunks);  // the fetch, then each chunk on its own
  }
}

// A file larger than the 32-bit position can hold is refused at once rather
// than read from a negative position that never reaches the start; the
// reader is left short of its start, so the failure is not taken for an
// empty file.
TEST_F(BackwardReaderTest, RefusesAFileBeyondTheReachOfItsPosition) {
  const std::string path = dir_ / "Big.dat";
  WriteFile(path, "");
  std::filesystem::resize_file(path, std::uintmax_t{1} << 31);  // sparse: takes no room
  BackwardReader reader(RealSystemCalls());
  reader.Open(path);
  reader.Prepare(1024);
  EXPECT_EQ(reader.ReaderStatus(), 100);
  EXPECT_FALSE(reader.AtStart());
}

}  // namespace
}  // namespace quilltop
