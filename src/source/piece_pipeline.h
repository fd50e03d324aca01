// The reading of one source file in pieces of whole lines that worker
// threads work on at the same time, taken back in file order by the
// calling thread; both readers (the default mode's and --modern's) read
// through it and supply only what is done with a piece (PieceWork).
//
// The first piece is read in order by the calling thread. Each later one
// is read by its worker at its offset (PieceAtOffset), or, from a file
// that cannot be read so (a pipe) or when the reader asks for it, in order
// by the calling thread, which hands it to a worker. Whatever the pieces
// cannot hold is left to the reader to read in order (Rest): a line longer
// than a piece or than its overhang, a read error met at an offset, the
// whole file when it is small or there are no threads.
#ifndef TREVICA_SOURCE_PIECE_PIPELINE_H_
#define TREVICA_SOURCE_PIECE_PIPELINE_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "source/hand_over_ring.h"
#include "source/piece.h"
#include "source/piece_at_offset.h"
#include "source/piece_reader.h"
#include "source/piece_sizes.h"
#include "textio/aligned_buffer.h"
#include "textio/record_reader.h"

namespace trevica {

class FileSystem;
class WorkerPool;

// What a reader does with the pieces. Called once per piece, never per
// line: the lines are the reader's own business.
class PieceWork {
 public:
  // Rooms for the results of |slots| slots, worked on by threads numbered
  // 0 .. |threads| - 1; called before any Work.
  virtual void MakeRoom(std::size_t slots, int threads) = 0;
  // A worker's job (or the calling thread's, when it helps): the work on
  // |piece|, whose result goes to the room of |slot|. Pieces of the same
  // file are worked on at the same time, each by one thread.
  virtual void Work(int thread, std::size_t slot, const Piece& piece) = 0;
  // On the calling thread, in file order: takes the result of |slot|;
  // |first| marks the file's first piece, |last| the one that holds its
  // end. True when the reading ends with this piece.
  virtual bool Take(std::size_t slot, const Piece& piece, bool first,
                    bool last) = 0;

 protected:
  ~PieceWork() = default;
};

// What a reader that reads the files it reads alone in pieces does with
// each of them.
class PieceHere {
 public:
  // On the calling thread, reading alone, in file order: works on |piece|
  // and takes it at once (nothing to hand over); |last| marks the one that
  // holds the file's end. True when the reading ends with this piece.
  virtual bool WorkAndTake(const Piece& piece, bool last) = 0;

 protected:
  ~PieceHere() = default;
};

class PiecePipeline {
 public:
  // How the pieces after a file's first are read: each by its worker at
  // its offset, where the file allows it (not a pipe), or in order by the
  // calling thread.
  enum class Reading { kAtOffsets, kInOrder };

  // How a file was read, for the reader and its tests.
  enum class Went {
    kRest,       // not in pieces at all: the Rest is the whole file
    kHere,       // in pieces by the calling thread alone
    kAtOffsets,  // the pieces after the first read by the workers at offsets
    kInOrder,    // the pieces read in order by the calling thread
  };

  // What is left to the reader to read in order once the pieces end.
  struct Rest {
    enum class From {
      kNothing,  // the pieces ended the reading
      kStart,    // the whole file, from the start
      kBytes,    // |data|, |size| (ended as |end| says), then on from the file
      kOffset,   // the file from byte |offset| on, with ReadAt
    };
    From from = From::kNothing;
    const char* data = nullptr;
    std::size_t size = 0;
    RecordReader::SpanEnd end = RecordReader::SpanEnd::kEnd;
    int error = 0;
    std::uint64_t offset = 0;
  };

  explicit PiecePipeline(PieceWork* work);
  ~PiecePipeline();
  PiecePipeline(const PiecePipeline&) = delete;
  PiecePipeline& operator=(const PiecePipeline&) = delete;

  // |workers| threads besides the calling one, pieces of |piece_bytes| (a
  // multiple of 64, at least 128) read as |reading| says, and the other
  // sizes as |sizes| gives them: among them, files of at most
  // sizes.few_pieces pieces (when their size is known) are read by the
  // calling thread alone. With |here|, the calling thread reads the files
  // it reads alone in pieces that |here| works on and takes one after the
  // other; without, they are left to the reader (Rest::From::kStart, or
  // kBytes after a first piece), and with no workers every file is. Not to
  // be changed during a Read.
  void SetThreads(int workers, std::size_t piece_bytes, Reading reading,
                  const PieceSizes& sizes, PieceHere* here);
  int workers() const { return workers_; }

  // Reads the open file |handle| through |fs| in pieces, as far as they go.
  Rest Read(FileSystem* fs, int handle);

  // Of the last Read: how it went, and the pieces after the first that
  // the workers read at their offsets and that were taken.
  Went went() const { return went_; }
  std::uint64_t pieces_at_offsets() const { return pieces_at_offsets_; }

  // Between files: runs part(0) .. part(parts - 1) on the workers and the
  // calling thread (in order on the calling thread without workers).
  void RunParts(std::size_t parts,
                const std::function<void(std::size_t)>& part);

 private:
  struct Slot;

  // The file from its first piece on (|piece| in |buffer|, as Fill
  // described it), worked on and taken here alone, piece after piece.
  Rest ReadHere(char* buffer, PieceReader::Filled filled, Piece piece);
  // The pieces after the first, read by the workers at their offsets.
  Rest ReadAtOffsets();
  // The pieces after the first, read here in order for the workers.
  Rest ReadInOrder();
  // The pool's job: item |item| on thread |thread|.
  void Job(int thread, std::uint64_t item);
  void ReadPieceAt(std::uint64_t item, Slot* slot);
  // Takes the next piece, done; true when the reading ends with it.
  bool TakeNext();
  // False, with no workers set, when no threads can be made.
  bool StartWorkers();

  PieceWork* work_;
  int workers_ = 0;
  std::size_t piece_bytes_ = 0;
  Reading reading_ = Reading::kAtOffsets;
  std::size_t spare_slots_ = 0;
  std::size_t few_pieces_ = 0;
  bool huge_pages_ = false;
  PieceHere* here_ = nullptr;

  Went went_ = Went::kRest;
  std::uint64_t pieces_at_offsets_ = 0;
  PieceReader pieces_;
  std::unique_ptr<Slot[]> slots_;
  std::size_t slot_count_ = 0;
  AlignedBuffer first_buffer_;    // slot 0's, before the workers start
  AlignedBuffer shared_buffers_;  // of the other slots, in one block
  AlignedBuffer spare_;           // the second buffer of ReadHere
  HandOverRing ring_;
  // Of the file being read at offsets: the file, the item of its first
  // piece (the calling thread's), where the pieces lie, and whether a
  // piece met the end of the file, a line longer than the overhang or a
  // read error.
  bool at_offsets_ = false;
  FileSystem* fs_ = nullptr;
  int handle_ = -1;
  std::uint64_t first_item_ = 0;
  PieceLayout layout_;
  std::atomic<bool> fill_ended_{false};
  // While RunParts runs: the part to run, and the item of the first.
  const std::function<void(std::size_t)>* part_ = nullptr;
  std::uint64_t first_part_ = 0;
  // Last, so that its threads are joined before what they use goes away.
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace trevica

#endif  // TREVICA_SOURCE_PIECE_PIPELINE_H_
