// The worker pool: every item handed over runs once, on a pool thread or on
// the calling thread through RunOne.
#include "util/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace trevica {
namespace {

// Items taken by the pool's threads and by the calling thread at the same
// time: each runs exactly once, with the thread number it was run by.
TEST(WorkerPoolTest, CallingThreadAndWorkersRunEachItemOnce) {
  constexpr int kThreads = 3;
  constexpr std::uint64_t kItems = 20000;
  std::vector<std::atomic<int>> runs(kItems);
  std::vector<std::atomic<int>> by(kItems);
  std::atomic<int> on_caller{0};
  {
    WorkerPool pool(kThreads, [&](int thread, std::uint64_t item) {
      runs[item].fetch_add(1);
      by[item].store(thread);
    });
    // One at a time, and in handfuls of up to seven (none with 0).
    for (std::uint64_t i = 0; i < kItems;) {
      const std::uint64_t n =
          i % 2 == 0 ? 1 : std::min<std::uint64_t>(i % 8, kItems - i);
      pool.Submit(n);
      i += n;
      if (i % 3 == 0 && pool.RunOne(kThreads)) on_caller.fetch_add(1);
    }
    while (pool.RunOne(kThreads)) on_caller.fetch_add(1);
    pool.WaitIdle();
    EXPECT_FALSE(pool.RunOne(kThreads));
  }
  int caller_items = 0;
  for (std::uint64_t i = 0; i < kItems; ++i) {
    ASSERT_EQ(runs[i].load(), 1) << "item " << i;
    ASSERT_GE(by[i].load(), 0);
    ASSERT_LE(by[i].load(), kThreads);
    if (by[i].load() == kThreads) ++caller_items;
  }
  EXPECT_EQ(caller_items, on_caller.load());
}

// With the only worker held in a job, the items after it run on the
// calling thread, in order, and WaitIdle waits for the held one too.
TEST(WorkerPoolTest, RunOneTakesTheItemsABusyWorkerCannot) {
  std::atomic<bool> release{false};
  std::atomic<bool> held{false};
  std::vector<std::uint64_t> on_caller;
  std::atomic<std::uint64_t> finished{0};
  WorkerPool pool(1, [&](int thread, std::uint64_t item) {
    if (thread == 0) {
      held.store(true);
      while (!release.load()) {
      }
    } else {
      on_caller.push_back(item);
    }
    finished.fetch_add(1);
  });
  pool.Submit();
  while (!held.load()) {
  }
  for (int i = 0; i < 5; ++i) pool.Submit();
  while (pool.RunOne(1)) {
  }
  EXPECT_EQ(on_caller, (std::vector<std::uint64_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(finished.load(), 5u);
  release.store(true);
  pool.WaitIdle();
  EXPECT_EQ(finished.load(), 6u);
}

// Items handed over after pauses of every length: to threads that are
// still polling, that have just gone to sleep, and that sleep; none is
// lost (a lost wake-up would leave WaitIdle waiting for ever).
TEST(WorkerPoolTest, ItemsAfterAPauseWakeThePool) {
  std::atomic<int> runs{0};
  WorkerPool pool(3, [&](int, std::uint64_t) { runs.fetch_add(1); });
  int handed = 0;
  for (int pause_us : {0, 10, 100, 500, 1000, 2000, 3000, 5000, 20000}) {
    for (int round = 0; round < 3; ++round) {
      std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
      pool.Submit(static_cast<std::uint64_t>(1 + round));
      handed += 1 + round;
      pool.WaitIdle();
      ASSERT_EQ(runs.load(), handed)
          << "after a pause of " << pause_us << " us";
    }
  }
}

}  // namespace
}  // namespace trevica
