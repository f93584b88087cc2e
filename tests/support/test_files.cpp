// The temporary directories and files of the tests, on every system the
// program is built for (program_run.h declares them).
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "support/program_run.h"

namespace quilltop::testing {

// As mkdtemp makes it, on every system: a new name, only its owner's.
TempDir::TempDir() {
  // Seeded once per process, so successive directories go on through one sequence of names.
  static std::mt19937_64 random(std::random_device{}());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    std::string name = "quilltop-test-";
    for (int i = 0; i < 6; ++i) name += "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
    std::error_code ec;
    // create_directory returns false for a name that already exists, so path_ is set only for a
    // directory made here; a clash or an error leads to another of the 100 tries.
    if (std::filesystem::create_directory(base / name, ec)) path_ = (base / name).string();
  }
  if (path_.empty()) throw std::runtime_error("no temporary directory");
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
}

// Every step takes an error code, since a destructor that throws would end the test process.
TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave directories without permissions behind; give them back.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // The iterator enters a directory only when it is incremented, so the permissions are back
    // before it is opened.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

// TempDir is built first, then home_ records the old directory, and only then does the process
// move.
CurrentTempDir::CurrentTempDir() : home_(std::filesystem::current_path()) { std::filesystem::current_path(path()); }

// This body runs before TempDir's destructor, so the process has left the directory by the time it
// is removed.
CurrentTempDir::~CurrentTempDir() {
  std::error_code ec;
  std::filesystem::current_path(home_, ec);
}

// Replaces what the file held; the stream's destructor flushes and closes it.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot write " + path);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// An error while looking, such as a parent that may not be searched, counts as absent.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::map<std::string, std::string> DirectoryFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // The entry is made before its kind is known, so each name appears in the map whatever it is.
    std::string& bytes = files[entry.path().filename().string()];
    // The check follows symbolic links: a link to a regular file is listed with that file's bytes.
    if (!entry.is_regular_file()) {
      bytes = "<not a regular file>";
    } else if (std::ifstream(entry.path(), std::ios::binary)) {
      bytes = ReadFile(entry.path().string());
    } else {
      bytes = "<not readable>";
    }
  }
  return files;
}

std::vector<std::string> DotFiles(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // A directory that cannot be opened gives an empty list, where DirectoryFiles throws.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    if (name[0] == '.') names.push_back(name);
  }
  return names;
}

// Ends each line given, the last one too; the number of lines is the caller's, and no lines give
// an empty text.
std::string ConfigText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace quilltop::testing
