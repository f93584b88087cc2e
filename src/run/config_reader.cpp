/*
 * Turns what ReadConfigFile reports into one of three ends: the configuration returned, the stop
 * screen for an unopened file, or a thrown FileError.
 */
#include "run/config_reader.h"

#include "run/plain_words.h"

namespace quilltop {

RunConfig ReadConfig(SystemCalls& sys, Screens& screens) {
  screens.ShowProgress(kConfigRow, "Reading quilltop.cfg");
  ConfigRead read = ReadConfigFile(sys, ConfigTrust::kRefuseUntrusted);
  if (read.unopened) screens.StopConfigMissing(PlainWords(*read.unopened, sys.CurrentDirectory()));
  if (read.refused) throw FileError(*read.refused);
  return read.config;
}

}  // namespace quilltop
