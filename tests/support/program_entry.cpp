#include "support/program_entry.h"

#include <memory>

namespace quilltop::testing {

std::function<int()> ProgramEntry(SystemCalls& sys, ProgramSettings settings, std::vector<std::string> args) {
  // Made here, before the child that calls the entry: an allocation test
  // counts the run's allocations alone.
  struct CommandLine {
    std::vector<std::string> words;
    std::vector<char*> argv;
  };
  auto line = std::make_shared<CommandLine>();
  line->words.push_back("quilltop");
  for (std::string& arg : args) line->words.push_back(std::move(arg));
  for (std::string& word : line->words) line->argv.push_back(word.data());
  line->argv.push_back(nullptr);
  return [&sys, settings, line] {
    return RunProgram(static_cast<int>(line->words.size()), line->argv.data(), sys, settings);
  };
}

}  // namespace quilltop::testing
