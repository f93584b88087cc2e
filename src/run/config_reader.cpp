#include "run/config_reader.h"

#include <optional>

#include "run/plain_words.h"

namespace quilltop {

RunConfig ReadConfig(SystemCalls& sys, Screens& screens) {
  screens.ShowProgress(4, "Reading quilltop.cfg");
  TextReader reader(sys, FileRole::kConfig, 4096);
  reader.ReadAsBoardText();  // written on Linux, Windows or DOS, the same ten values
  if (std::optional<FileFailure> failure = reader.Open(kConfigName)) {
    screens.StopConfigMissing(PlainWords(*failure, sys.CurrentDirectory()));
  }
  RunConfig config = ParseConfig(reader);
  reader.Close();
  return config;
}

}  // namespace quilltop
