// The configuration reader on arbitrary bytes, against the plain reference
// of its rules: ten lines by position, paths and the ListingMode kept to 255
// characters, flags to one, a to z upper-cased, nothing else changed.
//
// Input: one byte for the read size limit (0: none), then the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "memory_file_system.h"
#include "platform/text_file.h"
#include "reference_text_reader.h"
#include "run/config_reader.h"

namespace {

using quilltop::RunConfig;

std::string Expected(quilltop::fuzz::ReferenceTextReader& reference, std::size_t chars) {
  std::string value = reference.ReadLine(chars);
  for (char& c : value) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t readLimit = quilltop::fuzz::ReadLimit(data[0]);
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);

  quilltop::fuzz::MemoryFileSystem fs(file, readLimit);
  quilltop::TextReader reader(fs, quilltop::FileRole::kConfig, 4096);
  FUZZ_CHECK(!reader.Open(quilltop::fuzz::kInputName), "the input opens");
  const RunConfig config = quilltop::ParseConfig(reader);
  reader.Close();

  quilltop::fuzz::ReferenceTextReader reference(file);
  struct Line {
    std::string RunConfig::*field;
    std::size_t chars;
    const char* what;
  };
  static constexpr Line kLines[] = {
      {&RunConfig::logPath, 255, "logPath"},         {&RunConfig::ansiFlag, 1, "ansiFlag"},
      {&RunConfig::ansiPath, 255, "ansiPath"},       {&RunConfig::asciiFlag, 1, "asciiFlag"},
      {&RunConfig::asciiPath, 255, "asciiPath"},     {&RunConfig::ripFlag, 1, "ripFlag"},
      {&RunConfig::ripPath, 255, "ripPath"},         {&RunConfig::wildcatFlag, 1, "wildcatFlag"},
      {&RunConfig::wildcatPath, 255, "wildcatPath"}, {&RunConfig::listingMode, 255, "listingMode"},
  };
  for (const Line& line : kLines) {
    FUZZ_CHECK(config.*line.field == Expected(reference, line.chars), line.what);
  }
  return 0;
}
