// Every allocation of a run failing in turn: the run ends with run-time
// error 203 and leaves every page the earlier one or a complete new one,
// never aborting and never leaving a temporary page behind.
//
// This program replaces the global operator new with one that can be told
// to fail, so it runs on its own, apart from the other tests.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/forwarding_system_calls.h"
#include "support/member_block.h"
#include "support/program_entry.h"
#include "support/program_run.h"

namespace {

// Armed in the child that runs the program only.
bool gArmed = false;
long gAllocations = 0;
long gFailFrom = 0;    // 0: none fails
bool gOnward = false;  // every allocation from gFailFrom on fails, not only that one

void* Allocate(std::size_t size) {
  if (gArmed) {
    long n = ++gAllocations;
    if (gFailFrom != 0 && (n == gFailFrom || (gOnward && n > gFailFrom))) throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace quilltop {
namespace {

using testing::ConfigText;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Whether the bytes reach the disk is not what is tried here, and a sync
// per page would make the many runs slow.
class Unsynced final : public testing::ForwardingSystemCalls {
 public:
  SystemFailure FlushToDisk(const File&) override { return {}; }
};

const std::vector<std::string> kPages = {"NEWMEM.ANS", "NEWMEM.ASC", "NEWMEM.RIP", "NEWMEM.BBS"};

std::string Earlier(const std::string& page) { return "the earlier " + page + "\r\n"; }

class AllocationFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string log;
    for (const char* name : {"Olga Hart", "Doug Smith", "Ann Lee"}) {
      testing::AppendMemberBlock(log, {.date = "02/19/93", .name = name, .amount = "$5.00"});
    }
    WriteFile(dir_ / "MEMBERS.LOG", log);
    WriteFile(dir_ / "Quilltop.cfg",
              ConfigText({"MEMBERS.LOG", "Y", kPages[0], "Y", kPages[1], "Y", kPages[2], "Y", kPages[3], "BOTH"}));
  }

  // Which allocations a run fails: the `failFrom`th alone, or every one from
  // it on.
  enum class Failing { kThatOneAlone, kFromThereOn };

  // One run with allocations failing from the `failFrom`th as `failing`
  // says; the number of allocations the run made goes to `count`.
  testing::ProgramResult Run(long failFrom, Failing failing, long* count = nullptr) {
    for (const std::string& page : kPages) WriteFile(dir_ / page, Earlier(page));
    std::string countFile = dir_ / "count";
    testing::ProgramOptions options;
    options.entry = [failFrom, failing, countFile] {
      Unsynced sys;
      const std::function<int()> entry = testing::ProgramEntry(sys);
      gFailFrom = failFrom;
      gOnward = failing == Failing::kFromThereOn;
      gArmed = true;
      int status = entry();
      gArmed = false;
      std::string n = std::to_string(gAllocations);
      int fd = open(countFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0 && write(fd, n.data(), n.size()) < 0) status = 99;
      close(fd);
      return status;
    };
    testing::ProgramResult result = testing::RunQuilltop(dir_.path(), options);
    if (count != nullptr) *count = std::stol(ReadFile(countFile));
    return result;
  }

  // What every run must leave, whatever failed.
  void ExpectSound(const testing::ProgramResult& r, const std::string& what) {
    EXPECT_EQ(r.signal, 0) << what;
    if (r.status == 0) {
      EXPECT_EQ(r.out, "") << what;
    } else {
      // Anywhere the one message; where the backward reader gets no
      // buffer, its own words on the file it was to read.
      EXPECT_EQ(r.status, 203) << what << ": " << r.out << r.err;
      if (r.out == "Runtime error 203 at 0006:0030.\r\n") {
        EXPECT_TRUE(r.err.starts_with("quilltop: cannot read ")) << what << ": " << r.err;
      } else {
        EXPECT_EQ(r.out, "Runtime error 203 at 0000:0000.\r\n") << what;
        EXPECT_EQ(r.err, "quilltop: out of memory\n") << what;
      }
    }
    for (const std::string& page : kPages) {
      std::string bytes = ReadFile(dir_ / page);
      if (bytes == Earlier(page)) {
        EXPECT_NE(r.status, 0) << what << ": " << page << " was not written";
      } else {
        EXPECT_NE(bytes.find("Ann Lee"), std::string::npos) << what << ": " << page;
      }
    }
    EXPECT_EQ(testing::DotFiles(dir_.path()), std::vector<std::string>{}) << what;
  }

  TempDir dir_;
};

TEST_F(AllocationFailure, EachInTurnEndsTheRunAs203) {
  // Counted on a second run, which finds the working files of the first as
  // every later run does.
  ASSERT_EQ(Run(0, Failing::kThatOneAlone).status, 0);
  long total = 0;
  testing::ProgramResult whole = Run(0, Failing::kThatOneAlone, &total);
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_GT(total, 10);
  int failed = 0;
  for (long n = 1; n <= total; ++n) {
    testing::ProgramResult r = Run(n, Failing::kThatOneAlone);
    ExpectSound(r, "allocation " + std::to_string(n) + " of " + std::to_string(total));
    failed += r.status == 203;
  }
  EXPECT_EQ(failed, total);  // every allocation the run makes is one it needs
}

TEST_F(AllocationFailure, NoMemoryLeftFromSomePointOn) {
  testing::ProgramResult first = Run(0, Failing::kThatOneAlone);
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  long total = 0;
  ASSERT_EQ(Run(0, Failing::kThatOneAlone, &total).status, 0);
  for (long n = 1; n <= total; n += 1 + total / 40) {
    ExpectSound(Run(n, Failing::kFromThereOn), "allocations from " + std::to_string(n) + " on");
  }
}

}  // namespace
}  // namespace quilltop
