// The system seam over Win32: a File holds a HANDLE (and, for a directory
// opened to write in, its path), each purpose of an open is CreateFileW's
// access, disposition and attributes, and every failure is the kind of its
// Win32 code (windows/error_windows.cpp). The only file, with the console's
// (windows/console_api_windows.cpp) and the Ctrl-C handler's
// (ending_signals_windows.cpp), that calls Windows.
#include <windows.h>

#include <cstring>
#include <new>
#include <vector>

#include "system/system_calls.h"
#include "system/windows/error_windows.h"
#include "system/windows/names_windows.h"

namespace quilltop {
namespace {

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

// What CreateFileW is asked for an open of one purpose.
struct CreateAsked {
  DWORD access = 0;
  DWORD disposition = OPEN_EXISTING;
  bool makes = false;      // it may make the file: read-only where the mode has no write bit
  DWORD extraFlags = 0;    // beyond the attributes of a file it makes
  bool directory = false;  // a directory alone, whose path names are joined to
};

// The open for `purpose`, in `asked`; false where Windows has no such open.
// No open waits on Windows, and none follows a link by hand: a name is
// opened as the system opens it. A new temporary file is inherited by no
// program the run starts, as no handle here is unless asked.
bool AskedFor(OpenFor purpose, CreateAsked& asked) {
  switch (purpose) {
    case OpenFor::kRead: asked = {GENERIC_READ, OPEN_EXISTING, false, 0, false}; return true;
    case OpenFor::kCreate: asked = {GENERIC_WRITE, CREATE_ALWAYS, true, 0, false}; return true;
    case OpenFor::kWrite: asked = {GENERIC_WRITE, OPEN_ALWAYS, true, 0, false}; return true;
    case OpenFor::kWriteExisting:
    case OpenFor::kWriteExistingNotALink: asked = {GENERIC_WRITE, OPEN_EXISTING, false, 0, false}; return true;
    case OpenFor::kCreateNewNotALink: asked = {GENERIC_WRITE, CREATE_NEW, true, 0, false}; return true;
    // A new file's name is taken by a link as by any file.
    case OpenFor::kNewTemporary: asked = {GENERIC_READ | GENERIC_WRITE, CREATE_NEW, true, 0, false}; return true;
    case OpenFor::kDirectory:
      asked = {GENERIC_READ, OPEN_EXISTING, false, FILE_FLAG_BACKUP_SEMANTICS, true};
      return true;
    // Windows makes no file without a name (the caller makes one under a
    // temporary name and deletes it at once, which the open handle
    // outlives: every handle here shares deletion), and a run's console is
    // no terminal to open.
    case OpenFor::kUnnamedScratchIn:
    case OpenFor::kTerminal: return false;
  }
  return false;
}

// The HANDLE that `file` holds, in `h`; false where it holds none (not
// open, or a standard handle that is not there).
bool HandleIn(const File& file, HANDLE& h) {
  if (!file.IsOpen()) return false;
  h = static_cast<HANDLE>(file.Handle().handle);
  return h != nullptr && h != INVALID_HANDLE_VALUE;
}

SystemFailure NoHandle() { return SystemFailure::Of(FailureKind::kBadHandle); }

SystemFailure Done() { return {}; }

class WindowsSystemCalls final : public SystemCalls {
 public:
  // The standard handles as the process starts with them, which no file of
  // the run's takes the place of: a handle that is not there stays so.
  WindowsSystemCalls()
      : standard_(FileHandle{::GetStdHandle(STD_INPUT_HANDLE), {}}, FileHandle{::GetStdHandle(STD_OUTPUT_HANDLE), {}},
                  FileHandle{::GetStdHandle(STD_ERROR_HANDLE), {}}) {}

  // Windows has no rules for root (root_rules.h): no call here gives a
  // refusal's reason. An open that fails leaves `file` as it was.
  SystemFailure Open(const std::string& path, OpenFor purpose, FileMode made, File& file) override {
    CreateAsked asked;
    if (!AskedFor(purpose, asked)) return SystemFailure::Of(FailureKind::kNotSupported);
    const DWORD attributes = (asked.makes && (made & 0200) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL) |
                             asked.extraFlags;
    HANDLE h = ::CreateFileW(WideName(path.c_str()).c_str(), asked.access, kShareAll, nullptr, asked.disposition,
                             attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastWin32Failure();
    if (asked.directory) return AsDirectory(h, path, file);
    file = File(*this, FileHandle{h, {}});
    return Done();
  }

  SystemFailure Read(const File& file, void* into, std::size_t count, std::size_t& got) override {
    got = 0;
    HANDLE h;
    if (!HandleIn(file, h)) return NoHandle();
    DWORD read = 0;
    if (!::ReadFile(h, into, Chunk(count), &read, nullptr)) {
      // A pipe whose writer is gone has ended, as a POSIX read sees it.
      if (::GetLastError() == ERROR_BROKEN_PIPE || ::GetLastError() == ERROR_HANDLE_EOF) return Done();
      return LastWin32Failure();
    }
    got = read;
    return Done();
  }

  SystemFailure Write(const File& file, const void* from, std::size_t count, std::size_t& put) override {
    put = 0;
    HANDLE h;
    if (!HandleIn(file, h)) return NoHandle();
    DWORD written = 0;
    if (!::WriteFile(h, from, Chunk(count), &written, nullptr)) return LastWin32Failure();
    put = written;
    return Done();
  }

  SystemFailure Seek(const File& file, FileOffset offset, SeekFrom from, FileOffset& at) override {
    HANDLE h;
    if (!HandleIn(file, h)) return NoHandle();
    const DWORD method = from == SeekFrom::kEnd ? FILE_END : from == SeekFrom::kHere ? FILE_CURRENT : FILE_BEGIN;
    LARGE_INTEGER to;
    to.QuadPart = offset;
    LARGE_INTEGER now;
    if (!::SetFilePointerEx(h, to, &now, method)) return LastWin32Failure();
    at = static_cast<FileOffset>(now.QuadPart);
    return Done();
  }

  SystemFailure OpenFileStatus(const File& file, FileStatus& st) override {
    HANDLE h;
    if (!HandleIn(file, h)) return NoHandle();
    return StatusOf(h, LinkAtEnd::kFollowed, st);
  }

  SystemFailure FlushToDisk(const File& file) override {
    HANDLE h;
    if (!HandleIn(file, h)) return NoHandle();
    return ::FlushFileBuffers(h) ? Done() : LastWin32Failure();
  }

  // The mode's one meaning on Windows: without a write bit, read-only.
  SystemFailure SetPermissions(const File& file, FileMode mode) override {
    HANDLE h;
    if (!HandleIn(file, h)) return NoHandle();
    FILE_BASIC_INFO info{};
    if (!::GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info)) return LastWin32Failure();
    DWORD attributes = info.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL);
    if ((mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    info.FileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
    if (!::SetFileInformationByHandle(h, FileBasicInfo, &info, sizeof info)) return LastWin32Failure();
    return Done();
  }

  // An exclusive LockFileEx on the one byte, failing at once where another
  // handle holds it. Held off: another's lock on it, or access to it
  // refused; any other failure says that the file system keeps no lock.
  // Windows has one kind of lock: `tries` has nothing to keep.
  BoardLockFound TryBoardLock(const File& file, BoardLockTries&) override {
    HANDLE h;
    if (!HandleIn(file, h)) return BoardLockFound::kNotKeptHere;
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

  // The handle is let go of in any case; a borrowed one (a standard handle)
  // is not closed.
  SystemFailure Close(File& file) override {
    if (!file.IsOpen()) return NoHandle();
    const bool borrowed = file.IsBorrowed();
    HANDLE h = static_cast<HANDLE>(file.Release().handle);
    if (borrowed) return Done();
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return NoHandle();
    return ::CloseHandle(h) ? Done() : LastWin32Failure();
  }
  // No open waits here, so there is nothing to let wait again.
  SystemFailure LetWait(const File&) override { return Done(); }
  // Who else may read a Windows file is its access list's to say, which a
  // new file takes from its directory: there is no group to give it.
  SystemFailure KeepGroup(const File&, const FileStatus&) override { return Done(); }

  const File& Standard(StandardStream which) override { return standard_.Of(which); }

  SystemFailure PathStatus(const std::string& path, FileStatus& st) override {
    return StatByName(path, LinkAtEnd::kFollowed, st);
  }

  // Whether the process may open it so: asked of the system, which alone
  // knows the access lists. Windows lets every user pass through a
  // directory (its right to bypass traverse checking), so making a file in
  // a directory asks to write it, and nothing more.
  SystemFailure MayAccess(const std::string& path, AccessFor what) override {
    const DWORD access = what == AccessFor::kRead ? GENERIC_READ : GENERIC_WRITE;
    HANDLE h = ::CreateFileW(WideName(path.c_str()).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastWin32Failure();
    ::CloseHandle(h);
    return Done();
  }

  SystemFailure NameStatus(const std::string& path, FileStatus& st) override {
    return StatByName(path, LinkAtEnd::kItself, st);
  }
  // A link is never followed by hand here: a path that ends in one (a
  // symbolic link, a junction) is opened as the system opens it, or not
  // followed at all.
  SystemFailure ReadLink(const std::string&, std::string& target) override {
    target.clear();
    return SystemFailure::Of(FailureKind::kInvalid);
  }

  SystemFailure ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    names.clear();
    std::wstring pattern = WideName(path.c_str()) + L"\\*";
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_NOT_FOUND) return Done();  // not even "." in a root
      return LastWin32Failure();
    }
    do {
      if (std::wcscmp(entry.cFileName, L".") != 0 && std::wcscmp(entry.cFileName, L"..") != 0) {
        names.push_back(NarrowName(entry.cFileName));
      }
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return Done();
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

  SystemFailure ChangeDirectory(const std::string& path) override {
    return ::SetCurrentDirectoryW(WideName(path.c_str()).c_str()) ? Done() : LastWin32Failure();
  }

  // Names in an open directory: joined to the directory's path. Only the
  // replacement of a page uses them here, in the directory it opened.
  SystemFailure OpenDirectoryToWrite(const std::string& path, File& dir) override {
    HANDLE h = ::CreateFileW(WideName(path.c_str()).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastWin32Failure();
    return AsDirectory(h, path, dir);
  }
  SystemFailure ListOpenDirectory(const File& dir, std::vector<std::string>& names) override {
    names.clear();
    const std::string* path = DirectoryOf(dir);
    return path == nullptr ? NoHandle() : ListDirectory(*path, names);
  }
  // A name that is a link itself (a symbolic link, a junction) is not
  // opened; any other is opened as Open opens its whole path. An open that
  // only makes a new file needs no look first: a link's name is taken, and
  // the open fails as one that exists.
  SystemFailure OpenIn(const File& dir, const std::string& name, OpenFor purpose, FileMode made, File& file) override {
    const std::string* path = DirectoryOf(dir);
    if (path == nullptr) return NoHandle();
    const std::string whole = Joined(*path, name);
    CreateAsked asked;
    FileStatus st;
    if (AskedFor(purpose, asked) && asked.disposition != CREATE_NEW && !StatByName(whole, LinkAtEnd::kItself, st) &&
        st.kind == FileStatus::Kind::kReparsePoint) {
      return SystemFailure::LinkNotFollowed();
    }
    return Open(whole, purpose, made, file);
  }
  SystemFailure StatusIn(const File& dir, const std::string& name, FileStatus& st) override {
    const std::string* path = DirectoryOf(dir);
    if (path == nullptr) return NoHandle();
    return StatByName(Joined(*path, name), LinkAtEnd::kItself, st);
  }
  SystemFailure RenameIn(const File& fromDir, const std::string& from, const File& toDir,
                         const std::string& to) override {
    const std::string* source = DirectoryOf(fromDir);
    const std::string* target = DirectoryOf(toDir);
    if (source == nullptr || target == nullptr) return NoHandle();
    return RenameByName(Joined(*source, from), Joined(*target, to));
  }
  SystemFailure RemoveIn(const File& dir, const std::string& name) override {
    const std::string* path = DirectoryOf(dir);
    if (path == nullptr) return NoHandle();
    return ::DeleteFileW(WideName(Joined(*path, name).c_str()).c_str()) ? Done() : LastWin32Failure();
  }
  SystemFailure ReadLinkIn(const File&, const std::string&, std::string& target) override {
    target.clear();
    return SystemFailure::Of(FailureKind::kInvalid);
  }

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
  // The handle `h` that an open of `path` gave, as the directory whose
  // names are joined to `path`; a handle to anything else is closed, and
  // fails as no directory.
  SystemFailure AsDirectory(HANDLE h, const std::string& path, File& dir) {
    FileStatus st;
    if (StatusOf(h, LinkAtEnd::kFollowed, st) || st.kind != FileStatus::Kind::kDirectory) {
      ::CloseHandle(h);
      return SystemFailure::NoDirectory();
    }
    dir = File(*this, FileHandle{h, path});
    return Done();
  }

  // The path of a directory opened to look or write in; nullptr for any
  // other file.
  static const std::string* DirectoryOf(const File& dir) {
    HANDLE h;
    if (!HandleIn(dir, h) || dir.Handle().directory.empty()) return nullptr;
    return &dir.Handle().directory;
  }

  static std::string Joined(const std::string& dir, const std::string& name) {
    if (!dir.empty() && (dir.back() == '\\' || dir.back() == '/' || dir.back() == ':')) return dir + name;
    return dir + "\\" + name;
  }

  // One ReadFile or WriteFile is given at most 2 GiB - 1 bytes, though its
  // DWORD count could say 4 GiB - 1; the callers loop.
  static DWORD Chunk(std::size_t count) { return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(count); }

  // The temporary page goes over the page at once and for good: nothing
  // returns before the move is on the disk. An existing page keeps its name
  // as the directory spells it, as a rename over a name does on Linux. A
  // name with a wildcard names no file and is looked up as none, for
  // FindFirstFileW would take it as a pattern that matches another page.
  static SystemFailure RenameByName(const std::string& from, const std::string& to) {
    std::wstring target = WideName(to.c_str());
    WIN32_FIND_DATAW existing;
    HANDLE find = target.find_first_of(L"*?") == std::wstring::npos ? ::FindFirstFileW(target.c_str(), &existing)
                                                                    : INVALID_HANDLE_VALUE;
    if (find != INVALID_HANDLE_VALUE) {
      ::FindClose(find);
      std::size_t cut = target.find_last_of(L"\\/:");
      target = (cut == std::wstring::npos ? std::wstring() : target.substr(0, cut + 1)) + existing.cFileName;
    }
    if (!::MoveFileExW(WideName(from.c_str()).c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return LastWin32Failure();
    }
    return Done();
  }

  // Opened for its attributes alone (no access asked, a directory too), a
  // link at the end of the name as `link` says.
  static SystemFailure StatByName(const std::string& path, LinkAtEnd link, FileStatus& st) {
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (link == LinkAtEnd::kItself ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    HANDLE h = ::CreateFileW(WideName(path.c_str()).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastWin32Failure();
    SystemFailure result = StatusOf(h, link, st);
    ::CloseHandle(h);
    return result;
  }

  // What the handle is: a device or a pipe by its type alone (one name, no
  // volume), a file on a disk by its information too.
  static SystemFailure StatusOf(HANDLE h, LinkAtEnd link, FileStatus& st) {
    st = FileStatus{};
    switch (::GetFileType(h)) {
      case FILE_TYPE_CHAR:
        st.kind = FileStatus::Kind::kDevice;
        st.links = 1;
        return Done();
      case FILE_TYPE_PIPE:
        st.kind = FileStatus::Kind::kPipe;
        st.links = 1;
        return Done();
      case FILE_TYPE_DISK: break;
      default:
        if (::GetLastError() != NO_ERROR) return LastWin32Failure();
        st.kind = FileStatus::Kind::kDevice;
        return Done();
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info)) return LastWin32Failure();
    st.volume = info.dwVolumeSerialNumber;
    st.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    st.links = info.nNumberOfLinks;
    st.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    st.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (link == LinkAtEnd::kItself && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      st.kind = FileStatus::Kind::kReparsePoint;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      st.kind = FileStatus::Kind::kDirectory;
    } else {
      st.kind = FileStatus::Kind::kRegular;
    }
    return Done();
  }

  const StandardFiles standard_;
};

}  // namespace

// Windows removes a file by its whole path alone: the directory's handle is
// not needed.
void RemoveAtOnce(const File*, const char*, const char* path) {
  wchar_t wide[1024];
  if (path[0] != '\0' && WideNameInto(path, wide, sizeof wide / sizeof wide[0])) ::DeleteFileW(wide);
}

// The standard handle as it is now: the one a handler may write to.
void WriteAtOnce(StandardStream stream, const char* bytes, std::size_t size) {
  const DWORD which = stream == StandardStream::kOutput  ? STD_OUTPUT_HANDLE
                      : stream == StandardStream::kError ? STD_ERROR_HANDLE
                                                         : 0;
  if (which == 0) return;  // only the standard output and error are written so
  DWORD put = 0;
  ::WriteFile(::GetStdHandle(which), bytes, static_cast<DWORD>(size), &put, nullptr);
}

SystemCalls& RealSystemCalls() {
  static WindowsSystemCalls calls;
  return calls;
}

}  // namespace quilltop
