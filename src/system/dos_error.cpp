#include "system/dos_error.h"

#include <system_error>

namespace quilltop {

int DosErrorFromErrno(int err, FileOp op) {
  switch (static_cast<std::errc>(err)) {
    case std::errc::no_such_file_or_directory:
      // What a create cannot find is the directory it was to make the file in.
      return op == FileOp::kCreate || op == FileOp::kEnter ? kDosPathNotFound : kDosFileNotFound;
    case std::errc::not_a_directory:
    case std::errc::filename_too_long:
    case std::errc::too_many_symbolic_link_levels: return kDosPathNotFound;
    case std::errc::too_many_files_open:
    case std::errc::too_many_files_open_in_system: return kDosTooManyOpenFiles;
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
    case std::errc::is_a_directory:
    case std::errc::read_only_file_system:
    case std::errc::text_file_busy:
    case std::errc::device_or_resource_busy:
    case std::errc::file_exists: return kDosAccessDenied;
    case std::errc::bad_file_descriptor: return kDosInvalidHandle;
    case std::errc::not_enough_memory: return kDosNotEnoughMemory;
    case std::errc::invalid_argument: return kDosInvalidAccess;
    case std::errc::no_such_device_or_address:
    case std::errc::no_such_device: return kDosInvalidDrive;
    case std::errc::cross_device_link: return kDosNotSameDevice;
    case std::errc::no_space_on_device:
    case std::errc::file_too_large: return kDosDiskWrite;
    default: break;
  }
  // A failure that one system alone has a number for, such as a disk quota
  // used up.
  if (const int dos = DosErrorOfSystemOwn(err); dos != 0) return dos;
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
