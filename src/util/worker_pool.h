// A fixed set of worker threads that run one job on items handed to them,
// numbered 0, 1, 2, ... over the life of the pool and started in that
// order. Handing over and finishing an item take no lock; a thread with
// nothing to do looks again now and then for a while, then sleeps. The
// threads are joined when the pool is destroyed.
#ifndef TREVICA_UTIL_WORKER_POOL_H_
#define TREVICA_UTIL_WORKER_POOL_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace trevica {

// Runs part(0) .. part(parts - 1), perhaps several at the same time on
// other threads, and returns once all of them have run. An empty runner
// runs them in order on the calling thread (RunParts).
using PartRunner =
    std::function<void(std::size_t parts,
                       const std::function<void(std::size_t)>& part)>;
void RunParts(const PartRunner& runner, std::size_t parts,
              const std::function<void(std::size_t)>& part);

class WorkerPool {
 public:
  // |job| is called as job(thread, item), thread counting from 0. Throws
  // std::system_error, with no thread left running, when the threads cannot
  // all be made.
  using Job = std::function<void(int thread, std::uint64_t item)>;
  WorkerPool(int threads, Job job);
  ~WorkerPool();

  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The number of items handed over so far, which is the next item's.
  std::uint64_t submitted() const { return submitted_.load() & ~kStop; }
  // Hands over the next |items| items (waking as many threads at once).
  // Everything written before is visible to their jobs.
  void Submit(std::uint64_t items = 1);
  // Runs the job of the next item that no thread has started, if there is
  // one, on the calling thread, which passes |thread| as the job's thread
  // (a number none of the pool's threads uses). False when every item
  // handed over has been started.
  bool RunOne(int thread);
  // Waits until the jobs of all items handed over have finished;
  // everything they wrote is then visible.
  void WaitIdle();

 private:
  static constexpr std::uint64_t kStop = std::uint64_t{1} << 63;
  // An idle thread looks for items this often, this many times, before it
  // sleeps until woken.
  static constexpr int kPollMicroseconds = 20;
  static constexpr int kIdlePolls = 30;
  void Work(int thread);

  Job job_;
  std::atomic<std::uint64_t> submitted_{0};  // with kStop at the end
  std::atomic<std::uint64_t> claimed_{0};
  std::atomic<std::uint64_t> finished_{0};
  std::atomic<int> sleepers_{0};  // threads in submitted_.wait
  std::vector<std::thread> threads_;
};

}  // namespace trevica

#endif  // TREVICA_UTIL_WORKER_POOL_H_
