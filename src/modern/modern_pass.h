// One reading of a source file under one column rule: the tokenizer, the
// recognition of headers and statements on its token stream (whose rules
// modern/modern_pass.cc holds, see there), and the file's programs that what
// it finds goes to (a PassSink; on a worker, a piece's recorded events
// instead). A pass is a value: the scanner copies it when it must read the
// rest of a file both as UTF-8 and as Shift-JIS.
#ifndef TREVICA_MODERN_MODERN_PASS_H_
#define TREVICA_MODERN_MODERN_PASS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/hide_filter.h"
#include "core/program_model.h"
#include "modern/conditional_scopes.h"
#include "modern/modern_model_builder.h"
#include "modern/modern_pass_sink.h"
#include "modern/modern_piece.h"
#include "modern/modern_rules.h"
#include "modern/modern_tokenizer.h"

namespace trevica {

class ModernPass final : public TokenSink {
 public:
  // Ready for a new file whose bare name is |base_name|; |hidden| is the
  // hide list, which must outlive the reading.
  void Reset(std::string_view base_name, bool free_format, ColumnRule rule,
             TextEncoding encoding, const HiddenNames& hidden);
  // From now on the bytes are read under |rule| and names compared in
  // |encoding|.
  void SetRule(ColumnRule rule, TextEncoding encoding);

  void Feed(const char* data, std::size_t size) {
    sink_ = &programs_;
    tokenizer_.Feed(data, size, this);
  }
  // The end of the data: fills |file|'s status and programs.
  // |runner| may make the links of a program on several threads.
  void Finish(FileModel* file, const PartRunner& runner = {});

  void OnToken(const Token& token) override {
    OnKeyword(token, token.kind == TokenKind::kWord
                         ? ModernRules::Classify(token.text)
                         : ModernRules::kNoKeyword);
  }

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
  // Hands over the word the tokenizer holds between lines
  // (ModernTokenizer::HoldsWord), when the next line is known to be no
  // continuation line.
  void EndHeldWord() {
    sink_ = &programs_;
    if (tokenizer_.HoldsWord()) tokenizer_.EmitHeldWord(this);
  }

  // The word COPY or REPLACE was read (a COPY or REPLACE statement's, as
  // no other word is so spelt): the file is to be read through its
  // copybooks and its REPLACE statements.
  bool saw_copy() const { return saw_copy_; }
  // The file's bytes through |sink| (a reading of COPY statements, which
  // hands this pass the tokens); returns what the tokenizer's Feed does.
  std::int64_t FeedThrough(const char* data, std::size_t size,
                           TokenSink* sink) {
    sink_ = &programs_;
    return tokenizer_.Feed(data, size, sink);
  }
  ModernTokenizer* mutable_tokenizer() { return &tokenizer_; }
  // A COPY statement here was not followed: its copybook was not found or
  // not read. In a procedure division, the program's flow is then
  // approximate.
  void MissedCopybook();

  // The states of the statement steps, listed with the keywords in
  // modern/modern_pass.cc.
  enum class State : std::uint8_t;

 private:
  using Kw = ModernRules::Kw;
  struct Frame {
    int program = -1;
    bool in_procedure = false;
    std::uint64_t procedure_line = 0;
    int unit = -1;
    int section = -1;
    bool in_data = false;  // in its DATA DIVISION
  };
  struct Saved {
    std::string text;
    std::uint64_t line = 0;
  };

  void OnKeyword(const Token& token, Kw kw);
  // What |token| does to the recognition (OnKeyword, without the EXIT
  // steps).
  void Recognise(const Token& token, Kw kw);
  void Normal(const Token& token, Kw kw);
  // The statement steps; false when |token| is not theirs and is to be
  // read anew.
  bool TargetStep(const Token& token, Kw kw);
  bool ExecStep(const Token& token, Kw kw);
  bool HeaderStep(const Token& token, Kw kw);
  // Data description entries and MOVE statements: the literals given to
  // data names (modern/data_name_values.h).
  bool DataNameStep(const Token& token, Kw kw);
  // Where control goes: GO TO, ALTER, STOP RUN, ENTRY, and the words of
  // Normal that open or close conditional scopes; false as above.
  bool GoStep(const Token& token, Kw kw);
  bool AlterStep(const Token& token, Kw kw);
  bool SqlStep(const Token& token, Kw kw);
  // Reads |kw| (a statement's keyword, after Statement) for the flow.
  void FlowWord(const Token& token, Kw kw, bool at_start);
  void CommitGoTarget();
  void EndGo();
  void EndExec();
  // |fact| of the unit being read, or of the program for those of the
  // program; a transfer only where it counts (at the top level, with no
  // NEXT SENTENCE before it in the sentence).
  void Flow(FlowFact fact, std::string_view name = {});
  void Transfer(FlowFact fact);
  void MarkStatement();
  // The state of the flow at a sentence's end.
  void EndSentence();
  // The headers of object-oriented COBOL, in Normal: CLASS-ID, METHOD-ID,
  // END METHOD, FACTORY and OBJECT; false when |kw| is none of them here.
  // Apart, as they are rare. (END CLASS stands where no procedure
  // division is open, after END OBJECT.)
  [[gnu::noinline]] bool ClassHeader(Kw kw, bool at_start);
  void CommitTarget();
  void StartTarget(LinkVerb verb, const Token& token);
  void StartProgram(std::string_view name, std::uint64_t line);
  void EndProgram();
  void EnterProcedure();
  // A statement stands here: before the first header it opens the entry.
  void Statement();
  bool InProcedure() const {
    return !frames_.empty() && frames_.back().in_procedure;
  }
  bool InData() const {
    return !frames_.empty() && frames_.back().in_data &&
           !frames_.back().in_procedure;
  }
  void AddUnit(UnitKind kind, std::string_view name, std::uint64_t line);
  // A unit was opened: what the flow knows of it.
  void UnitStarts();
  void AddLink(const WrittenTarget& target);
  // The tokens [begin, end) of |piece|, whose first line is line |base| + 1.
  // Inlined into Record, which replays its piece one token at a time.
  [[gnu::always_inline]] inline void ReplayTokens(const PieceTokens& piece,
                                                  std::size_t begin,
                                                  std::size_t end,
                                                  std::uint64_t base);
  // What Record assumes at the end of a sentence amid a unit's statements,
  // and that state after the period on |line|, the unit and program as
  // they are.
  void EnterSentenceInUnit(std::uint64_t line);
  bool AtSentenceInUnit() const;

  ModernTokenizer tokenizer_;
  std::string base_name_;
  TextEncoding encoding_ = TextEncoding::kCp932;
  bool saw_procedure_ = false;
  FilePrograms programs_;
  // Where the steps hand what they find: |programs_|, but for a worker's
  // pass while Record runs. Set again on each call that reads, as a
  // copied pass would still point at the other's programs.
  PassSink* sink_ = &programs_;
  std::vector<Frame> frames_;

  State state_{};  // none
  Kw prev_{};      // none
  std::uint64_t prev_line_ = 0;
  std::uint64_t procedure_line_ = 0;  // of the PROCEDURE DIVISION being read
  bool sentence_start_ = false;
  bool after_section_number_ = false;
  bool saw_copy_ = false;
  // A FACTORY or OBJECT header was read: the PROCEDURE DIVISION that
  // follows holds only methods, each a program of its own.
  bool class_body_ = false;
  // How far the current unit's body is the single statement EXIT:
  // kExitNone, or the step reached (ExitStepAfter).
  enum ExitStep : std::uint8_t {
    kExitNone,
    kExitHeader,  // just after its header
    kExitWord,    // EXIT
    kExitPeriod,  // EXIT and its period: so far the whole body
    kExitNext,    // then a word that may be the next header
  };
  std::uint8_t exit_step_ = kExitNone;
  bool exit_unit_added_ = false;  // a header was taken with this token
  // A piece read on its own (Record), before its first header: the step
  // from its other possible beginning, and, once that header is met,
  // whether the unit before it was EXIT alone from either beginning.
  std::uint8_t exit_alt_ = kExitNone;
  bool exit_lead_ = false;
  bool exit_lead_result_[2] = {false, false};
  // The step past |token| from |before|.
  std::uint8_t ExitStepPast(const Token& token, Kw kw,
                            std::uint8_t before) const;
  // Moves exit_step_ on past |token|, read in state |before|.
  [[gnu::always_inline]] inline void ExitStepAfter(const Token& token, Kw kw,
                                                   std::uint8_t before);
  // The current unit's body ends here: tells the sink when it was EXIT.
  void ConcludeExit();
  int subscript_depth_ = 0;  // open parentheses after a PERFORM's first word

  // The statement being read.
  LinkVerb verb_ = LinkVerb::kPerform;
  Saved to_, to_of_, thru_, thru_of_;
  Saved header_;
  Saved data_name_;     // the entry being read, when named
  Saved move_literal_;  // the literal a MOVE sends
  bool header_area_a_ = false;
  // EXEC ... END-EXEC.
  int exec_words_ = 0;  // words read since EXEC
  bool cics_ = false;
  LinkVerb cics_verb_ = LinkVerb::kCicsLink;
  int cics_step_ = 0;  // 1: LINK or XCTL read; 2: PROGRAM; 3: its '('
  std::uint64_t cics_line_ = 0;
  bool sql_ = false;
  // CICS RETURN or XCTL, and RESP, RESP2 or NOHANDLE, which makes it
  // return on failure.
  bool cics_transfer_ = false;
  bool cics_resp_ = false;
  // EXEC SQL WHENEVER: the condition (-1 none yet; FlowFact order), the
  // step (0 condition, 1 after NOT, 2 action, 3 after GO, 4 label, 5 done).
  bool whenever_ = false;
  int whenever_cond_ = -1;
  int whenever_step_ = 0;
  Saved whenever_label_;

  // Where control goes.
  ConditionalScopes scopes_;
  bool next_sentence_ = false;  // NEXT stood in this sentence
  bool not_before_ = false;     // the last keyword was NOT
  bool exit_perform_ = false;   // the PERFORM being read follows EXIT
  bool unit_has_statement_ = false;
  bool in_declaratives_ = false;
  bool next_unit_starts_ = false;  // the next unit is a start of the program
  bool linkage_ = false;           // of the program being read
  bool procedure_using_ = false;
  // GO TO: its targets so far; a qualified one ends the names read; the
  // GO stood where a transfer counts.
  int go_targets_ = 0;
  bool go_to_read_ = false;
  bool go_qualified_ = false;
  bool go_counts_ = false;
  // ALTER: 0 before a name, 1 after it, 2 after TO, 3 after PROCEED, 4
  // after PROCEED TO.
  int alter_step_ = 0;
  Saved alter_from_;
};

}  // namespace trevica

#endif  // TREVICA_MODERN_MODERN_PASS_H_
