// Who a POSIX process is, and the calls that change it: the POSIX side's
// own, for the rules for a run started as root (root_rules.h), which take
// the board directory owner's identity and name users in their refusals.
// The shared seam asks only what the program needs to know of identity
// (SystemCalls' RunsAsRoot and IsOwnFile, and KeepGroup), and the POSIX side
// answers it from the same ids (posix/system_calls_posix.cpp).
#pragma once

#include <string>

#include "system/system_types.h"

namespace quilltop {

// What the user database says of a user.
struct UserEntry {
  std::string name;
  gid_t gid = 0;  // the primary group
};

// Every call has the contract of its POSIX namesake: -1 and errno on
// failure.
class PosixIdentity {
 public:
  virtual ~PosixIdentity() = default;

  virtual uid_t EffectiveUser() = 0;
  // The user's entry, false when the database has none.
  virtual bool LookUpUser(uid_t uid, UserEntry& entry) = 0;
  // Takes the identity for good: the supplementary groups (those of `name`
  // in the group database, none when `name` is empty), then the group, then
  // the user, each real, effective and saved.
  virtual int BecomeUser(uid_t uid, gid_t gid, const std::string& name) = 0;
};

// The process's own identity, as the system has it.
PosixIdentity& RealPosixIdentity();

}  // namespace quilltop
