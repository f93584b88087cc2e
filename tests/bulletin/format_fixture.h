// What the format tests share: member log blocks made from a few fields, the
// lines of a CR LF file, and a fixture that writes one format's bulletin as
// a run does, in a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/backward_reader.h"
#include "bulletin/bulletin_format.h"
#include "bulletin/stages.h"
#include "support/member_block.h"
#include "support/program_run.h"
#include "system/system_calls.h"

namespace quilltop {

struct Member {
  std::string name, date, amount;
};

// One 13-line block of the member log.
inline std::string Block(const Member& m) {
  return testing::MemberBlock({.date = m.date, .name = m.name, .amount = m.amount});
}

// The lines of a file whose every line ends with CR LF, without the CR LF.
inline std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last line without CR LF";
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

inline std::string Pad(const std::string& field, std::size_t width) {
  return field.size() < width ? field + std::string(width - field.size(), ' ') : field;
}

inline std::string Spaces(std::size_t count) { return std::string(count, ' '); }

class FormatStageTest : public ::testing::Test {
 protected:
  explicit FormatStageTest(const BulletinFormat& format) : format_(format) {}

  // The format's stages under `listingMode` on a log of `members` followed
  // by `trailer`: its three collect stages, then its render stages. Returns
  // the bulletin.
  std::string Render(const std::string& listingMode, const std::vector<Member>& members,
                     const std::string& trailer = "") {
    std::string log;
    for (const Member& m : members) log += Block(m);
    testing::WriteFile("members.log", log + trailer);
    RunConfig config;
    config.logPath = "members.log";
    config.Bulletin(format_) = {"Y", "bulletin.out"};
    config.listingMode = listingMode;
    BackwardReader reader(RealSystemCalls());
    RunContext run{config, RealSystemCalls(), reader};
    EXPECT_EQ(WriteBulletin(run, format_, ParseListingMode(config.listingMode), [] {}), std::nullopt);
    return testing::ReadFile("bulletin.out");
  }

  const BulletinFormat& format_;
  testing::CurrentTempDir dir_;
};

}  // namespace quilltop
