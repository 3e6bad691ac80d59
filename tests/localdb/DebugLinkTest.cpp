// The meeting point of a target and its debugger on their own: a wait of the debug side ends when
// its call is broken, and the link goes on from where it stood.
#include "localdb/debug/DebugLink.h"
#include "localdb/values/ServerError.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

using namespace localdb::debug;
using namespace std::chrono_literals;

namespace {

RuntimeInfo At(uint32_t line) {
  RuntimeInfo info;
  info.line = line;
  info.reason = reason::kLine;
  return info;
}

// Runs wait on a thread of its own and breaks it once waiting has been counted down (which the
// target does only while the debug side waits): the Oracle error the wait ended with, or 0.
int CodeWhenBroken(const std::function<void(std::stop_token)>& wait, std::latch& waiting) {
  std::stop_source breaker;
  int code = 0;
  std::thread debugger([&] {
    try {
      wait(breaker.get_token());
    } catch (const localdb::ServerError& e) {
      code = e.Code();
    }
  });
  waiting.wait();
  breaker.request_stop();
  debugger.join();
  return code;
}

class DebugLinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(link_.Attach(this));
    link_.SetArmed(true);
  }

  // The debugger's default_timeout during a run.
  static DebugLink::WaitLimit Limit(std::stop_token broken = {}) { return {3600s, std::move(broken)}; }

  DebugLink link_{"id", "DA_APP", 3600s};
};

TEST_F(DebugLinkTest, ABreakEndsAContinueWaitingForTheResumedTargetAndItsNextEventIsKept) {
  std::latch resumed(1), goOn(1);
  std::vector<std::optional<int>> flags;
  std::thread target([&] {
    auto noJobs = [](const TargetJob&) {};
    link_.CallStarts();
    flags.push_back(link_.Suspend(At(2), noJobs));
    resumed.count_down();
    goOn.wait();  // running without events
    flags.push_back(link_.Suspend(At(3), noJobs));
    link_.CallEnds();
  });
  RuntimeInfo info;
  ASSERT_EQ(link_.Synchronize(info, Limit()), result::kSuccess);
  EXPECT_EQ(info.line, 2u);
  EXPECT_EQ(
      CodeWhenBroken([&](std::stop_token broken) { link_.Continue(flag::kNextLine, info, Limit(broken)); }, resumed),
      1013);
  goOn.count_down();
  ASSERT_EQ(link_.Synchronize(info, Limit()), result::kSuccess);
  EXPECT_EQ(info.line, 3u);
  ASSERT_EQ(link_.Continue(flag::kAbort, info, Limit()), result::kSuccess);
  EXPECT_EQ(info.reason, reason::kKernelExit);
  target.join();
  EXPECT_EQ(flags, (std::vector<std::optional<int>>{flag::kNextLine, flag::kAbort}));
}

TEST_F(DebugLinkTest, ABreakEndsARequestTheTargetIsServingAndTheTargetServesTheNextOne) {
  std::latch serving(1), release(1);
  int served = 0;
  std::thread target([&] {
    link_.CallStarts();
    link_.Suspend(At(2), [&](const TargetJob&) {
      if (++served > 1) return;
      serving.count_down();
      release.wait();
    });
    link_.CallEnds();
  });
  RuntimeInfo info;
  ASSERT_EQ(link_.Synchronize(info, Limit()), result::kSuccess);
  auto request = [](const StopView&) {};
  EXPECT_EQ(CodeWhenBroken([&](std::stop_token broken) { link_.OnTarget(request, Limit(broken)); }, serving), 1013);
  release.count_down();
  EXPECT_EQ(link_.OnTarget(request, Limit()), result::kSuccess);
  EXPECT_EQ(served, 2);
  ASSERT_EQ(link_.Continue(0, info, Limit()), result::kSuccess);
  EXPECT_EQ(info.reason, reason::kKernelExit);
  target.join();
}

}  // namespace
