// Every size of the reading in pieces and of the reading ahead, in one
// place, with why each is what it is. Both readers go through the same
// piece pipeline (source/piece_pipeline.h); what differs between them is
// how much work a piece's bytes make, and that is what sets their sizes.
#ifndef TREVICA_SOURCE_PIECE_SIZES_H_
#define TREVICA_SOURCE_PIECE_SIZES_H_

#include <cstddef>
#include <cstdint>

namespace trevica {

// How one reader uses the piece pipeline.
struct PieceSizes {
  // The buffer of one piece, a multiple of 64 (reads land on cache lines).
  std::size_t piece_bytes;
  // Worker threads besides the calling thread, at most.
  unsigned most_workers;
  // Slots beyond one per worker: the calling thread takes one piece while
  // every worker works on another, and these let a worker that is late
  // (put off by the scheduler) hold up the taking less often.
  std::size_t spare_slots;
  // A file of at most this many pieces is read by the calling thread
  // alone: waking the workers for it costs more than they save.
  std::size_t few_pieces;
  // Whether the slots' buffers, when they come to half a huge page or
  // more, are asked to lie in huge pages: faulted in and freed a few pages
  // at a time instead of page by page, where the system grants them. Only
  // the in-order reading asks: runs of a reading at offsets with them were
  // faster as a rule but now and then far slower, for no cause found.
  bool huge_pages;
};

// The default mode, its pieces read at their offsets. Its workers do
// little per byte (cut records, find two words, keep the few lines that
// may matter), so the reading is bound by the memory the pieces pass
// through: small pieces keep the fresh memory each worker faults in small
// and stay in its cache, and more than eight workers only share the same
// memory bandwidth. The pieces are finished in any order but taken in
// file order, and a piece is done so soon after it was handed over that a
// worker put off by the scheduler, or the calling thread busy with a
// piece of its own, soon holds up every other worker on a ring with few
// spare slots: many spare slots (small ones) keep the workers going.
inline constexpr PieceSizes kLegacyPieces = {.piece_bytes = 64 * 1024,
                                             .most_workers = 8,
                                             .spare_slots = 24,
                                             .few_pieces = 4,
                                             .huge_pages = false};

// The default mode with fewer workers than kLegacyOffsetWorkers: the
// calling thread reads the file in order and hands the pieces to the
// workers (one thread reading in order then outpaces their scans; from
// kLegacyOffsetWorkers workers on, every worker reading its own piece at
// its offset outpaces one reading thread). Larger pieces mean fewer
// hand-overs; the workers can be no further ahead than the reading, so a
// few spare slots do, and more would only hold memory. Every file is read
// so, however small: the calling thread reads while a worker scans, which
// pays from the second piece on.
inline constexpr unsigned kLegacyOffsetWorkers = 4;
inline constexpr PieceSizes kLegacyInOrderPieces = {.piece_bytes = 256 * 1024,
                                                    .most_workers = 8,
                                                    .spare_slots = 4,
                                                    .few_pieces = 0,
                                                    .huge_pages = true};

// The default mode's room for the kept lines of a piece: one for every
// this many bytes of the piece, and at least 16. Kept lines are headers
// and statements that may link, far fewer than the lines as a rule; a
// piece with more is scanned again by the calling thread.
inline constexpr std::size_t kLegacyPieceBytesPerKeptLine = 64;

// --modern. Its workers tokenise and recognise their pieces, which is far
// more work per byte than the default mode's scan, so the reading is bound
// by the processors, not the memory: a worker for each processor (up to
// sixteen) helps. The taking of a piece (replaying its tokens or reading
// its bytes again) costs far more than the default mode's, and a piece's
// first lines may have to be read again when the state at its start was
// guessed wrong: larger pieces make both rarer per byte. As a piece takes
// long to work on, a worker late with one holds up the others less, and
// a few spare slots (each a large buffer) do. A file of two pieces gains
// too little from threads to wake them.
inline constexpr PieceSizes kModernPieces = {.piece_bytes = 128 * 1024,
                                             .most_workers = 16,
                                             .spare_slots = 8,
                                             .few_pieces = 2,
                                             .huge_pages = false};

// Of a piece buffer read at an offset, the share (one in this many) that
// is overhang, in which the line across the end of the piece's region
// must end; a longer line sends the rest of the file to the reading in
// order. Lines are short as a rule, and what the overhang takes from the
// region is read twice.
inline constexpr std::size_t kOverhangShare = 8;

// --modern's reading of bytes in order (no pieces): a block as large as a
// piece, so that a file read so is read in as many calls.
inline constexpr std::size_t kModernBlockBytes = 128 * 1024;

// --modern reading files ahead of their turn: whole files, on threads of
// their own. A file larger than kReadAheadMostBytes is left to its turn,
// where the reader's own workers share its pieces (reading it ahead would
// hold a thread for long and its model in memory). Each thread has
// kReadAheadFilesPerThread files in hand, so that every thread has work
// while the calling thread takes the files before; at most
// kReadAheadMostThreads threads, as the calling thread writes the charts
// one at a time and more readers only wait for it.
inline constexpr std::uint64_t kReadAheadMostBytes = 1 << 20;
inline constexpr int kReadAheadFilesPerThread = 4;
inline constexpr int kReadAheadMostThreads = 8;

}  // namespace trevica

#endif  // TREVICA_SOURCE_PIECE_SIZES_H_
