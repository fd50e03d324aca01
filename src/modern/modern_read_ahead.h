// Reads the files of a run with the --modern reader ahead of their turn,
// on threads of their own: while the calling thread writes the chart of
// one file, the next ones are being read. Only small files are read so;
// a large one is left to its turn, where the reader's own workers share
// its pieces.
#ifndef TREVICA_MODERN_MODERN_READ_AHEAD_H_
#define TREVICA_MODERN_MODERN_READ_AHEAD_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/program_model.h"
#include "modern/modern_scan.h"
#include "source/hand_over_ring.h"
#include "source/piece_sizes.h"
#include "textio/file_system.h"

namespace trevica {

class WorkerPool;

class ModernReadAhead {
 public:
  // A file larger than this is left to its turn.
  static constexpr std::uint64_t kMostBytes = kReadAheadMostBytes;

  struct File {
    std::string path;       // as opened
    std::string base_name;  // the bare name, as ModernScanner::Scan takes it
    // Whether the source is this file too is asked when not empty; the
    // source is then not read (nor opened, when it is this very path).
    std::string chart_path;
  };
  // What reading a file ahead came to.
  struct Read {
    enum class Outcome {
      kLeft,      // not read: a large file, a pipe, no descriptor free
      kNotOpen,   // |open_error| tells why
      kOwnChart,  // the chart path names the source itself
      kScanned,   // |end| and |model| hold the reading
    };
    Outcome outcome = Outcome::kLeft;
    int open_error = 0;
    ModernScanEnd end = ModernScanEnd::kComplete;
    FileModel model;
    // The file read, when it could be told: whether the run wrote a chart
    // into it before its turn is asked of this.
    bool has_id = false;
    FileSystem::FileId id;
  };

  // Reads on |threads| threads (at least 1) through |fs|, whose reading
  // calls may come from several threads at once, with |options|, which
  // must outlive the reading.
  ModernReadAhead(FileSystem* fs, const ModernOptions& options, int threads);
  ~ModernReadAhead();
  ModernReadAhead(const ModernReadAhead&) = delete;
  ModernReadAhead& operator=(const ModernReadAhead&) = delete;

  // How many threads a run reads ahead on: one for each processor the
  // process may run on but one, up to kReadAheadMostThreads; none on one
  // processor, or when few descriptors may be open at once.
  static int Threads();

  // Starts on |files|, read in their order, after waiting for the files
  // of the last Start.
  void Start(std::vector<File> files);
  // Waits for the reading of file |i| of the last Start and hands it over;
  // the files are taken in order, each once.
  Read Take(std::size_t i);

 private:
  void ReadJob(int thread, std::uint64_t item);
  // Reads |file| with |scanner| into |read|, which is as Read() makes it
  // (the file left to its turn).
  void ReadFile(ModernScanner& scanner, const File& file, Read* read);
  // Hands the free slots over, as the ring says, while files are left.
  void HandOver();

  FileSystem* fs_;
  const ModernOptions& options_;
  std::vector<std::unique_ptr<ModernScanner>> scanners_;  // per thread
  // The files in hand, item n of the pool in slot n % count, as the
  // pieces of a file in the piece pipeline.
  HandOverRing ring_;
  std::vector<Read> reads_;  // by slot
  std::vector<File> files_;
  std::uint64_t first_item_ = 0;  // the pool's item of files_[0]
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace trevica

#endif  // TREVICA_MODERN_MODERN_READ_AHEAD_H_
