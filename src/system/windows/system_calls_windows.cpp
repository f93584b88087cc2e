// The system seam over Win32: descriptors stand for handles, and every
// failure's Win32 code becomes an errno through the one table of
// windows/error_windows.cpp. The only file, with the console's (windows/console_api_windows.cpp)
// and the Ctrl-C handler's (ending_signals_windows.cpp), that calls Windows.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "system/system_calls.h"
#include "system/windows/error_windows.h"
#include "system/windows/names_windows.h"
#include "system/windows/open_flags_windows.h"

namespace quilltop {
namespace {

// Fails the call with the system's reason.
int FailWithLastError() {
  errno = ErrnoFromWin32(::GetLastError());
  return -1;
}

// Fails the call with `err`, a reason of the side's own.
int FailWith(int err) {
  errno = err;
  return -1;
}

// Others may read, write, rename and delete a file while the run has it
// open, as on Linux: a board reading its bulletin holds no run off, and the
// Ctrl-C handler can remove the temporary page the run is writing.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What a status tells of a link (a reparse point) that a name ends in: the
// file it leads to, or the link itself.
enum class LinkAtEnd { kFollowed, kItself };

// The board's lock, taken on one byte far beyond any end of a file: Windows locks
// are mandatory, and a lock on the bytes themselves would fail every other
// reader or writer of the file.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

struct Descriptor {
  HANDLE handle = INVALID_HANDLE_VALUE;
  // For a directory opened to write in: its path, which the names in it
  // are joined to, as Windows opens names by path only.
  std::string directory;
};

class WindowsSystemCalls final : public SystemCalls {
 public:
  WindowsSystemCalls() {
    // 0, 1 and 2 are the standard handles, as the C library numbers them.
    open_.resize(3);
    open_[0] = {::GetStdHandle(STD_INPUT_HANDLE), {}};
    open_[1] = {::GetStdHandle(STD_OUTPUT_HANDLE), {}};
    open_[2] = {::GetStdHandle(STD_ERROR_HANDLE), {}};
  }

  // Windows has no rules for root (root_rules.h): no call here gives a
  // refusal's reason. `flags` are the Windows side's own
  // (windows/open_flags_windows.h).
  int Open(const char* path, int flags, FileMode mode, std::string*) override {
    DWORD access = ((flags & kOpenToRead) != 0 ? GENERIC_READ : 0) | ((flags & kOpenToWrite) != 0 ? GENERIC_WRITE : 0);
    DWORD disposition = OPEN_EXISTING;
    if ((flags & kOpenMakes) != 0) {
      disposition = (flags & kOpenNewOnly) != 0   ? CREATE_NEW
                    : (flags & kOpenEmpties) != 0 ? CREATE_ALWAYS
                                                  : OPEN_ALWAYS;
    } else if ((flags & kOpenEmpties) != 0) {
      disposition = TRUNCATE_EXISTING;
    }
    DWORD attributes = (flags & kOpenMakes) != 0 && (mode & 0200) == 0 ? FILE_ATTRIBUTE_READONLY
                                                                       : FILE_ATTRIBUTE_NORMAL;
    HANDLE h = ::CreateFileW(WideName(path).c_str(), access, kShareAll, nullptr, disposition, attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FailWithLastError();
    return Adopt(h);
  }

  ByteCount Read(int fd, void* buf, std::size_t count) override {
    HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return -1;
    DWORD got = 0;
    if (!::ReadFile(h, buf, Chunk(count), &got, nullptr)) {
      // A pipe whose writer is gone has ended, as a POSIX read sees it.
      if (::GetLastError() == ERROR_BROKEN_PIPE || ::GetLastError() == ERROR_HANDLE_EOF) return 0;
      return FailWithLastError();
    }
    return static_cast<ByteCount>(got);
  }

  ByteCount Write(int fd, const void* buf, std::size_t count) override {
    HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return -1;
    DWORD put = 0;
    if (!::WriteFile(h, buf, Chunk(count), &put, nullptr)) return FailWithLastError();
    return static_cast<ByteCount>(put);
  }

  FileOffset Seek(int fd, FileOffset offset, int whence) override {
    HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return -1;
    DWORD method = whence == kSeekFromEnd ? FILE_END : whence == kSeekFromHere ? FILE_CURRENT : FILE_BEGIN;
    LARGE_INTEGER to;
    to.QuadPart = offset;
    LARGE_INTEGER at;
    if (!::SetFilePointerEx(h, to, &at, method)) return FailWithLastError();
    return static_cast<FileOffset>(at.QuadPart);
  }

  int OpenFileStatus(int fd, FileStatus* st) override {
    HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return -1;
    return StatusOf(h, LinkAtEnd::kFollowed, st);
  }

  int FlushToDisk(int fd) override {
    HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return -1;
    return ::FlushFileBuffers(h) ? 0 : FailWithLastError();
  }

  // The mode's one meaning on Windows: without a write bit, read-only.
  int SetPermissions(int fd, FileMode mode) override {
    HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return -1;
    FILE_BASIC_INFO info{};
    if (!::GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info)) return FailWithLastError();
    DWORD attributes = info.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL);
    if ((mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    if (!::SetFileInformationByHandle(h, FileBasicInfo, &info, sizeof info)) return FailWithLastError();
    return 0;
  }

  // An exclusive LockFileEx on the one byte, failing at once where another
  // handle holds it. Held off: another's lock on it, or access to it
  // refused; any other failure says that the file system keeps no lock.
  // Windows has one kind of lock: `tries` has nothing to keep.
  BoardLockFound TryBoardLock(int fd, BoardLockTries&) override {
    HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return BoardLockFound::kNotKeptHere;
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
      return BoardLockFound::kTaken;
    switch (::GetLastError()) {
      case ERROR_LOCK_VIOLATION:
      case ERROR_ACCESS_DENIED:
      case ERROR_SHARING_VIOLATION: return BoardLockFound::kHeldByAnotherRun;
      default: return BoardLockFound::kNotKeptHere;
    }
  }

  int Close(int fd) override {
    HANDLE h = HandleOf(fd);
    if (h == INVALID_HANDLE_VALUE) return -1;
    open_[static_cast<std::size_t>(fd)] = Descriptor{};
    return ::CloseHandle(h) ? 0 : FailWithLastError();
  }
  // No open waits here (files_windows.cpp), so there is nothing to let
  // wait again.
  int LetWait(int) override { return 0; }
  // Who else may read a Windows file is its access list's to say, which a
  // new file takes from its directory: there is no group to give it.
  int KeepGroup(int, const FileStatus&) override { return 0; }

  int PathStatus(const char* path, FileStatus* st) override { return StatByName(path, LinkAtEnd::kFollowed, st); }

  // Whether the process may open it so: asked of the system, which alone
  // knows the access lists. `mode` is the Windows side's own rights
  // (windows/open_flags_windows.h).
  int MayAccess(const char* path, int mode) override {
    DWORD access = ((mode & kMayRead) != 0 ? GENERIC_READ : 0) | ((mode & kMayWrite) != 0 ? GENERIC_WRITE : 0);
    HANDLE h = ::CreateFileW(WideName(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FailWithLastError();
    ::CloseHandle(h);
    return 0;
  }

  int NameStatus(const char* path, FileStatus* st) override { return StatByName(path, LinkAtEnd::kItself, st); }
  // A link is never followed by hand here: a path that ends in one (a
  // symbolic link, a junction) is opened as the system opens it, or not
  // followed at all.
  ByteCount ReadLink(const char*, char*, std::size_t, std::string*) override { return FailWith(EINVAL); }

  int ListDirectory(const char* path, std::vector<std::string>& names) override {
    names.clear();
    std::wstring pattern = WideName(path) + L"\\*";
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_NOT_FOUND) return 0;  // not even "." in a root
      return FailWithLastError();
    }
    do {
      if (std::wcscmp(entry.cFileName, L".") != 0 && std::wcscmp(entry.cFileName, L"..") != 0) {
        names.push_back(NarrowName(entry.cFileName));
      }
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return 0;
  }

  // The temporary page goes over the page at once and for good: nothing
  // returns before the move is on the disk. An existing page keeps its name
  // as the directory spells it, as a rename over a name does on Linux. A
  // name with a wildcard names no file and is looked up as none, for
  // FindFirstFileW would take it as a pattern that matches another page.
  int RenameByName(const char* from, const char* to) {
    std::wstring target = WideName(to);
    WIN32_FIND_DATAW existing;
    HANDLE find = target.find_first_of(L"*?") == std::wstring::npos ? ::FindFirstFileW(target.c_str(), &existing)
                                                                    : INVALID_HANDLE_VALUE;
    if (find != INVALID_HANDLE_VALUE) {
      ::FindClose(find);
      std::size_t cut = target.find_last_of(L"\\/:");
      target = (cut == std::wstring::npos ? std::wstring() : target.substr(0, cut + 1)) + existing.cFileName;
    }
    if (!::MoveFileExW(WideName(from).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return FailWithLastError();
    }
    return 0;
  }

  std::string CurrentDirectory() override {
    DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return ".";
    std::wstring dir(size, L'\0');
    size = ::GetCurrentDirectoryW(size, dir.data());
    if (size == 0 || size >= dir.size()) return ".";
    dir.resize(size);
    return NarrowName(dir.c_str());
  }

  int ChangeDirectory(const char* path) override {
    return ::SetCurrentDirectoryW(WideName(path).c_str()) ? 0 : FailWithLastError();
  }

  // Names in an open directory: joined to the directory's path. Only the
  // replacement of a page uses them here, in the directory it opened.
  int OpenDirectoryToWrite(const char* path, std::string*) override {
    HANDLE h = ::CreateFileW(WideName(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                             nullptr);
    if (h == INVALID_HANDLE_VALUE) return FailWithLastError();
    FileStatus st;
    if (StatusOf(h, LinkAtEnd::kFollowed, &st) != 0 || st.kind != FileStatus::Kind::kDirectory) {
      ::CloseHandle(h);
      errno = ENOTDIR;
      return -1;
    }
    int fd = Adopt(h);
    open_[static_cast<std::size_t>(fd)].directory = path;
    return fd;
  }
  int ListOpenDirectory(int dirFd, std::vector<std::string>& names) override {
    const std::string* dir = DirectoryOf(dirFd);
    return dir == nullptr ? -1 : ListDirectory(dir->c_str(), names);
  }
  int OpenIn(int dirFd, const char* name, int flags, FileMode mode) override {
    const std::string* dir = DirectoryOf(dirFd);
    return dir == nullptr ? -1 : Open(Joined(*dir, name).c_str(), flags, mode, nullptr);
  }
  int StatusIn(int dirFd, const char* name, FileStatus* st, int flags) override {
    const std::string* dir = DirectoryOf(dirFd);
    if (dir == nullptr) return -1;
    return StatByName(Joined(*dir, name).c_str(),
                      (flags & kStatNameItself) != 0 ? LinkAtEnd::kItself : LinkAtEnd::kFollowed, st);
  }
  int RenameIn(int fromDir, const char* from, int toDir, const char* to) override {
    const std::string* source = DirectoryOf(fromDir);
    const std::string* target = DirectoryOf(toDir);
    if (source == nullptr || target == nullptr) return -1;
    return RenameByName(Joined(*source, from).c_str(), Joined(*target, to).c_str());
  }
  int RemoveIn(int dirFd, const char* name) override {
    const std::string* dir = DirectoryOf(dirFd);
    if (dir == nullptr) return -1;
    return ::DeleteFileW(WideName(Joined(*dir, name).c_str()).c_str()) ? 0 : FailWithLastError();
  }
  ByteCount ReadLinkAt(int, const char*, char*, std::size_t) override { return FailWith(EINVAL); }

  // Windows has no root: no user is above a file's access list, an
  // administrator's rights being what the lists and the account's
  // privileges give it. A run is never root here, and has no identity to
  // change (EnterBoardAsOwnerWhenRoot,
  // src/platform/windows/root_rules_windows.cpp).
  bool RunsAsRoot() override { return false; }
  // Windows gives no rights for owning a file: its access list says what
  // each user, its owner among them, may do with it, and the system applies
  // the list at each call. So nothing is kept from the run for being
  // another user's (true), and what a list forbids fails at the call that
  // tries it.
  bool IsOwnFile(const FileStatus&) override { return true; }
  // No creation mask: a new file may be written by whoever its access list,
  // taken from its directory, lets.
  FileMode CreationMask() override { return 0; }
  // No run stays root, and none started as root takes another's identity:
  // a file that says what the run does is refused by no rule of its owner's.
  std::string UntrustedToActOn(const FileStatus&, const std::string&) override { return {}; }
  void* Allocate(std::size_t size) override { return ::operator new(size, std::nothrow); }
  void Free(void* block) override { ::operator delete(block); }

 private:
  // The path of a directory opened to write in; nullptr (EBADF) for any
  // other descriptor.
  const std::string* DirectoryOf(int fd) {
    if (HandleOf(fd) == INVALID_HANDLE_VALUE) return nullptr;
    const std::string& dir = open_[static_cast<std::size_t>(fd)].directory;
    if (dir.empty()) {
      errno = EBADF;
      return nullptr;
    }
    return &dir;
  }

  static std::string Joined(const std::string& dir, const char* name) {
    if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/' || dir.back() == ':')) return dir + name;
    return dir + "\\" + name;
  }

  // One ReadFile or WriteFile is given at most 2 GiB - 1 bytes, though its
  // DWORD count could say 4 GiB - 1; the callers loop.
  static DWORD Chunk(std::size_t count) { return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(count); }

  HANDLE HandleOf(int fd) {
    if (fd < 0 || static_cast<std::size_t>(fd) >= open_.size() ||
        open_[static_cast<std::size_t>(fd)].handle == INVALID_HANDLE_VALUE ||
        open_[static_cast<std::size_t>(fd)].handle == nullptr) {
      errno = EBADF;
      return INVALID_HANDLE_VALUE;
    }
    return open_[static_cast<std::size_t>(fd)].handle;
  }

  // The lowest free number from 3 on, as POSIX gives them.
  int Adopt(HANDLE h) {
    std::size_t fd = 3;
    while (fd < open_.size() && open_[fd].handle != INVALID_HANDLE_VALUE) ++fd;
    if (fd == open_.size()) open_.emplace_back();
    open_[fd] = {h, {}};
    return static_cast<int>(fd);
  }

  // Opened for its attributes alone (no access asked, a directory too), a
  // link at the end of the name as `link` says.
  int StatByName(const char* path, LinkAtEnd link, FileStatus* st) {
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (link == LinkAtEnd::kItself ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE h = ::CreateFileW(WideName(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FailWithLastError();
    int result = StatusOf(h, link, st);
    ::CloseHandle(h);
    return result;
  }

  // What the handle is: a device or a pipe by its type alone (one name, no
  // volume), a file on a disk by its information too.
  static int StatusOf(HANDLE h, LinkAtEnd link, FileStatus* st) {
    *st = FileStatus{};
    switch (::GetFileType(h)) {
      case FILE_TYPE_CHAR:
        st->kind = FileStatus::Kind::kDevice;
        st->links = 1;
        return 0;
      case FILE_TYPE_PIPE:
        st->kind = FileStatus::Kind::kPipe;
        st->links = 1;
        return 0;
      case FILE_TYPE_DISK: break;
      default:
        if (::GetLastError() != NO_ERROR) return FailWithLastError();
        st->kind = FileStatus::Kind::kDevice;
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info)) return FailWithLastError();
    st->volume = info.dwVolumeSerialNumber;
    st->index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    st->links = info.nNumberOfLinks;
    st->size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    st->readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (link == LinkAtEnd::kItself && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      st->kind = FileStatus::Kind::kReparsePoint;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      st->kind = FileStatus::Kind::kDirectory;
    } else {
      st->kind = FileStatus::Kind::kRegular;
    }
    return 0;
  }

  std::vector<Descriptor> open_;
};

}  // namespace

void RemoveAtOnce(int, const char*, const char* path) {
  wchar_t wide[1024];
  if (path[0] != '\0' && WideNameInto(path, wide, sizeof wide / sizeof wide[0])) ::DeleteFileW(wide);
}

void WriteAtOnce(int fd, const char* bytes, std::size_t size) {
  DWORD which = fd == 1 ? STD_OUTPUT_HANDLE : fd == 2 ? STD_ERROR_HANDLE : 0;
  if (which == 0) return;  // only the standard streams are written so
  DWORD put = 0;
  ::WriteFile(::GetStdHandle(which), bytes, static_cast<DWORD>(size), &put, nullptr);
}

SystemCalls& RealSystemCalls() {
  static WindowsSystemCalls calls;
  return calls;
}

}  // namespace quilltop
