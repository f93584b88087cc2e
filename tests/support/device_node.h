// Character devices of a test's own, made in its temporary folder, so that
// no test writes a page to the machine's own devices: a fault that took a
// device for a file to replace would replace only the test's node.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

namespace quilltop::testing {

// Linux's numbers: the null device takes every byte written, the full one
// fails every write as a full disk does.
enum class DeviceNode { kNull, kFull };

// Makes the device at `path`, writable by every user. False where it cannot
// (only root may make a device node): the caller skips its case.
inline bool MakeDeviceNode(const std::string& path, DeviceNode node) {
  const dev_t number = node == DeviceNode::kNull ? makedev(1, 3) : makedev(1, 7);
  return geteuid() == 0 && mknod(path.c_str(), S_IFCHR | 0666, number) == 0 && chmod(path.c_str(), 0666) == 0;
}

}  // namespace quilltop::testing
