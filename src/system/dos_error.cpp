#include "system/dos_error.h"

namespace quilltop {

int DosErrorOf(const SystemFailure& why, FileOp op) {
  switch (why.kind) {
    case FailureKind::kNotFound:
      // What a create cannot find is the directory it was to make the file in.
      return op == FileOp::kCreate || op == FileOp::kEnter ? kDosPathNotFound : kDosFileNotFound;
    case FailureKind::kNotADirectory:
    case FailureKind::kNameTooLong:
    case FailureKind::kLinkNotFollowed: return kDosPathNotFound;
    case FailureKind::kTooManyOpen: return kDosTooManyOpenFiles;
    case FailureKind::kDenied:
    case FailureKind::kIsADirectory:
    case FailureKind::kReadOnly:
    case FailureKind::kBusy:
    case FailureKind::kExists: return kDosAccessDenied;
    case FailureKind::kBadHandle: return kDosInvalidHandle;
    case FailureKind::kNoMemory: return kDosNotEnoughMemory;
    case FailureKind::kInvalid: return kDosInvalidAccess;
    case FailureKind::kNoOneAtTheOtherEnd:
    case FailureKind::kNoDevice: return kDosInvalidDrive;
    case FailureKind::kNotSameDevice: return kDosNotSameDevice;
    case FailureKind::kNoRoom: return kDosDiskWrite;
    case FailureKind::kNone:
    case FailureKind::kWouldWait:
    case FailureKind::kTooLarge:
    case FailureKind::kInputOutput:
    case FailureKind::kNotSupported:
    case FailureKind::kOther: break;
  }
  // An input or output fault, a broken pipe and the rest: the generic read
  // or write fault of the operation, and access denied for an open or close
  // that failed otherwise.
  switch (op) {
    case FileOp::kRead:
    case FileOp::kSeek: return kDosDiskRead;
    case FileOp::kWrite: return kDosDiskWrite;
    default: return kDosAccessDenied;
  }
}

}  // namespace quilltop
