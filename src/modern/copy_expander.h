// The reading of a source file through its COPY statements: between the
// tokenizer and the recognition (a ModernPass), it watches the tokens for
// `COPY name [OF|IN library] [SUPPRESS [PRINTING]] [REPLACING ...] .`,
// leaves the statement out and reads the copybook's tokens in its place,
// then goes on after the statement's period at the same line and column.
// Copybooks may COPY others to any depth: the open levels stand on an
// explicit stack of small fixed states (where to read on, how the
// tokenizer stood), read by one loop, never by recursion; one tokenizer
// reads whichever copybook is innermost, and at most kMostOpen copybook
// files are open at once (an outer one is closed and opened again at its
// offset when the reading comes back to it). Copybooks are only read, a
// block at a time, never held whole.
//
// The text is read with colons in words, for the colon tags of REPLACING,
// and goes to the pass through the replacements: the tokens of the
// innermost level through the filter of each open level's REPLACING, from
// the innermost out (a level without REPLACING passes its tokens straight
// to the one below), then through the REPLACE statements in force, then
// split at their colons again.
#ifndef TREVICA_MODERN_COPY_EXPANDER_H_
#define TREVICA_MODERN_COPY_EXPANDER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/program_model.h"
#include "modern/copy_replace_statement.h"
#include "modern/copy_replacing.h"
#include "modern/copy_replacing_phrase.h"
#include "modern/copy_token.h"
#include "modern/copybook_finder.h"
#include "modern/modern_tokenizer.h"
#include "textio/file_system.h"

namespace trevica {

class ModernPass;

class CopyExpander final : private TokenSink, private SourceTokenSink {
 public:
  static constexpr int kMostOpen = 16;  // copybook files open at once
  static constexpr std::size_t kBlockBytes = 16 * 1024;

  CopyExpander();
  ~CopyExpander();
  CopyExpander(const CopyExpander&) = delete;
  CopyExpander& operator=(const CopyExpander&) = delete;

  // Reads the source open under |handle|, which the run opened as |path|,
  // from its first byte into |pass| (Reset for it), the bytes of the
  // source and of every copybook under |rule|, asking |finder| where each
  // copybook is and opening it through |fs|. Fills |file|'s
  // copybook_files, copybooks and notes (the pass's Finish fills the
  // rest). The lines the pass is given tell the file they come from too;
  // Locate turns them into file and line. False on a read error of the
  // source itself (no copybook problem is one).
  bool Read(FileSystem* fs, int handle, std::string_view path,
            CopybookFinder* finder, ColumnRule rule, ModernPass* pass,
            FileModel* file);

  // Sets the file and line of every unit and link of |file|, which a pass
  // read through Read.
  static void Locate(FileModel* file);

 private:
  struct Level {
    std::uint32_t file = 0;       // 0: the source; else as Unit::file
    std::uint32_t statement = 0;  // the COPY that opened it, in copybooks
    std::uint64_t offset = 0;     // of the next byte to read
    int handle = -1;              // -1 while closed
    bool ended = false;           // its data ended
    // How the copybook tokenizer stood, while an inner level is read.
    ModernTokenizer::Resume resume;
    // The REPLACING of the COPY that opened it, if any.
    std::unique_ptr<ReplacingFilter> filter;
    // Where its tokens go: its filter, or the sink of the level below.
    SourceTokenSink* sink = nullptr;
  };
  // Where the COPY statement being read stands.
  enum class Step : std::uint8_t {
    kNone,       // no statement (or a REPLACE's: see kReplace)
    kName,       // after COPY
    kAfterName,  // OF/IN, SUPPRESS [PRINTING], REPLACING or the period
    kLibrary,    // after OF/IN
    kReplacing,  // the operands, up to the period outside pseudo-text
    kReplace,    // a REPLACE statement, up to its period
  };

  void OnToken(const Token& token) override;
  // The word COPY that began no COPY statement, as a word of the text.
  void DeliverCopyWord();
  // Hands |token|, from the innermost level, on through the replacements.
  void Deliver(const Token& token);
  // A token after the replacements: on to the pass.
  void OnSourceToken(const SourceToken& token) override;
  SourceToken Sourced(const Token& token) const;
  // The end of the REPLACING phrase: keeps it for the copybook.
  void EndPhrase();
  // "FILE:LINE: message" of a fault in a phrase.
  void NoteFault(const PhraseError& error);
  // The statement ended (its period, or the end of its file): asks the
  // finder and opens the copybook as a new level, or notes why not.
  void Expand();
  // The innermost level has ended: back to the one that holds it.
  void Pop();
  bool Reopen(Level* level);
  void CloseOutermost();
  ModernTokenizer* Current();
  std::uint32_t IdOf(const std::string& path);
  const std::string& PathOf(std::uint32_t file) const;
  // "FILE:LINE: copybook NAME" of the COPY statement |index|.
  std::string Where(std::uint32_t index) const;
  void Note(std::string text, std::string once = {});

  FileSystem* fs_ = nullptr;
  CopybookFinder* finder_ = nullptr;
  ModernPass* pass_ = nullptr;
  FileModel* file_ = nullptr;
  ColumnRule rule_ = ColumnRule::kCp932;
  TextEncoding encoding_ = TextEncoding::kCp932;
  std::string source_path_;
  std::unique_ptr<char[]> block_;  // the innermost copybook's
  // The source's block, kept while its copybooks are read: its bytes
  // before any 0x1A, how far the reading has come in them, and whether a
  // 0x1A ended them; the offset of its first byte.
  std::unique_ptr<char[]> source_block_;
  std::uint64_t source_start_ = 0;
  std::size_t source_size_ = 0;
  std::size_t source_at_ = 0;
  bool source_marked_ = false;
  std::vector<Level> levels_;
  ModernTokenizer copybook_tokenizer_;
  std::unordered_map<std::string, std::uint32_t> ids_;  // path: file
  std::vector<std::uint32_t> in_chain_;                 // per file: levels open
  int open_ = 0;                                        // copybook files open
  std::size_t lowest_open_ = 1;  // no level below it is open
  bool finishing_ = false;       // the tokenizer's Finish is handing over
  bool expand_ = false;          // a statement ended: Expand when back

  // The REPLACE statements of the target file, after every REPLACING,
  // and the words split at their colons after them.
  std::optional<ReplaceStatements> replace_;
  ColonSplitter splitter_;

  // The statement being read.
  Step step_ = Step::kNone;
  // The operands of its REPLACING, or of a REPLACE (read here only so that
  // a COPY in its pseudo-text is none; the statement goes on in the text
  // to |replace_|).
  std::optional<ReplacingParser> parser_;
  std::optional<ReplacingPhrase> phrase_;  // the REPLACING read whole
  std::string copy_word_;                  // COPY as written
  bool copy_area_a_ = false;
  std::uint64_t copy_line_ = 0;
  std::string name_, library_;
};

}  // namespace trevica

#endif  // TREVICA_MODERN_COPY_EXPANDER_H_
