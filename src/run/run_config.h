// The run's configuration: the ten lines of Quilltop.cfg.
#pragma once

#include <string>

namespace quilltop {

struct RunConfig {
  std::string logPath;
  std::string ansiFlag;
  std::string ansiPath;
  std::string asciiFlag;
  std::string asciiPath;
  std::string ripFlag;
  std::string ripPath;
  std::string wildcatFlag;
  std::string wildcatPath;
  std::string listingMode;
};

}  // namespace quilltop
