// The hand-over of work to a WorkerPool through a ring of slots, taken back
// in order by the calling thread: item n of the pool lives in slot
// n % count. The calling thread hands over free slots a quarter of the
// ring at a time (one wake-up call for the threads they need, instead of
// one per item) and takes the items in their order; a worker marks its
// item's slot done when it has finished with it.
#ifndef TREVICA_SOURCE_HAND_OVER_RING_H_
#define TREVICA_SOURCE_HAND_OVER_RING_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace trevica {

class HandOverRing {
 public:
  // A ring of |count| slots, none done.
  void Resize(std::size_t count) {
    count_ = count;
    batch_ = count / 4 > 0 ? count / 4 : 1;
    done_ = std::make_unique<std::atomic<bool>[]>(count);
  }
  std::size_t count() const { return count_; }
  std::size_t SlotOf(std::uint64_t item) const {
    return static_cast<std::size_t>(item % count_);
  }

  // Starts on items from |first| on, the pool's next item: none handed
  // over, none taken, every slot not done.
  void Start(std::uint64_t first) {
    submitted_ = taken_ = first;
    for (std::size_t i = 0; i < count_; ++i) done_[i].store(false);
  }
  std::uint64_t submitted() const { return submitted_; }
  std::uint64_t taken() const { return taken_; }
  bool AllTaken() const { return taken_ == submitted_; }
  bool Full() const { return submitted_ - taken_ >= count_; }

  // How many free slots to hand over now, at most |most|: none until a
  // quarter of the ring is free, unless nothing is in hand.
  std::uint64_t ToHandOver(std::uint64_t most = ~std::uint64_t{0}) const {
    const std::uint64_t free = count_ - (submitted_ - taken_);
    if (free < batch_ && submitted_ != taken_) return 0;
    return free < most ? free : most;
  }
  void HandedOver(std::uint64_t items) { submitted_ += items; }

  // A worker: the item in |slot| is finished with.
  void MarkDone(std::size_t slot) {
    done_[slot].store(true);
    done_[slot].notify_one();
  }
  // The calling thread: whether the next item to take is done, waiting
  // for it, and taking it (its slot free again).
  bool NextDone() const { return done_[SlotOf(taken_)].load(); }
  void WaitNext() const { done_[SlotOf(taken_)].wait(false); }
  void TakeNext() {
    done_[SlotOf(taken_)].store(false);
    ++taken_;
  }

 private:
  std::size_t count_ = 0;
  std::uint64_t batch_ = 1;
  std::unique_ptr<std::atomic<bool>[]> done_;
  std::uint64_t submitted_ = 0;  // the pool's next item
  std::uint64_t taken_ = 0;      // the next item to take
};

}  // namespace trevica

#endif  // TREVICA_SOURCE_HAND_OVER_RING_H_
