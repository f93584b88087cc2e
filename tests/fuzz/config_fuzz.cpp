// The configuration reader on arbitrary bytes, against the plain reference
// of its rules: ten lines by position (a lone LF ending a line too, a
// byte-order mark at the start skipped; a UTF-16 one left out), paths and the ListingMode kept to
// 255 characters, flags to one, then trailing spaces and tabs dropped, a to z
// upper-cased, nothing else changed.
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
#include "bulletin/run_config.h"

namespace {

using quilltop::RunConfig;

std::string Expected(quilltop::fuzz::ReferenceTextReader& reference, std::size_t chars) {
  std::string value = reference.ReadLine(chars);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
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
  // A UTF-16 file is read as its characters in code page 437, which the
  // plain reference does not know: the parser's own table test covers it.
  if (file.starts_with("\xFF\xFE") || file.starts_with("\xFE\xFF")) return 0;

  quilltop::fuzz::MemoryFileSystem fs(file, readLimit);
  quilltop::TextReader reader(fs, quilltop::FileRole::kConfig, 4096);
  reader.ReadAsBoardText();  // as Quilltop.cfg is read
  FUZZ_CHECK(!reader.Open(quilltop::fuzz::kInputName), "the input opens");
  const RunConfig config = quilltop::ParseConfig(reader);
  reader.Close();

  quilltop::fuzz::ReferenceTextReader reference(file, /*boardText=*/true);
  FUZZ_CHECK(config.logPath == Expected(reference, 255), "logPath");
  for (const quilltop::BulletinLines& lines : config.bulletins) {
    FUZZ_CHECK(lines.flag == Expected(reference, 1), "a flag");
    FUZZ_CHECK(lines.path == Expected(reference, 255), "a path");
  }
  FUZZ_CHECK(config.listingMode == Expected(reference, 255), "listingMode");
  return 0;
}
