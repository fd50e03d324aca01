#include "scan/modern_read_ahead.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "util/processors.h"
#include "util/worker_pool.h"

namespace trevica {

namespace {

// With fewer descriptors than this allowed at once nothing is read ahead:
// every file then has its turn's descriptor to itself, as without threads.
constexpr rlim_t kFewestDescriptors = 256;
constexpr int kMostThreads = 8;

}  // namespace

int ModernReadAhead::Threads() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < kFewestDescriptors) return 0;
  const int others = static_cast<int>(UsableProcessors()) - 1;
  return std::clamp(others, 0, kMostThreads);
}

ModernReadAhead::ModernReadAhead(FileSystem* fs, const ModernOptions& options, int threads)
    : fs_(fs), options_(options) {
  for (int t = 0; t < threads; ++t) {
    scanners_.push_back(std::make_unique<ModernScanner>());
    scanners_.back()->ReadAlone();
  }
  // Enough files in hand that every thread has some while the calling
  // thread takes those before.
  for (int i = 0; i < 4 * threads; ++i) slots_.push_back(std::make_unique<Slot>());
  pool_ = std::make_unique<WorkerPool>(
      threads, [this](int thread, std::uint64_t item) { ReadJob(thread, item); });
}

ModernReadAhead::~ModernReadAhead() {
  // The threads finish the files in hand before the slots go.
  pool_.reset();
}

void ModernReadAhead::Start(std::vector<File> files) {
  pool_->WaitIdle();
  for (auto& slot : slots_) {
    slot->read = Read();
    slot->done.store(false);
  }
  files_ = std::move(files);
  first_item_ = pool_->submitted();
  submitted_ = 0;
  taken_ = 0;
  Submit(std::min(slots_.size(), files_.size()));
}

void ModernReadAhead::Submit(std::size_t count) {
  if (count == 0) return;
  submitted_ += count;
  pool_->Submit(count);
}

ModernReadAhead::Read ModernReadAhead::Take(std::size_t i) {
  Slot& slot = *slots_[i % slots_.size()];
  slot.done.wait(false);
  Read read = std::move(slot.read);
  slot.read = Read();
  slot.done.store(false);
  taken_ = i + 1;
  // The free slots are handed over a quarter of the ring at a time: one
  // wake-up call for several files.
  const std::size_t free = slots_.size() - (submitted_ - taken_);
  const std::size_t left = files_.size() - submitted_;
  if (left > 0 && (free >= slots_.size() / 4 || submitted_ == taken_))
    Submit(std::min(free, left));
  return read;
}

void ModernReadAhead::ReadJob(int thread, std::uint64_t item) {
  const auto i = static_cast<std::size_t>(item - first_item_);
  Slot& slot = *slots_[i % slots_.size()];
  ReadFile(*scanners_[static_cast<std::size_t>(thread)], files_[i], &slot.read);
  slot.done.store(true);
  slot.done.notify_one();
}

void ModernReadAhead::ReadFile(ModernScanner& scanner, const File& file, Read* read) {
  // Only a regular file is opened here: opening a FIFO would wait for a
  // writer (and a target that is one is not charted at its turn), and a
  // device may answer only once.
  if (!fs_->IsFile(file.path)) return;
  // A source named as its chart is told so at its turn, if it opens.
  if (file.chart_path == file.path) return;
  int err = 0;
  const int handle = fs_->OpenRead(file.path, &err);
  if (handle < 0) {
    // Out of descriptors is no answer about the file: its turn opens it.
    if (err != EMFILE && err != ENFILE) {
      read->outcome = Read::Outcome::kNotOpen;
      read->open_error = err;
    }
    return;
  }
  std::uint64_t size = 0;
  if (!fs_->SizeOf(handle, &size) || size > kMostBytes) {
    // Left to its turn.
  } else if (!file.chart_path.empty() && fs_->IsSameFile(handle, file.chart_path)) {
    read->outcome = Read::Outcome::kOwnChart;
  } else {
    read->has_id = fs_->Identify(file.path, &read->id);
    read->end = scanner.Scan(fs_, handle, file.base_name, options_, &read->model);
    read->outcome = Read::Outcome::kScanned;
  }
  int close_err = 0;
  fs_->Close(handle, &close_err);  // a file only read: nothing is lost
}

}  // namespace trevica
