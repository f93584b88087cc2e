#include "platform/temporary_name.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <system_error>

#include "system/file_facts.h"
#include "system/file_status.h"
#include "system/open_flags.h"

namespace quilltop {
namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

bool IsTemporaryLetter(char c) { return kLetters.find(c) != std::string_view::npos; }

bool EndsInPlaceholder(std::string_view templ) {
  return templ.size() >= kTemporaryPlaceholder.size() &&
         templ.substr(templ.size() - kTemporaryPlaceholder.size()) == kTemporaryPlaceholder;
}

int CreateUnderFreshLetters(char* letters, const std::function<int()>& create) {
  static std::mt19937_64 random(
      std::random_device{}() ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  int fd = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = 0; i < kTemporaryPlaceholder.size(); ++i) letters[i] = kLetters[random() % kLetters.size()];
    fd = create();
    if (fd >= 0 || !LastFailure().IsNameTaken()) break;
  }
  return fd;
}

int MakeTemporaryAt(SystemCalls& sys, int dirFd, char* name) {
  if (!EndsInPlaceholder(name)) {
    errno = static_cast<int>(std::errc::invalid_argument);
    return -1;
  }
  char* letters = name + std::strlen(name) - kTemporaryPlaceholder.size();
  return CreateUnderFreshLetters(letters, [&] { return sys.OpenIn(dirFd, name, NewFileFlags(), OwnerOnlyMode()); });
}

}  // namespace quilltop
