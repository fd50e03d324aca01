#include "util/worker_pool.h"

#include <chrono>
#include <utility>

namespace trevica {

void RunParts(const PartRunner& runner, std::size_t parts,
              const std::function<void(std::size_t)>& part) {
  if (runner) {
    runner(parts, part);
    return;
  }
  for (std::size_t i = 0; i < parts; ++i) part(i);
}

WorkerPool::WorkerPool(int threads, Job job) : job_(std::move(job)) {
  threads_.reserve(static_cast<std::size_t>(threads));
  try {
    for (int t = 0; t < threads; ++t)
      threads_.emplace_back([this, t] { Work(t); });
  } catch (...) {
    // A thread that cannot be made (a process limit): the ones already
    // running are stopped and joined before the failure goes on.
    submitted_.fetch_or(kStop);
    submitted_.notify_all();
    for (std::thread& t : threads_) t.join();
    throw;
  }
}

WorkerPool::~WorkerPool() {
  WaitIdle();
  submitted_.fetch_or(kStop);
  submitted_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::Submit(std::uint64_t items) {
  if (items == 0) return;
  submitted_.fetch_add(items);
  // A thread that is only polling finds the items itself; one that sleeps
  // counted itself before it went to sleep.
  if (sleepers_.load() == 0) return;
  if (items == 1)
    submitted_.notify_one();
  else
    submitted_.notify_all();
}

bool WorkerPool::RunOne(int thread) {
  std::uint64_t claimed = claimed_.load();
  do {
    if (claimed >= submitted()) return false;
  } while (!claimed_.compare_exchange_weak(claimed, claimed + 1));
  job_(thread, claimed);
  finished_.fetch_add(1);
  finished_.notify_all();
  return true;
}

void WorkerPool::WaitIdle() {
  for (;;) {
    std::uint64_t finished = finished_.load();
    if (finished == submitted()) return;
    finished_.wait(finished);
  }
}

void WorkerPool::Work(int thread) {
  int polls = 0;
  for (;;) {
    std::uint64_t submitted = submitted_.load();
    std::uint64_t claimed = claimed_.load();
    if (claimed < (submitted & ~kStop)) {
      if (!claimed_.compare_exchange_weak(claimed, claimed + 1)) continue;
      job_(thread, claimed);
      finished_.fetch_add(1);
      finished_.notify_all();
      // Another item may have come while this one ran, with nobody awake.
      polls = 0;
      continue;
    }
    if (submitted & kStop) return;
    if (polls < kIdlePolls) {
      // Nothing to do just now: look again a little later, so that the
      // thread handing over the next item need not wake this one (waking
      // a sleeping thread costs the waker a system call).
      ++polls;
      std::this_thread::sleep_for(std::chrono::microseconds(kPollMicroseconds));
      continue;
    }
    // Counted before the last look at the items, so that Submit either
    // sees this thread asleep or the wait sees the new items.
    sleepers_.fetch_add(1);
    submitted_.wait(submitted);
    sleepers_.fetch_sub(1);
  }
}

}  // namespace trevica
