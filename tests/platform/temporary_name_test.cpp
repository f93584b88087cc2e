// A temporary name is tried afresh while the one made is taken, and given up
// on a failure of another kind.
#include "platform/temporary_name.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/forwarding_system_calls.h"
#include "system/file_facts.h"

namespace quilltop {
namespace {

// Every OpenIn fails with the next number of `numbers`, the names tried
// kept; past them it opens (handle 7).
class FailingCreates final : public testing::ForwardingSystemCalls {
 public:
  explicit FailingCreates(std::vector<int> numbers) : numbers_(std::move(numbers)) {}
  int OpenIn(int, const char* name, int, FileMode) override {
    tried.emplace_back(name);
    if (tried.size() > numbers_.size()) return 7;
    errno = numbers_[tried.size() - 1];
    return -1;
  }
  std::vector<std::string> tried;

 private:
  std::vector<int> numbers_;
};

TEST(TemporaryName, ATakenNameIsTriedAgainUnderFreshLetters) {
  struct Case {
    std::vector<int> numbers;
    int fd;             // what MakeTemporaryAt returns
    std::size_t tries;  // names tried
  };
  for (const Case& c : {Case{{EEXIST, EEXIST}, 7, 3}, Case{{EEXIST, EACCES}, -1, 2}, Case{{EACCES}, -1, 1}}) {
    FailingCreates sys(c.numbers);
    char name[] = ".NEWMEM.ANS.XXXXXX";
    const int fd = MakeTemporaryAt(sys, 3, name);
    const SystemFailure why = LastFailure();
    EXPECT_EQ(fd, c.fd);
    if (c.fd < 0) {
      EXPECT_EQ(why.number, EACCES);
    }
    ASSERT_EQ(sys.tried.size(), c.tries);
    for (const std::string& tried : sys.tried) {
      ASSERT_TRUE(tried.starts_with(".NEWMEM.ANS.")) << tried;
      const std::string letters = tried.substr(std::strlen(".NEWMEM.ANS."));
      EXPECT_EQ(letters.size(), kTemporaryPlaceholder.size()) << tried;
      for (char l : letters) EXPECT_TRUE(IsTemporaryLetter(l)) << tried;
    }
    EXPECT_EQ(sys.tried.back(), name);
  }
}

}  // namespace
}  // namespace quilltop
