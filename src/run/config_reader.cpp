#include "run/config_reader.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "run/plain_words.h"

namespace quilltop {
namespace {

constexpr std::size_t kPathChars = 255;
constexpr std::size_t kFlagChars = 1;

// Only a to z: code page 437 letters are left as they are, as DOS did.
void UpperCaseAsciiLetters(std::string& value) {
  for (char& c : value) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace

RunConfig ParseConfig(TextReader& reader) {
  RunConfig config;
  struct Line {
    std::string RunConfig::*field;
    std::size_t chars;
  };
  static constexpr Line kLines[] = {
      {&RunConfig::logPath, kPathChars},     {&RunConfig::ansiFlag, kFlagChars},
      {&RunConfig::ansiPath, kPathChars},    {&RunConfig::asciiFlag, kFlagChars},
      {&RunConfig::asciiPath, kPathChars},   {&RunConfig::ripFlag, kFlagChars},
      {&RunConfig::ripPath, kPathChars},     {&RunConfig::wildcatFlag, kFlagChars},
      {&RunConfig::wildcatPath, kPathChars}, {&RunConfig::listingMode, kPathChars},
  };
  for (const Line& line : kLines) {
    std::string& value = config.*line.field;
    reader.ReadLine(value, line.chars);
    UpperCaseAsciiLetters(value);
  }
  return config;
}

RunConfig ReadConfig(SystemCalls& sys, Screens& screens) {
  screens.ShowProgress(4, "Reading quilltop.cfg");
  TextReader reader(sys, FileRole::kConfig, 4096);
  if (std::optional<FileFailure> failure = reader.Open("Quilltop.cfg")) screens.StopConfigMissing(PlainWords(*failure));
  RunConfig config = ParseConfig(reader);
  reader.Close();
  return config;
}

}  // namespace quilltop
