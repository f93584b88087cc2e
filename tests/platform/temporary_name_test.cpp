// A temporary name is tried afresh while the one made is taken, and given up
// on a failure of another kind.
#include "platform/temporary_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/forwarding_system_calls.h"
#include "system/file_facts.h"

namespace quilltop {
namespace {

// Every OpenIn fails with the next kind of `kinds`, the names tried kept;
// past them it opens: the standard input, borrowed, stands for the file
// made.
class FailingCreates final : public testing::ForwardingSystemCalls {
 public:
  explicit FailingCreates(std::vector<FailureKind> kinds) : kinds_(std::move(kinds)) {}
  SystemFailure OpenIn(const File&, const std::string& name, OpenFor, FileMode, File& file) override {
    tried.push_back(name);
    if (tried.size() > kinds_.size()) {
      file = Standard(StandardStream::kInput).Borrow();
      return {};
    }
    return SystemFailure::Of(kinds_[tried.size() - 1]);
  }
  std::vector<std::string> tried;

 private:
  std::vector<FailureKind> kinds_;
};

TEST(TemporaryName, ATakenNameIsTriedAgainUnderFreshLetters) {
  struct Case {
    std::vector<FailureKind> kinds;
    bool made;          // MakeTemporaryAt gives the file the last try opened
    std::size_t tries;  // names tried
  };
  for (const Case& c :
       {Case{{FailureKind::kExists, FailureKind::kExists}, true, 3},
        Case{{FailureKind::kExists, FailureKind::kDenied}, false, 2}, Case{{FailureKind::kDenied}, false, 1}}) {
    FailingCreates sys(c.kinds);
    std::string name = ".NEWMEM.ANS.XXXXXX";
    const File dir;
    File file;
    const SystemFailure why = MakeTemporaryAt(sys, dir, name, file);
    EXPECT_EQ(file.IsOpen(), c.made);
    EXPECT_EQ(file.IsBorrowed(), c.made);
    if (c.made) {
      EXPECT_FALSE(why);
    } else {
      // The last try's failure, as the create gave it.
      EXPECT_EQ(why.kind, FailureKind::kDenied);
      EXPECT_EQ(why.code, SystemFailure::AccessDenied().code);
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
