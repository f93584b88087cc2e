// The unprivileged user that the POSIX tests run as, or give files to, when
// they run as root, who would pass every permission check: "nobody"
// (defined in program_run.cpp).
#pragma once

#include <sys/types.h>

namespace quilltop::testing {

struct Nobody {
  Nobody();
  uid_t uid = 65534;
  gid_t gid = 65534;
  // Takes the user's identity for good, without supplementary groups; for a
  // child after fork. False when it cannot.
  bool Become() const;
};

}  // namespace quilltop::testing
