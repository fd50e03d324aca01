#include "scan/statement_scanner.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

#include "scan/link_table.h"
#include "scan/piece_reader.h"
#include "scan/piece_scan.h"
#include "scan/worker_pool.h"
#include "textio/aligned_buffer.h"
#include "textio/console.h"
#include "textio/sjis_text.h"

namespace trevica {

namespace {

constexpr std::size_t kFirstColumn = 6;   // column 7, the indicator column
constexpr std::size_t kEndColumn = 72;    // columns past 72 are not examined

#if defined(__SSE2__)

// The first set bit of |m| at or after |from|, or 64 when there is none.
inline unsigned NextBit(std::uint64_t m, unsigned from) {
  std::uint64_t from_on = from < 64 ? ~0ull << (from & 63) : 0;
  return static_cast<unsigned>(std::countr_zero(m & from_on));
}

// The words of columns 7 to 70, found from one 64-bit mask of its spaces
// and one of its periods. A line whose words reach past that, rare in real
// programs, goes to the plain finder.
WordViews FindWordsFast(const SourceRecord& record) {
  static_assert(SourceRecord::kSize >= kFirstColumn + 64);
  const char* text = record.data() + kFirstColumn;
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i period = _mm_set1_epi8('.');
  std::uint64_t spaces = 0, ends = 0;
  for (int k = 0; k < 4; ++k) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * k));
    std::uint64_t sp = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space)));
    std::uint64_t pd = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, period)));
    spaces |= sp << (16 * k);
    ends |= (sp | pd) << (16 * k);
  }
  // After a word: past the whole run of spaces, or past one period. Both
  // are worked out and one is picked, which costs less than a branch the
  // processor cannot foresee.
  auto next_start = [&](unsigned end) {
    unsigned after_period = end + 1;
    unsigned after_spaces = NextBit(~spaces, end + 1);
    return (spaces >> (end & 63)) & 1 ? after_spaces : after_period;
  };
  auto cut = [](unsigned n) {
    return n < Name::kSize ? n : static_cast<unsigned>(Name::kSize);
  };
  // A run of spaces to column 72 leaves no further word; columns 71 and 72
  // are past the mask.
  const bool blank_tail = text[64] == ' ' && text[65] == ' ';
  unsigned end1 = NextBit(ends, 0);
  unsigned start2 = next_start(end1);
  unsigned end2 = NextBit(ends, start2);
  unsigned start3 = next_start(end2);
  unsigned end3 = NextBit(ends, start3);
  if (end3 < 64) {  // the common line: both words inside the mask
    return {std::string_view(text + start2, cut(end2 - start2)),
            std::string_view(text + start3, cut(end3 - start3))};
  }
  if (end1 < 64 && start2 == 64 && (spaces >> end1) & 1 && blank_tail)
    return {};
  if (end2 < 64 && start3 == 64 && (spaces >> end2) & 1 && blank_tail)
    return {std::string_view(text + start2, cut(end2 - start2)), {}};
  return FindWordsPlain(record);
}

#endif  // __SSE2__

}  // namespace

WordViews FindWordsPlain(const SourceRecord& record) {
  WordViews words;
  const char* text = record.data();
  std::size_t p = kFirstColumn;
  int count = 0;
  while (p < kEndColumn) {
    std::size_t start = p;
    while (p < kEndColumn && text[p] != ' ' && text[p] != '.') ++p;
    std::size_t length = p - start;
    if (p < kEndColumn) {
      if (text[p] == ' ') {
        while (p < kEndColumn && text[p] == ' ') ++p;
      } else {
        ++p;  // spaces after a period start an empty word
      }
    }
    if (length > Name::kSize) length = Name::kSize;
    ++count;
    if (count == 2) {
      words.first = std::string_view(text + start, length);
    } else if (count == 3) {
      words.second = std::string_view(text + start, length);
      break;  // later words are not used
    }
  }
  return words;
}

WordViews FindWords(const SourceRecord& record) {
#if defined(__SSE2__)
  return FindWordsFast(record);
#else
  return FindWordsPlain(record);
#endif
}

// One piece buffer with its piece and the room for its result.
struct StatementScanner::Slot {
  AlignedBuffer buffer;
  std::unique_ptr<Candidate[]> candidates;
  Piece piece;
  PieceResult result;
  bool last = false;
};

StatementScanner::StatementScanner(const HideList& hide, LinkTable* table,
                                   Console* console)
    : hide_(hide), table_(table), console_(console) {
  // A worker for each processor, up to four: the calling thread reads far
  // faster than a worker scans and then waits, so it needs no processor of
  // its own, and more workers only share the memory bandwidth.
  unsigned processors = std::thread::hardware_concurrency();
#if defined(__linux__)
  // Only the processors this process may run on: a run under taskset with
  // one processor scans in order, as on a machine with one.
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    processors = std::min(processors, static_cast<unsigned>(CPU_COUNT(&allowed)));
#endif
  SetThreads(processors <= 1 ? 0 : static_cast<int>(std::min(processors, 4u)));
}

StatementScanner::~StatementScanner() = default;

void StatementScanner::SetThreads(int workers, std::size_t piece_bytes) {
  pool_.reset();
  worker_readers_.clear();
  slots_.clear();
  workers_ = workers;
  piece_bytes_ = piece_bytes;
}

StatementScanner::Outcome StatementScanner::Scan(FileSystem* fs, int handle) {
  in_procedure_ = false;
  section_.Blank();
  return workers_ > 0 ? ScanInPieces(fs, handle) : ScanInOrder(fs, handle);
}

StatementScanner::Outcome StatementScanner::ScanInOrder(FileSystem* fs,
                                                        int handle) {
  reader_.Start(fs, handle);
  return ScanRest(0);
}

bool StatementScanner::ScanLines(std::uint64_t base) {
  while (reader_.Next()) {
    if (!Recognise(FindWords(reader_.record()), base + reader_.line_number())) {
      reader_.set_end_of_source();
      return false;
    }
  }
  return true;
}

StatementScanner::Outcome StatementScanner::ScanRest(std::uint64_t base) {
  if (!ScanLines(base)) return Report(Outcome::kTableFull);
  return Report(reader_.read_failed() ? Outcome::kReadError : Outcome::kComplete);
}

StatementScanner::Outcome StatementScanner::Report(Outcome outcome) {
  if (outcome == Outcome::kTableFull) console_->Line(sjis::kTableOverflow);
  if (outcome == Outcome::kReadError)
    console_->Line(" >>> Target File read error (30)-");
  return outcome;
}

bool StatementScanner::StartWorkers() {
  // Enough pieces that every worker has one while the calling thread
  // fills the next ones and the one taking pieces is behind.
  const std::size_t slots = static_cast<std::size_t>(workers_) + 4;
  const std::size_t capacity = std::max<std::size_t>(16, piece_bytes_ / 64);
  for (std::size_t i = 0; i < slots; ++i) {
    Slot slot;
    slot.buffer = MakeAlignedBuffer(piece_bytes_);
    slot.candidates = std::make_unique_for_overwrite<Candidate[]>(capacity);
    slot.result.candidates = slot.candidates.get();
    slot.result.capacity = capacity;
    slots_.push_back(std::move(slot));
  }
  scanned_ = std::make_unique<std::atomic<bool>[]>(slots);
  for (int t = 0; t < workers_; ++t)
    worker_readers_.push_back(std::make_unique<SourceReader>());
  try {
    pool_ = std::make_unique<WorkerPool>(
        workers_, [this](int thread, std::uint64_t item) { ScanAndTake(thread, item); });
  } catch (const std::system_error&) {
    SetThreads(0, piece_bytes_);
    return false;
  }
  return true;
}

void StatementScanner::ScanAndTake(int thread, std::uint64_t item) {
  const std::size_t index = static_cast<std::size_t>(item % slots_.size());
  ScanPiece(slots_[index].piece,
            worker_readers_[static_cast<std::size_t>(thread)].get(),
            &slots_[index].result);
  scanned_[index].store(true);
  TakeInOrder();
}

void StatementScanner::TakeInOrder() {
  const std::size_t count = slots_.size();
  for (;;) {
    bool idle = false;
    if (!taking_.compare_exchange_strong(idle, true)) return;
    while (!ended_.load()) {
      const std::uint64_t next = taken_.load();
      const std::size_t index = static_cast<std::size_t>(next % count);
      if (!scanned_[index].load()) break;
      scanned_[index].store(false);
      if (std::optional<Outcome> end = TakePiece(&slots_[index], &base_)) {
        end_outcome_ = *end;
        ended_.store(true);
      }
      taken_.store(next + 1);
      taken_.notify_one();
    }
    taking_.store(false);
    // A piece scanned while this thread was taking, by a worker that found
    // taking_ set, is taken by going round again.
    if (ended_.load() || !scanned_[taken_.load() % count].load()) return;
  }
}

std::optional<StatementScanner::Outcome> StatementScanner::TakePiece(
    Slot* slot, std::uint64_t* base) {
  const PieceResult& result = slot->result;
  std::uint64_t line_ends;
  bool ended_by_mark, read_failed;
  bool full = false;
  if (result.overflow) {
    // Too many lines that may matter for the worker's room: the piece is
    // read again here.
    const Piece& piece = slot->piece;
    reader_.StartSpan(piece.data, piece.size, piece.end, piece.error);
    full = !ScanLines(*base);
    line_ends = reader_.next_line() - 1;
    ended_by_mark = reader_.ended_by_mark();
    read_failed = reader_.read_failed();
  } else {
    for (std::size_t i = 0; i < result.count && !full; ++i) {
      const Candidate& c = result.candidates[i];
      full = !Recognise(c.Words(), *base + c.line);
    }
    line_ends = result.line_ends;
    ended_by_mark = result.ended_by_mark;
    read_failed = result.read_failed;
  }
  if (full) return Outcome::kTableFull;
  if (read_failed) return Outcome::kReadError;
  if (ended_by_mark || slot->last) return Outcome::kComplete;
  *base += line_ends;
  return std::nullopt;
}

StatementScanner::Outcome StatementScanner::ScanInPieces(FileSystem* fs,
                                                         int handle) {
  if (!pieces_) pieces_ = std::make_unique<PieceReader>();
  if (slots_.empty()) {
    // Before the first large file only one buffer is needed, and no thread.
    Slot slot;
    slot.buffer = MakeAlignedBuffer(piece_bytes_);
    slots_.push_back(std::move(slot));
  }
  pieces_->Start(fs, handle);
  // The pool is idle between files: everything here is the calling
  // thread's until the first Submit.
  std::uint64_t submitted = pool_ ? pool_->submitted() : 0;
  const std::size_t first = static_cast<std::size_t>(submitted % slots_.size());
  Piece& piece = slots_[first].piece;
  PieceReader::Filled filled =
      pieces_->Fill(slots_[first].buffer.get(), piece_bytes_, &piece);
  if (filled != PieceReader::Filled::kPiece) {
    // A file of one piece, or a line longer than a piece: no threads.
    reader_.StartSpan(piece.data, piece.size, piece.end, piece.error, fs, handle);
    return ScanRest(0);
  }
  if (!pool_) {
    // The first buffer, with the piece in it, joins the full set.
    Slot kept = std::move(slots_[0]);
    slots_.clear();
    if (!StartWorkers()) {
      // No threads to be had: this file and every later one are read in
      // order, this one going on from the bytes already read.
      slots_.push_back(std::move(kept));
      const Piece& read = slots_[0].piece;
      reader_.StartSpan(read.data, read.size + pieces_->carried(),
                        RecordReader::SpanEnd::kFile, 0, fs, handle);
      return ScanRest(0);
    }
    slots_[0].buffer = std::move(kept.buffer);
    slots_[0].piece = kept.piece;
  }
  const std::size_t count = slots_.size();
  for (std::size_t i = 0; i < count; ++i) scanned_[i].store(false);
  taken_.store(submitted);
  ended_.store(false);
  base_ = 0;
  slots_[first].last = false;
  pool_->Submit();
  ++submitted;
  // Filling stops after the last piece, or before a piece without a line
  // end, which is read here once the pieces before it are taken.
  bool all_read = false;
  Slot* long_line = nullptr;
  for (;;) {
    // Wait for a free slot, or for every piece to be taken.
    bool go_on = true;
    for (;;) {
      if (ended_.load()) {
        go_on = false;
        break;
      }
      const std::uint64_t taken = taken_.load();
      if (all_read ? taken == submitted : submitted - taken < count) {
        go_on = !all_read;
        break;
      }
      taken_.wait(taken);
    }
    if (!go_on) break;
    Slot& slot = slots_[static_cast<std::size_t>(submitted % count)];
    filled = pieces_->Fill(slot.buffer.get(), piece_bytes_, &slot.piece);
    all_read = filled != PieceReader::Filled::kPiece;
    if (filled == PieceReader::Filled::kNoLineEnd) {
      long_line = &slot;
      continue;
    }
    slot.last = all_read;
    pool_->Submit();
    ++submitted;
  }
  // The workers may still be scanning pieces after the end; their buffers
  // are used again for the next file.
  pool_->WaitIdle();
  if (ended_.load()) return Report(end_outcome_);
  // Not reached without a line longer than a piece: the last piece ends
  // the scan.
  if (long_line == nullptr) return Outcome::kComplete;
  const Piece& rest = long_line->piece;
  reader_.StartSpan(rest.data, rest.size, rest.end, 0, fs, handle);
  return ScanRest(base_);
}

bool StatementScanner::Recognise(const WordViews& words, std::uint64_t line) {
  // A word equals a keyword only when it is the whole keyword: the view is
  // exactly as long.
  if (words.first == "PROCEDURE" && words.second == "DIVISION") {
    in_procedure_ = true;
    return true;
  }
  if (!in_procedure_) return true;
  Name callee;
  LinkVerb verb = LinkVerb::kPerform;
  if (words.second == "SECTION") {
    section_.Assign(words.first);
  } else if (words.first == "CALL") {
    callee.Assign(words.second);
    verb = LinkVerb::kCall;
  } else if (words.first == "PERFORM") {
    if (words.second == "WITH" || words.second == "VARYING" ||
        words.second == "UNTIL")
      return true;  // an in-line PERFORM
    callee.Assign(words.second);
  } else {
    return true;
  }
  return table_->Record(section_, callee, line, hide_, verb) !=
         LinkTable::Recorded::kFull;
}

}  // namespace trevica
