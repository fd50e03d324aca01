// The reading side of --modern: one source file into the program model
// (core/program_model.h), every PERFORM, CALL, CICS LINK/XCTL and SORT
// procedure wherever it stands, in fixed or free format, without fixed
// limits and in memory that does not grow with the file's lines.
#ifndef TREVICA_MODERN_MODERN_SCAN_H_
#define TREVICA_MODERN_MODERN_SCAN_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/hide_filter.h"
#include "core/program_model.h"
#include "modern/copybook_finder.h"
#include "source/piece_pipeline.h"
#include "source/piece_sizes.h"
#include "textio/file_system.h"

namespace trevica {

class CopyExpander;
class ModernPass;
class ModernTokenizer;
struct PieceEvents;
struct PieceTokens;

struct ModernOptions {
  bool free_format = false;  // --free: every file is free format
  HiddenNames hidden;        // /H names without .L: left out of the model
  std::vector<std::string> lower_ranks;  // /H names with .L (kept in the model)
  CopybookFinder* copybooks =
      nullptr;  // where COPY statements' copybooks are; none followed when null
};

enum class ModernScanEnd { kComplete, kReadError };

// Streaming check that bytes are UTF-8.
class Utf8Check {
 public:
  void Reset() { *this = Utf8Check(); }
  // False once the bytes so far cannot begin valid UTF-8.
  bool Feed(const unsigned char* p, std::size_t size);
  // True when the bytes fed are valid UTF-8 as a whole.
  bool Complete() const { return valid_ && need_ == 0; }

 private:
  bool valid_ = true;
  unsigned need_ = 0;                       // continuation bytes still to come
  unsigned char low_ = 0x80, high_ = 0xBF;  // the range of the next one
};

// Reads source files one after another with buffers allocated once. A
// file larger than a few pieces is read through the piece pipeline
// (source/piece_pipeline.h) in pieces of whole lines that worker threads
// read (each at its own offset), tokenise and recognise at the same time,
// each from the common state (the format the file was last seen in,
// nothing open, amid a unit's statements); the calling thread takes the
// pieces in file order, and a piece whose state at its start turns out
// otherwise, or that holds bytes of 0x80 or above, is read again there
// from its bytes. What the pieces cannot hold (a line longer than a
// piece's overhang, a read error) is read on in order from there. The
// model is the same as that of a reading in order.
class ModernScanner final : private PieceWork, private PieceHere {
 public:
  static constexpr std::size_t kPieceBytes = kModernPieces.piece_bytes;

  // A worker for each processor this process may run on, up to
  // kModernPieces.most_workers.
  ModernScanner();
  ~ModernScanner();
  ModernScanner(const ModernScanner&) = delete;
  ModernScanner& operator=(const ModernScanner&) = delete;

  // Reads the open file |handle| through |fs| to its end and fills |file|:
  // encoding, status (kCharted, kInvalid when the file has no PROCEDURE
  // DIVISION, kReadError) and programs. |base_name| is the file's bare name
  // (a program without PROGRAM-ID is named after it, without extension).
  // With |options.copybooks|, a file in which the word COPY stands is read
  // again in order through its copybooks (modern/copy_expander.h), and a
  // file read whole in its first piece in which COPY or REPLACE may stand
  // is read so at once, without the piece; |path|
  // is the file as the run opened it, where its copybooks are looked for
  // first and what notes about them name.
  ModernScanEnd Scan(FileSystem* fs, int handle, std::string_view base_name,
                     const ModernOptions& options, FileModel* file,
                     std::string_view path = {});

  // |workers| threads tokenise pieces of |piece_bytes| (a multiple of 64,
  // at least 128); with 0 the calling thread reads every file in order.
  // Not to be changed during a Scan.
  void SetThreads(int workers, std::size_t piece_bytes = kPieceBytes);
  // No workers, and the calling thread reads every file in pieces,
  // tokenised as a worker tokenises them: for a thread that reads small
  // files of its own beside others.
  void ReadAlone(std::size_t piece_bytes = kPieceBytes);

  // Of the last file: pieces whose workers' tokens were taken, those of
  // them whose middle the workers' recognition stood for, and pieces a
  // worker tokenised that were read again in order. The first piece is
  // read by the calling thread itself and counts in none of them.
  std::uint64_t pieces_replayed() const { return pieces_replayed_; }
  std::uint64_t pieces_recognised() const { return pieces_recognised_; }
  std::uint64_t pieces_reread() const { return pieces_reread_; }
  // Of the last file: the workers' pieces did not all come from their
  // offsets (a line longer than the overhang, a pipe), and the rest was
  // read in order.
  bool read_on_in_order() const { return read_on_in_order_; }

 private:
  // The room for a piece's tokens and the events recorded of it.
  struct Room;

  // PieceWork and PieceHere.
  void MakeRoom(std::size_t slots, int threads) override;
  void Work(int thread, std::size_t slot, const Piece& piece) override;
  bool Take(std::size_t slot, const Piece& piece, bool first,
            bool last) override;
  bool WorkAndTake(const Piece& piece, bool last) override;

  // Reads the rest of the file in blocks, in order: on from where Read
  // stands, or with ReadAt from byte |*offset| on. False on a read error.
  bool ReadInOrder(FileSystem* fs, int handle,
                   const std::uint64_t* offset = nullptr);
  // The next |size| bytes of the file, in order; true when a 0x1A ends
  // the data in them.
  bool FeedBytes(const char* p, std::size_t size);
  // How a piece's tokens were taken: replayed (the events recorded of it
  // taken in too), or its bytes read again.
  enum class Taken { kReplayed, kRecognised, kReread };
  // The tokens of |piece| (whole lines) and the events recorded of it, if
  // any; |*ended| is true when the data ended in it.
  Taken TakeTokens(const Piece& piece, const PieceTokens& tokens,
                   const PieceEvents* events, bool* ended);
  // The file as the pipeline left it to be read in order; false on a
  // read error.
  bool ReadRest(FileSystem* fs, int handle, const PiecePipeline::Rest& rest);
  // Reads the file again from its start through its copybooks with
  // |pass|, under the rule the first reading settled on. False on a read
  // error; true without reading when the file cannot be read at offsets.
  bool ReadThroughCopybooks(FileSystem* fs, int handle,
                            std::string_view base_name, std::string_view path,
                            bool utf8, const ModernOptions& options,
                            ModernPass* pass, FileModel* file);

  std::unique_ptr<char[]> block_;
  bool forked_ = false;
  bool utf8_alive_ = false;
  std::uint64_t pieces_replayed_ = 0;
  std::uint64_t pieces_reread_ = 0;
  std::uint64_t pieces_recognised_ = 0;
  bool read_on_in_order_ = false;
  bool read_failed_ = false;  // in the last piece taken
  // Of the file being read: no piece taken yet; its COPY statements are
  // followed; it was not read in pieces, as it is read through its
  // copybooks from its first byte.
  bool first_piece_ = false;
  bool copybooks_on_ = false;
  bool through_at_once_ = false;
  FileSystem* at_once_fs_ = nullptr;  // the file being read
  int at_once_handle_ = -1;

  std::vector<std::unique_ptr<Room>> rooms_;  // per slot
  std::vector<std::unique_ptr<ModernTokenizer>> worker_tokenizers_;
  std::vector<std::unique_ptr<ModernPass>> worker_passes_;
  // The calling thread's own, for WorkAndTake.
  std::unique_ptr<ModernTokenizer> piece_tokenizer_;
  std::unique_ptr<PieceTokens> piece_tokens_;
  // The format a piece not yet tokenised is assumed to start in.
  std::atomic<bool> guess_free_{false};
  // The reading of the file; from its first byte of 0x80 or above on, the
  // first reads it as UTF-8 and the second as Shift-JIS, until the bytes
  // turn out not to be UTF-8.
  std::unique_ptr<ModernPass> utf8_;
  std::unique_ptr<ModernPass> cp932_;
  Utf8Check check_;
  std::unique_ptr<CopyExpander> expander_;  // made at the first COPY
  // Last, so that its threads are joined before what they use goes away.
  PiecePipeline pipeline_{this};
};

}  // namespace trevica

#endif  // TREVICA_MODERN_MODERN_SCAN_H_
