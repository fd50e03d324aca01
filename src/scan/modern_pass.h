// One reading of a source file under one column rule: the tokenizer, the
// recognition of headers and statements on its token stream, and the
// programs being built. A pass is a value: the scanner copies it when it
// must read the rest of a file both as UTF-8 and as Shift-JIS.
#ifndef TREVICA_SCAN_MODERN_PASS_H_
#define TREVICA_SCAN_MODERN_PASS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_model.h"
#include "scan/modern_model_builder.h"
#include "scan/modern_piece.h"
#include "scan/modern_tokenizer.h"

namespace trevica {

// What the tokens of a piece do from the end of its first sentence to the
// end of a later one, read by a worker on the assumption that the piece
// starts amid the statements of a unit: the headers and statements met,
// in order. The reading in order takes them instead of the tokens between
// when it finds itself in that state at the first sentence's end.
struct PieceEvents {
  enum class Kind : std::uint8_t { kSection, kParagraph, kLink };
  // The names of a statement's target, or of a unit at [0].
  enum Name { kTo, kToOf, kThru, kThruOf, kNames };
  struct Event {
    Kind kind = Kind::kLink;
    LinkVerb verb = LinkVerb::kPerform;
    std::uint32_t line = 0;  // from 1 at the piece's first line
    std::int32_t name[kNames] = {-1, -1, -1, -1};  // in |names|; -1 for none
    std::uint32_t count = 1;                       // statements, for a link
  };
  // A name the events write, kept once however often they write it.
  struct NameText {
    std::uint32_t at = 0;    // in |text|
    std::uint32_t size = 0;
    std::uint32_t hash = 0;  // AsciiNameHash
  };
  // Tokens [0, first) are read before the events and [last, end) after
  // them; none of it holds when |first| == |last|.
  std::size_t first = 0;
  std::size_t last = 0;
  std::uint32_t last_line = 0;  // of the period before token |last|
  std::vector<Event> events;
  std::vector<NameText> names;
  std::string text;

  bool empty() const { return first == last; }
  std::string_view text_of(int name) const {
    const NameText& n = names[static_cast<std::size_t>(name)];
    return std::string_view(text.data() + n.at, n.size);
  }
  // The index of |name| in |names|, kept there when it is new; -1 for an
  // empty name. The names of a piece recognised on a worker are ASCII.
  int Keep(std::string_view name);
  // Counts each statement into an equal one before it in the same unit
  // (the same verb and names), as the program's links will merge them.
  void MergeStatements();
  void Clear();

 private:
  std::vector<std::int32_t> table_;  // open addressing: name index + 1, or 0
};

class ModernPass final : public TokenSink {
 public:
  // Ready for a new file whose bare name is |base_name|; |hidden| is the
  // hide list, which must outlive the reading.
  void Reset(std::string_view base_name, bool free_format, ColumnRule rule,
             TextEncoding encoding, const std::vector<std::string>& hidden);
  // From now on the bytes are read under |rule| and names compared in
  // |encoding|.
  void SetRule(ColumnRule rule, TextEncoding encoding);

  void Feed(const char* data, std::size_t size) { tokenizer_.Feed(data, size, this); }
  // The end of the data: fills |file|'s status and programs.
  // |runner| may make the links of a program on several threads.
  void Finish(FileModel* file, const PartRunner& runner = {});

  void OnToken(const Token& token) override { OnKeyword(token, Classify(token)); }

  // The tokens of |piece|, tokenised on its own, as if its bytes were fed
  // here; only when tokenizer().AtPlainLineStart(piece.free_format). The
  // events that Record made of it (or nothing) stand for the tokens they
  // cover when this pass is in the state they assume; true when they did.
  bool Replay(const PieceTokens& piece, const PieceEvents* events = nullptr);
  // Reads |piece|'s tokens, from the end of its first sentence, as a pass
  // amid the statements of a unit would, into |out|: up to the last
  // sentence end before a program, division or DECLARATIVES boundary
  // (where the units met would depend on what came before) or the piece's
  // end. This pass is a scratch one; it is left in no useful state.
  void Record(const PieceTokens& piece, PieceEvents* out);
  const ModernTokenizer& tokenizer() const { return tokenizer_; }

  enum class Kw : std::uint8_t {
    kNone, kPerform, kCall, kExec, kEndExec, kCics, kLink, kXctl, kProgram,
    kFunction, kProgramId, kFunctionId, kEnd, kExit, kProcedure, kDivision,
    kIdentification, kId, kInput, kOutput, kIs, kSection, kDeclaratives,
    kThru, kOf, kTimes, kUntil, kVarying, kWith, kTest, kForever,
  };
  static constexpr std::size_t kLongestKeyword = 14;  // bytes
  // The keyword |token| is, if any.
  static Kw Classify(const Token& token);
  // True for the keywords no step of the recognition looks at (they are
  // reserved words, and nothing more): a word that is one of them acts as
  // any other word. Keep in step with the steps below.
  static constexpr bool Inert(Kw kw) {
    return kw == Kw::kNone || kw == Kw::kUntil || kw == Kw::kVarying ||
           kw == Kw::kWith || kw == Kw::kTest || kw == Kw::kForever;
  }
  // False for a word that Classify certainly finds Inert, told by its
  // length and first two letters alone; true for every keyword that is
  // not, and for a few other words (such as CALC or LINE).
  static bool MayLookAt(std::string_view word) {
    if (word.size() < 2 || word.size() > kLongestKeyword) return false;
    const unsigned first = static_cast<unsigned char>(word[0] | 0x20) - 'a';
    const unsigned second = static_cast<unsigned char>(word[1] | 0x20) - 'a';
    return first < 26 && second < 26 &&
           ((kKeywordLetters.second[word.size()][first] >> second) & 1u) != 0;
  }

 private:
  struct KeywordLetters {
    // For each length and first letter of the keywords that are not
    // Inert, a bit for each second letter they have.
    std::uint32_t second[kLongestKeyword + 1][26];
  };
  static const KeywordLetters kKeywordLetters;

  enum class State : std::uint8_t {
    kNone, kProgramName, kSkipName, kProcedureHeader, kExec,
    kPerformFirst, kAfterTarget, kTargetOf, kThruName, kAfterThru, kThruOf,
    kCallTarget, kSortProcedure, kSortName, kHeader, kSectionTail,
  };
  struct Frame {
    int program = -1;
    bool in_procedure = false;
    std::uint64_t procedure_line = 0;
    int unit = -1;
    int section = -1;
  };
  struct Saved {
    std::string text;
    std::uint64_t line = 0;
  };

  void OnKeyword(const Token& token, Kw kw);
  void Normal(const Token& token, Kw kw);
  // The statement steps; false when |token| is not theirs and is to be
  // read anew.
  bool TargetStep(const Token& token, Kw kw);
  bool ExecStep(const Token& token, Kw kw);
  bool HeaderStep(const Token& token, Kw kw);
  void CommitTarget();
  void StartTarget(LinkVerb verb, const Token& token);
  void StartProgram(std::string_view name);
  void EndProgram();
  void EnterProcedure();
  // A statement stands here: before the first header it opens the entry.
  void Statement();
  bool InProcedure() const { return !frames_.empty() && frames_.back().in_procedure; }
  // |name_id|, when not negative, is the program's id of |name|.
  void AddUnit(UnitKind kind, std::string_view name, std::uint64_t line,
               int name_id = -1);
  void AddLink(const WrittenTarget& target);
  // Adds the headers and statements of |events|, whose first line is line
  // |base| + 1.
  void TakeEvents(const PieceEvents& events, std::uint64_t base);
  // The tokens [begin, end) of |piece|, whose first line is line |base| + 1.
  void ReplayTokens(const PieceTokens& piece, std::size_t begin, std::size_t end,
                    std::uint64_t base);
  // What Record assumes at the end of a sentence amid a unit's statements,
  // and that state after the period on |line|, the unit and program as
  // they are.
  void EnterSentenceInUnit(std::uint64_t line) {
    state_ = State::kNone;
    sentence_start_ = true;
    prev_ = Kw::kNone;
    prev_line_ = line;
  }
  bool AtSentenceInUnit() const {
    return state_ == State::kNone && sentence_start_ && prev_ == Kw::kNone &&
           InProcedure() && frames_.back().unit >= 0;
  }
  // While recording: the structure around the statements changes here.
  void Boundary() {
    if (record_ != nullptr) bounded_ = true;
  }

  ModernTokenizer tokenizer_;
  std::string base_name_;
  TextEncoding encoding_ = TextEncoding::kCp932;
  bool saw_procedure_ = false;
  const std::vector<std::string>* hidden_ = nullptr;
  // The programs of the file, in the order they start. A program of a
  // few statements is finished at its END PROGRAM, and its builder let
  // go: a file may hold thousands of them. A larger one is finished at
  // the end of the file, where its links are made on several threads.
  std::vector<ProgramBuilder> programs_;
  std::vector<std::optional<Program>> finished_;  // per program, once finished
  std::vector<Frame> frames_;

  State state_ = State::kNone;
  Kw prev_ = Kw::kNone;
  std::uint64_t prev_line_ = 0;
  std::uint64_t procedure_line_ = 0;  // of the PROCEDURE DIVISION being read
  bool sentence_start_ = false;
  bool after_section_number_ = false;

  // The statement being read.
  LinkVerb verb_ = LinkVerb::kPerform;
  Saved to_, to_of_, thru_, thru_of_;
  Saved header_;
  bool header_area_a_ = false;
  // EXEC ... END-EXEC.
  int exec_words_ = 0;      // words read since EXEC
  bool cics_ = false;
  LinkVerb cics_verb_ = LinkVerb::kCicsLink;
  int cics_step_ = 0;       // 1: LINK or XCTL read; 2: PROGRAM; 3: its '('
  std::uint64_t cics_line_ = 0;

  // Set while Record runs: where headers and statements go instead of
  // the programs.
  PieceEvents* record_ = nullptr;
  bool bounded_ = false;
  // While taking events: the program's id of each of their names, or -1
  // before it is looked up.
  std::vector<int> event_name_ids_;
};

}  // namespace trevica

#endif  // TREVICA_SCAN_MODERN_PASS_H_
