/*
 * Makes a temporary file by filling the end of its name with random letters and digits until
 * creation no longer fails because the name is taken.
 */
#include "platform/temporary_name.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <string>

#include "system/file_status.h"

namespace quilltop {
namespace {

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

bool IsTemporaryLetter(char c) { return kLetters.find(c) != std::string_view::npos; }

bool EndsInPlaceholder(std::string_view templ) {
  // The length is tested first: for a three-character name the subtraction would wrap round and
  // substr would throw.
  return templ.size() >= kTemporaryPlaceholder.size() &&
         templ.substr(templ.size() - kTemporaryPlaceholder.size()) == kTemporaryPlaceholder;
}

SystemFailure CreateUnderFreshLetters(char* letters, const std::function<SystemFailure()>& create) {
  // Seeded on the first call only; later calls go on with the same sequence.
  static std::mt19937_64 random(
      std::random_device{}() ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  SystemFailure failure;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = 0; i < kTemporaryPlaceholder.size(); ++i) letters[i] = kLetters[random() % kLetters.size()];
    failure = create();
    if (!failure.IsNameTaken()) break;
  }
  return failure;
}

SystemFailure MakeTemporaryAt(SystemCalls& sys, const File& dir, std::string& name, File& file) {
  if (!EndsInPlaceholder(name)) return SystemFailure::Of(FailureKind::kInvalid);
  // Points into the caller's string, so each try opens the name just filled in, and `name` holds
  // the file's real name on success.
  char* letters = name.data() + name.size() - kTemporaryPlaceholder.size();
  return CreateUnderFreshLetters(letters,
                                 [&] { return sys.OpenIn(dir, name, OpenFor::kNewTemporary, OwnerOnlyMode(), file); });
}

}  // namespace quilltop
