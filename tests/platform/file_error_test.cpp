// A failure on its way up to the run-time error: its DOS number for the
// operation, and the rules for root's reason, which goes with access denied
// alone and only with the failure of the call that gave it.
#include "platform/file_error.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/forwarding_system_calls.h"
#include "system/file_facts.h"

namespace quilltop {
namespace {

// A system whose opens fail one after another as `opens` says: each of its
// kind, with the reason the rules for root gave for it, if any.
struct FailedOpen {
  FailureKind kind;
  const char* reason;
};
class FailingOpens final : public testing::ForwardingSystemCalls {
 public:
  explicit FailingOpens(std::vector<FailedOpen> opens) : opens_(std::move(opens)) {}
  SystemFailure Open(const std::string&, OpenFor, FileMode, File&) override {
    const FailedOpen& open = opens_.at(opened_++);
    SystemFailure failure = SystemFailure::Of(open.kind);
    failure.refusal = open.reason;
    return failure;
  }

 private:
  std::vector<FailedOpen> opens_;
  std::size_t opened_ = 0;
};

// The reason goes with access denied alone, and with the failure of the
// call that gave it: one given with an earlier call is told of no later
// failure.
TEST(FileError, AFailureCarriesTheRulesReasonOnlyWhereAccessIsDenied) {
  struct Case {
    std::vector<FailedOpen> opens;  // the last one is the failure told of
    FileOp op;
    int code;
    const char* reason;
  };
  const char* links = "root follows only its own links";
  const char* directory = "root writes no file in /srv/bbs, which every user may write";
  const FailureKind denied = FailureKind::kDenied;
  const FailureKind missing = FailureKind::kNotFound;
  for (const Case& c :
       {Case{{{denied, links}}, FileOp::kOpen, 5, links}, Case{{{denied, directory}}, FileOp::kCreate, 5, directory},
        Case{{{missing, links}}, FileOp::kOpen, 2, ""}, Case{{{denied, links}, {missing, ""}}, FileOp::kCreate, 3, ""},
        Case{{{denied, links}, {denied, ""}}, FileOp::kOpen, 5, ""}}) {
    FailingOpens sys(c.opens);
    SystemFailure why;
    for (std::size_t i = 0; i < c.opens.size(); ++i) why = TryOpenToWrite(sys, "NEWMEM.ANS");
    const FileFailure failure = Failure(why, FileRole::kBulletin, c.op, "NEWMEM.ANS");
    EXPECT_EQ(failure.code, c.code);
    EXPECT_TRUE(failure.why.Is(c.opens.back().kind));
    EXPECT_EQ(failure.why.Words(), SystemFailure::Of(c.opens.back().kind).Words());
    EXPECT_EQ(failure.reason, c.reason);
    EXPECT_EQ(failure.path, "NEWMEM.ANS");
  }
}

}  // namespace
}  // namespace quilltop
