#include "modern/modern_read_ahead.h"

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

}  // namespace

int ModernReadAhead::Threads() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 &&
      limit.rlim_cur < kFewestDescriptors)
    return 0;
  const int others = static_cast<int>(UsableProcessors()) - 1;
  return std::clamp(others, 0, kReadAheadMostThreads);
}

ModernReadAhead::ModernReadAhead(FileSystem* fs, const ModernOptions& options,
                                 int threads)
    : fs_(fs), options_(options) {
  for (int t = 0; t < threads; ++t) {
    scanners_.push_back(std::make_unique<ModernScanner>());
    scanners_.back()->ReadAlone();
  }
  ring_.Resize(static_cast<std::size_t>(kReadAheadFilesPerThread * threads));
  reads_.resize(ring_.count());
  pool_ = std::make_unique<WorkerPool>(threads,
                                       [this](int thread, std::uint64_t item) {
                                         ReadJob(thread, item);
                                       });
}

ModernReadAhead::~ModernReadAhead() {
  // The threads finish the files in hand before the slots go.
  pool_.reset();
}

void ModernReadAhead::Start(std::vector<File> files) {
  pool_->WaitIdle();
  for (Read& read : reads_) read = Read();
  files_ = std::move(files);
  first_item_ = pool_->submitted();
  ring_.Start(first_item_);
  HandOver();
}

void ModernReadAhead::HandOver() {
  const std::uint64_t left = first_item_ + files_.size() - ring_.submitted();
  if (left == 0) return;
  if (const std::uint64_t count = ring_.ToHandOver(left)) {
    ring_.HandedOver(count);
    pool_->Submit(count);
  }
}

ModernReadAhead::Read ModernReadAhead::Take(std::size_t i) {
  // The files are taken in order: file i is the ring's next.
  const std::size_t slot = ring_.SlotOf(first_item_ + i);
  ring_.WaitNext();
  Read read = std::move(reads_[slot]);
  reads_[slot] = Read();
  ring_.TakeNext();
  HandOver();
  return read;
}

void ModernReadAhead::ReadJob(int thread, std::uint64_t item) {
  const std::size_t slot = ring_.SlotOf(item);
  ReadFile(*scanners_[static_cast<std::size_t>(thread)],
           files_[static_cast<std::size_t>(item - first_item_)], &reads_[slot]);
  ring_.MarkDone(slot);
}

void ModernReadAhead::ReadFile(ModernScanner& scanner, const File& file,
                               Read* read) {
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
  } else if (!file.chart_path.empty() &&
             fs_->IsSameFile(handle, file.chart_path)) {
    read->outcome = Read::Outcome::kOwnChart;
  } else {
    read->has_id = fs_->Identify(file.path, &read->id);
    read->end = scanner.Scan(fs_, handle, file.base_name, options_,
                             &read->model, file.path);
    read->outcome = Read::Outcome::kScanned;
  }
  int close_err = 0;
  fs_->Close(handle, &close_err);  // a file only read: nothing is lost
}

}  // namespace trevica
