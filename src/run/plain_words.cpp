#include "run/plain_words.h"

#include <cstdio>

#include "system/file_facts.h"

namespace quilltop {
namespace {

const char* Verb(FileOp op) {
  switch (op) {
    case FileOp::kOpen: return "open";
    case FileOp::kCreate: return "create";
    case FileOp::kRead: return "read";
    case FileOp::kWrite: return "write";
    case FileOp::kSeek: return "seek in";
    case FileOp::kClose: return "close";
    case FileOp::kLock: return "lock";
    case FileOp::kIdentity: return "take the identity of the owner of";
    case FileOp::kEnter: return "enter";
  }
  return "use";
}

}  // namespace

std::string Printable(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '?';
  }
  return out;
}

std::string PlainWords(const FileFailure& failure, const std::string& currentDirectory) {
  if (!failure.words.empty()) return Printable(failure.words);
  std::string path = Printable(failure.path);
  std::string what;
  switch (failure.role) {
    case FileRole::kConfig:
      what = std::string("cannot ") + Verb(failure.op) + " " + path + " in " + Printable(currentDirectory);
      break;
    case FileRole::kMemberLog:
      what = std::string("cannot ") + Verb(failure.op) + " member log " + (path.empty() ? "on standard input" : path);
      break;
    case FileRole::kReversal: what = "cannot read " + path + " backwards"; break;
    case FileRole::kBulletin:
      what = std::string("cannot ") + Verb(failure.op) + " " + (path.empty() ? "standard output" : path);
      break;
    case FileRole::kWorkingFile:
    case FileRole::kRegs:
    case FileRole::kDirectory: what = std::string("cannot ") + Verb(failure.op) + " " + path; break;
  }
  if (!failure.reason.empty()) return what + ": " + Printable(failure.reason);
  // A failure without the system's own behind it is told as the device's fault.
  return what + ": " + (failure.why ? failure.why : SystemFailure::InputOutput()).Words();
}

// Location map of "Runtime error NNN at SSSS:OOOO.": the segment names the
// file, the offset the operation.
//   segment 0001 Quilltop.cfg      0002 member log     0003 working file
//           0004 Regs.dat          0005 bulletin       0006 working file
//                                                           read backwards
//           0007 the current directory
//   offset  0010 open   0020 create   0030 read   0040 write
//           0050 seek   0060 close    0070 lock   0080 taking the
//                                                      directory owner's
//                                                      identity
//           0090 entering the directory of -C
std::string ErrorLocation(const FileFailure& failure) {
  unsigned segment = static_cast<unsigned>(failure.role) + 1;
  unsigned offset = (static_cast<unsigned>(failure.op) + 1) * 0x10;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X:%04X", segment & 0xFFFF, offset & 0xFFFF);
  return buf;
}

}  // namespace quilltop
