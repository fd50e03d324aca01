// The --modern recognition: the headers and statements a pass finds in
// the token stream. Every rule of what --modern recognises is written
// here, side by side: the keywords (kKeywords, and the Kw they are), the
// states of the statement steps with what each looks at (kStateRules),
// the steps themselves (OnKeyword and the *Step functions below), and the
// first headers of a program (kFirstHeaders). A new statement, PERFORM
// form or header is written in this file only; the fast paths elsewhere
// learn of it through modern/modern_rules.h, whose tables are made here from
// these:
//
//   rule                         fast path that must agree   checked by
//   keywords a step looks at     MayLookAt, Inert: workers    ModernPassTest.*,
//     (kKeywords)                  and the plain-line test    ModernPieceTest.*
//                                  (modern_piece.cc,
//                                  modern_plain_line.cc)
//   plain tokens a step looks    LookAhead: the workers
//   ModernPieceTest.Pieces*,
//     at (kStateRules.reach)       drop the rest of a run
//     ModernPieceTest.Workers*
//                                  (modern_piece.cc)
//   first headers                MayStartFirstHeader: the
//   ModernPieceTest.Dropped*,
//     (kFirstHeaders)              plain-line test; and
//     ModernPieceTest.PlainLines*,
//                                  FirstHeaderAt: the ModernScanTest.EachWayOf*
//                                  tokenizer's format rule
//                                  (modern_tokenizer.cc)
//   MOVE, TO and the receivers   BeforeLiteral, InReach, DataNameValuesTest.*,
//     (the Looked of kKeywords,    UpToReservedWord: the ModernPieceTest.*
//     kUpToReservedWord reach)     workers and the plain-line
//                                  test
//   the steps                    the events a worker records
//   ModernPieceTest.Pieces*,
//                                  and the reading in order ModernScanTest.*,
//                                  takes (Record, Replay)
//                                  ModernLegacyAgreement.*
//
// Where the steps' findings go is a PassSink (modern/modern_pass_sink.h):
// the file's programs, or a worker's recorded events.
#include "modern/modern_pass.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/names.h"
#include "modern/data_name_values.h"
#include "modern/modern_reserved_words.h"
#include "textio/cp932_table.h"

namespace trevica {

// The keywords of the recognition.
enum class ModernRules::Kw : std::uint8_t {
  kNone,
  kPerform,
  kCall,
  kExec,
  kEndExec,
  kCics,
  kLink,
  kXctl,
  kProgram,
  kFunction,
  kProgramId,
  kFunctionId,
  kEnd,
  kExit,
  kProcedure,
  kDivision,
  kIdentification,
  kId,
  kInput,
  kOutput,
  kIs,
  kSection,
  kDeclaratives,
  kThru,
  kOf,
  kTimes,
  kUntil,
  kVarying,
  kWith,
  kTest,
  kForever,
  kCopy,
  kReplace,
  kData,
  kEnvironment,
  kClassId,
  kMethodId,
  kMethod,
  kFactory,
  kObject,
  kMove,
  kTo,
  kValue,
  // Where control goes.
  kIf,
  kElse,
  kEvaluate,
  kWhen,
  kSearch,
  kNot,
  kNext,
  kGo,
  kGoback,
  kStop,
  kAlter,
  kEntry,
  kDepending,
  kLinkage,
  kHandle,
  kWhenever,
  kResp,
  kEndOfPage,
  kInvalid,
  kError,
  kOverflow,
  kException,
  kEscape,
  kEndIf,
  kEndEvaluate,
  kEndSearch,
  kEndPerform,
  kEndRead,
  kEndWrite,
  kEndReturn,
  kEndKeyed,
  kEndArithmetic,
  kEndString,
  kEndCall,
  kEndAccept,
  kEndDisplay,
  kEndReceive,
  kCount
};

// The states of the statement steps.
enum class ModernPass::State : std::uint8_t {
  kNone,
  kProgramName,
  kSkipName,
  kProcedureHeader,
  kExec,
  kPerformFirst,
  kAfterTarget,
  kTargetOf,
  kThruName,
  kAfterThru,
  kThruOf,
  kCallTarget,
  kSortProcedure,
  kSortName,
  kHeader,
  kSectionTail,
  kSubscript,
  kAfterSubscript,
  kClassHeader,
  // What gives data names the literals that calls through them reach
  // (modern/data_name_values.h), in DataNameStep.
  kDataName,
  kDataEntry,
  kDataValue,
  kMoveFirst,
  kMoveTo,
  kMoveReceivers,
  kMoveSubscript,
  kMoveQualifier,
  kGoTargets,
  kGoOf,
  kAlterNames,
  kStopRun,
  kEntryName,
  kExecWhenever,
  kCount
};

namespace {

using Kw = ModernRules::Kw;
using State = ModernPass::State;

// Where the steps look at a keyword that is not inert, for the fast paths
// that pass over the plain tokens of a settled run (ModernRules).
enum class Looked : std::uint8_t {
  kAlways,
  // Only when a literal follows it (MOVE): a worker keeps it with that
  // literal, and leaves out a line on which a word follows it.
  kBeforeLiteral,
  // Only within the reach of a keyword before it (TO, after MOVE and its
  // literal): never in a settled run, which the fast paths pass over.
  kInReach,
};

struct KeywordRule {
  std::string_view word;
  Kw kw;
  // No step looks at it: it is a reserved word, and nothing more.
  bool inert = false;
  // The state of the most reach (see StateRule) that a step may enter at
  // it; kNone for a keyword that enters none.
  State starts = State::kNone;
  Looked looked = Looked::kAlways;
  // False for a keyword after which no step reads a plain token, and the
  // pass is never at a sentence's start: the words of the conditional
  // scopes and the END-verbs. A worker keeps no plain token after it.
  bool read_on = true;
};

constexpr KeywordRule kKeywords[] = {
    {"ID", Kw::kId},
    {"IS", Kw::kIs, false, State::kSortName},
    {"OF", Kw::kOf, false, State::kTargetOf},
    {"IN", Kw::kOf, false, State::kTargetOf},
    {"END", Kw::kEnd},
    // No step reads them, but a worker keeps them: a file in which one
    // stands is read again through its copybooks and REPLACE statements
    // (ModernPass::saw_copy).
    {"COPY", Kw::kCopy},
    {"REPLACE", Kw::kReplace},
    {"CALL", Kw::kCall, false, State::kCallTarget},
    {"EXEC", Kw::kExec, false, State::kExec},
    {"CICS", Kw::kCics, false, State::kExec},
    {"LINK", Kw::kLink, false, State::kExec},
    {"XCTL", Kw::kXctl, false, State::kExec},
    {"EXIT", Kw::kExit},
    {"THRU", Kw::kThru, false, State::kThruName},
    {"WITH", Kw::kWith, true},
    {"TEST", Kw::kTest, true},
    {"INPUT", Kw::kInput, false, State::kSortProcedure},
    {"TIMES", Kw::kTimes},
    {"UNTIL", Kw::kUntil, true},
    {"OUTPUT", Kw::kOutput, false, State::kSortProcedure},
    {"PERFORM", Kw::kPerform, false, State::kPerformFirst},
    {"PROGRAM", Kw::kProgram, false, State::kSkipName},
    {"SECTION", Kw::kSection, false, State::kSectionTail},
    {"VARYING", Kw::kVarying, true},
    {"THROUGH", Kw::kThru, false, State::kThruName},
    {"FOREVER", Kw::kForever, true},
    {"END-EXEC", Kw::kEndExec},
    {"FUNCTION", Kw::kFunction, false, State::kSkipName},
    {"DIVISION", Kw::kDivision, false, State::kProcedureHeader},
    {"PROCEDURE", Kw::kProcedure, false, State::kSortName},
    {"PROGRAM-ID", Kw::kProgramId, false, State::kProgramName},
    {"FUNCTION-ID", Kw::kFunctionId, false, State::kProgramName},
    {"DECLARATIVES", Kw::kDeclaratives},
    {"IDENTIFICATION", Kw::kIdentification},
    {"DATA", Kw::kData},
    {"ENVIRONMENT", Kw::kEnvironment},
    {"CLASS-ID", Kw::kClassId, false, State::kSkipName},
    {"METHOD-ID", Kw::kMethodId, false, State::kProgramName},
    {"METHOD", Kw::kMethod, false, State::kSkipName},
    {"FACTORY", Kw::kFactory, false, State::kClassHeader},
    {"OBJECT", Kw::kObject, false, State::kClassHeader},
    {"MOVE", Kw::kMove, false, State::kMoveFirst, Looked::kBeforeLiteral},
    {"TO", Kw::kTo, false, State::kMoveReceivers, Looked::kInReach},
    {"VALUE", Kw::kValue, false, State::kDataValue},
    // Where control goes: the transfers, and the scopes that make a
    // statement conditional (modern/conditional_scopes.h).
    {"IF", Kw::kIf, false, State::kNone, Looked::kAlways, false},
    {"ELSE", Kw::kElse, false, State::kNone, Looked::kAlways, false},
    {"EVALUATE", Kw::kEvaluate, false, State::kNone, Looked::kAlways, false},
    {"WHEN", Kw::kWhen, false, State::kNone, Looked::kAlways, false},
    {"SEARCH", Kw::kSearch, false, State::kNone, Looked::kAlways, false},
    // In EXEC SQL WHENEVER NOT FOUND GOTO label, the label is the third
    // word after NOT.
    {"NOT", Kw::kNot, false, State::kExecWhenever},
    {"NEXT", Kw::kNext, false, State::kNone, Looked::kAlways, false},
    {"GO", Kw::kGo, false, State::kGoTargets},
    {"GOBACK", Kw::kGoback, false, State::kNone, Looked::kAlways, false},
    {"STOP", Kw::kStop, false, State::kStopRun},
    {"ALTER", Kw::kAlter, false, State::kAlterNames},
    {"ENTRY", Kw::kEntry, false, State::kEntryName},
    {"DEPENDING", Kw::kDepending, false, State::kNone, Looked::kAlways, false},
    {"LINKAGE", Kw::kLinkage},
    {"HANDLE", Kw::kHandle, false, State::kExec},
    {"WHENEVER", Kw::kWhenever, false, State::kExecWhenever},
    {"RESP", Kw::kResp},
    {"RESP2", Kw::kResp},
    {"NOHANDLE", Kw::kResp},
    {"END-OF-PAGE", Kw::kEndOfPage, false, State::kNone, Looked::kAlways,
     false},
    {"EOP", Kw::kEndOfPage, false, State::kNone, Looked::kAlways, false},
    {"INVALID", Kw::kInvalid, false, State::kNone, Looked::kAlways, false},
    {"ERROR", Kw::kError, false, State::kNone, Looked::kAlways, false},
    {"OVERFLOW", Kw::kOverflow, false, State::kNone, Looked::kAlways, false},
    {"EXCEPTION", Kw::kException, false, State::kNone, Looked::kAlways, false},
    {"ESCAPE", Kw::kEscape},
    {"END-IF", Kw::kEndIf, false, State::kNone, Looked::kAlways, false},
    {"END-EVALUATE", Kw::kEndEvaluate, false, State::kNone, Looked::kAlways,
     false},
    {"END-SEARCH", Kw::kEndSearch, false, State::kNone, Looked::kAlways, false},
    {"END-PERFORM", Kw::kEndPerform, false, State::kNone, Looked::kAlways,
     false},
    {"END-READ", Kw::kEndRead, false, State::kNone, Looked::kAlways, false},
    {"END-WRITE", Kw::kEndWrite, false, State::kNone, Looked::kAlways, false},
    {"END-RETURN", Kw::kEndReturn, false, State::kNone, Looked::kAlways, false},
    {"END-REWRITE", Kw::kEndKeyed, false, State::kNone, Looked::kAlways, false},
    {"END-DELETE", Kw::kEndKeyed, false, State::kNone, Looked::kAlways, false},
    {"END-START", Kw::kEndKeyed, false, State::kNone, Looked::kAlways, false},
    {"END-ADD", Kw::kEndArithmetic, false, State::kNone, Looked::kAlways,
     false},
    {"END-SUBTRACT", Kw::kEndArithmetic, false, State::kNone, Looked::kAlways,
     false},
    {"END-MULTIPLY", Kw::kEndArithmetic, false, State::kNone, Looked::kAlways,
     false},
    {"END-DIVIDE", Kw::kEndArithmetic, false, State::kNone, Looked::kAlways,
     false},
    {"END-COMPUTE", Kw::kEndArithmetic, false, State::kNone, Looked::kAlways,
     false},
    {"END-STRING", Kw::kEndString, false, State::kNone, Looked::kAlways, false},
    {"END-UNSTRING", Kw::kEndString, false, State::kNone, Looked::kAlways,
     false},
    {"END-CALL", Kw::kEndCall, false, State::kNone, Looked::kAlways, false},
    {"END-ACCEPT", Kw::kEndAccept, false, State::kNone, Looked::kAlways, false},
    {"END-DISPLAY", Kw::kEndDisplay, false, State::kNone, Looked::kAlways,
     false},
    {"END-RECEIVE", Kw::kEndReceive, false, State::kNone, Looked::kAlways,
     false},
};

// What to do with the statement being read when the data ends in a state.
enum class AtEnd : std::uint8_t { kNothing, kLink, kStatement, kGo };

struct StateRule {
  State state;
  // The most plain words and literals in a row that the steps look at
  // from this state on, in it and in the states it leads to. The workers
  // keep that many (see MakeTable); a step that looks further than its
  // row says makes their pieces read otherwise than the file in order,
  // which the differential tests (ModernPieceTest) find.
  int reach;
  AtEnd at_end = AtEnd::kNothing;
};

// At a sentence's start (kNone after a period): a word that may be a
// paragraph header, and the token that shows whether it is one (in the
// DATA DIVISION: a level number and the entry's name).
constexpr int kSentenceReach = 2;
// The reach of a state whose step looks at every token up to the next
// reserved word other than OF and IN, or the period: the receivers of a
// MOVE, their subscripts included. A worker keeps such a run whole from the
// keyword that starts the state (ModernRules::UpToReservedWord), and at a
// piece's start.
constexpr int kUpToReservedWord = -1;

constexpr StateRule kStateRules[] = {
    {State::kNone, kSentenceReach},
    {State::kProgramName, 1},                // the program's name
    {State::kSkipName, 1},                   // END PROGRAM's name
    {State::kProcedureHeader, 1},            // USING, or not; to the period
    {State::kExec, 1},                       // the word after EXEC, CICS or (
    {State::kPerformFirst, 2},               // the target, then as kAfterTarget
    {State::kAfterTarget, 1, AtEnd::kLink},  // THRU, OF or TIMES, or not
    {State::kTargetOf, 2, AtEnd::kLink},     // OF's name, then as kAfterTarget
    {State::kThruName, 2, AtEnd::kLink},     // THRU's name, then as kAfterThru
    {State::kAfterThru, 1, AtEnd::kLink},    // OF, or not
    {State::kThruOf, 1, AtEnd::kLink},       // OF's name
    {State::kCallTarget, 1},                 // the program called
    {State::kSortProcedure, 1},              // PROCEDURE, or not
    {State::kSortName, 2},                   // the target, then as kAfterTarget
    {State::kHeader, 1, AtEnd::kStatement},  // a period or SECTION, or not
    {State::kSectionTail, 1 + kSentenceReach},   // a number, then a sentence
    {State::kSubscript, 0, AtEnd::kLink},        // up to its ')'
    {State::kAfterSubscript, 1, AtEnd::kLink},   // TIMES, or not
    {State::kClassHeader, 1},                    // a period, or not
    {State::kDataName, 1},                       // the entry's name, or not
    {State::kDataEntry, 0},                      // VALUE, up to the period
    {State::kDataValue, 1},                      // IS, or the literal
    {State::kMoveFirst, 2},                      // the literal, then TO
    {State::kMoveTo, 1},                         // TO, or not
    {State::kMoveReceivers, kUpToReservedWord},  // the receivers
    {State::kMoveSubscript, kUpToReservedWord},  // up to its ')', receivers
    {State::kMoveQualifier, kUpToReservedWord},  // OF's name, receivers
    // GO [TO] a [OF s] b c ... [DEPENDING]: the names up to a token that
    // is not plain.
    {State::kGoTargets, ModernRules::kEveryPlainToken, AtEnd::kGo},
    {State::kGoOf, 1, AtEnd::kGo},  // OF's name
    // ALTER p TO [PROCEED TO] q p2 TO ...: likewise.
    {State::kAlterNames, ModernRules::kEveryPlainToken},
    {State::kStopRun, 1},    // RUN, or not
    {State::kEntryName, 1},  // ENTRY's literal or name
    // EXEC SQL WHENEVER: SQLERROR GOTO label (or NOT FOUND GOTO label).
    {State::kExecWhenever, 3},
};

// The headers that start a program. The first of them before column 8
// makes a file free format (the tokenizer's format rule, FirstHeaderAt);
// the steps (Normal) tell the tokenizer when they meet one, after which
// the rule no longer applies.
struct FirstHeader {
  Kw word;
  Kw then = Kw::kNone;  // the word after it, if any
};
constexpr FirstHeader kFirstHeaders[] = {
    {Kw::kIdentification, Kw::kDivision},
    {Kw::kId, Kw::kDivision},
    {Kw::kProgramId},
    {Kw::kFunctionId},
};

// True when |kw| ends a first header, |prev| being the keyword before it.
constexpr bool EndsFirstHeader(Kw prev, Kw kw) {
  for (const FirstHeader& h : kFirstHeaders)
    if (h.then == Kw::kNone ? h.word == kw : h.then == kw && h.word == prev)
      return true;
  return false;
}
// The steps start a program's name at these (Normal).
static_assert(EndsFirstHeader(Kw::kNone, Kw::kProgramId) &&
              EndsFirstHeader(Kw::kNone, Kw::kFunctionId));

constexpr std::size_t Index(Kw kw) { return static_cast<std::size_t>(kw); }
static_assert(Kw::kNone == ModernRules::kNoKeyword);
constexpr std::size_t Index(State s) { return static_cast<std::size_t>(s); }

constexpr bool EveryStateHasItsRule() {
  if (std::size(kStateRules) != Index(State::kCount)) return false;
  for (std::size_t i = 0; i < std::size(kStateRules); ++i)
    if (Index(kStateRules[i].state) != i) return false;
  return true;
}
static_assert(EveryStateHasItsRule(), "kStateRules lists the states in order");

constexpr bool EveryKeywordIsWritten() {
  for (std::size_t k = 1; k < Index(Kw::kCount); ++k) {
    const KeywordRule* written = nullptr;
    for (const KeywordRule& r : kKeywords) {
      if (Index(r.kw) != k) continue;
      // Words for the same keyword (THRU and THROUGH) are read alike.
      if (written != nullptr &&
          (r.inert != written->inert || r.starts != written->starts ||
           r.looked != written->looked || r.read_on != written->read_on))
        return false;
      written = &r;
    }
    if (written == nullptr) return false;
  }
  for (const KeywordRule& r : kKeywords) {
    if (r.word.size() < 2 || r.word.size() > ModernRules::kLongestKeyword)
      return false;
    for (char c : r.word)
      if (!((c >= 'A' && c <= 'Z') || c == '-' || (c >= '0' && c <= '9')))
        return false;
    if (r.word[0] < 'A' || r.word[1] < 'A') return false;
    // A keyword no step looks at starts no step.
    if (r.inert && r.starts != State::kNone) return false;
    if (r.inert && r.looked != Looked::kAlways) return false;
  }
  return true;
}
static_assert(EveryKeywordIsWritten(),
              "each Kw has its words in kKeywords, in upper case, two "
              "letters first");
static_assert(Index(Kw::kCount) <= ModernRules::kMaxKeywords);
static_assert(std::size(kKeywords) <= 128,
              "KeywordIndex keeps a bit per entry");

constexpr std::size_t LongestKeyword() {
  std::size_t n = 0;
  for (const KeywordRule& r : kKeywords) n = std::max(n, r.word.size());
  return n;
}
static_assert(LongestKeyword() == ModernRules::kLongestKeyword);

constexpr const KeywordRule& RuleOf(Kw kw) {
  for (const KeywordRule& r : kKeywords)
    if (r.kw == kw) return r;
  return kKeywords[0];
}

constexpr ModernRules::Table MakeTable() {
  ModernRules::Table t{};
  // After any token that is not plain the pass may be at a sentence's
  // start (after a period, or where a step hands a token back), and after
  // a keyword in the state it starts.
  int most = kSentenceReach;
  for (const StateRule& s : kStateRules) {
    most = std::max(most, s.reach);
    if (s.reach == kUpToReservedWord) t.up_to_reserved_at_start = true;
  }
  t.look_ahead_at_start = static_cast<std::uint8_t>(most);
  t.inert[Index(Kw::kNone)] = true;
  t.look_ahead[Index(Kw::kNone)] = kSentenceReach;
  for (const KeywordRule& r : kKeywords) {
    t.inert[Index(r.kw)] = r.inert;
    const int reach = kStateRules[Index(r.starts)].reach;
    t.up_to_reserved[Index(r.kw)] = reach == kUpToReservedWord;
    t.look_ahead[Index(r.kw)] = static_cast<std::uint8_t>(
        r.read_on ? std::max(kSentenceReach, reach)
                  : (r.starts != State::kNone ? reach : 0));
    // A run of receivers ends at a reserved word; OF and IN go on with it.
    t.goes_on_receivers[Index(r.kw)] = r.kw == Kw::kOf;
    t.before_literal[Index(r.kw)] = r.looked == Looked::kBeforeLiteral;
    t.in_reach[Index(r.kw)] = r.looked == Looked::kInReach;
    if (r.looked == Looked::kBeforeLiteral)
      t.before_literal_second[r.word.size()][r.word[0] - 'A'] |=
          std::uint32_t{1} << (r.word[1] - 'A');
    if (r.inert || r.looked != Looked::kAlways) continue;
    t.second[r.word.size()][r.word[0] - 'A'] |= std::uint32_t{1}
                                                << (r.word[1] - 'A');
  }
  for (const FirstHeader& h : kFirstHeaders)
    t.first_header_letters |= std::uint32_t{1}
                              << (RuleOf(h.word).word[0] - 'A');
  return t;
}
constexpr ModernRules::Table kRuleTable = MakeTable();

// The keywords by length and first letter: most words are told apart
// from every keyword by these two alone.
struct KeywordIndex {
  // For each length and letter, a bit per entry of kKeywords, in two
  // words.
  std::uint64_t bits[ModernRules::kLongestKeyword + 1][26][2] = {};
  constexpr KeywordIndex() {
    for (std::size_t i = 0; i < std::size(kKeywords); ++i) {
      std::string_view w = kKeywords[i].word;
      bits[w.size()][w[0] - 'A'][i / 64] |= std::uint64_t{1} << (i % 64);
    }
  }
};
constexpr KeywordIndex kKeywordIndex;

// Which keywords are reserved words (ModernRules::ReservedWord).
struct ReservedKeywords {
  bool of[ModernRules::kMaxKeywords] = {};
  ReservedKeywords() {
    for (const KeywordRule& r : kKeywords)
      of[static_cast<std::uint8_t>(r.kw)] = IsModernReservedWord(r.word);
  }
};
const ReservedKeywords kReservedKeywords;

// IsModernReservedWord(|word|) for a word that Classify finds |kw|.
inline bool ReservedWord(std::string_view word, Kw kw) {
  return kw != Kw::kNone ? kReservedKeywords.of[static_cast<std::uint8_t>(kw)]
                         : IsModernReservedWord(word);
}

constexpr bool Inert(Kw kw) { return kRuleTable.inert[Index(kw)]; }

// The words after which a file is read again in order (ModernPass::saw_copy).
constexpr bool IsCopyOrReplace(Kw kw) {
  return kw == Kw::kCopy || kw == Kw::kReplace;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The word of letters, digits, hyphens and dollar signs at |p[*at]|; |*at|
// moves past it and the blanks after it.
std::string_view WordAt(const char* p, std::size_t size, std::size_t* at) {
  const std::size_t start = *at;
  std::size_t i = start;
  while (i < size) {
    const char c = p[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
          (c >= '0' && c <= '9') || c == '-' || c == '$'))
      break;
    ++i;
  }
  const std::string_view word(p + start, i - start);
  while (i < size && IsBlank(p[i])) ++i;
  *at = i;
  return word;
}

// |text| is the word |upper|, in any case.
bool IsWord(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

bool IsWordOrLiteral(const Token& t) {
  return t.kind == TokenKind::kWord || t.kind == TokenKind::kLiteral;
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The bytes of a procedure name: letters, digits, hyphens, underscores and
// the bytes of national characters (0x80 and above).
struct NameBytes {
  bool is[256] = {};
  constexpr NameBytes() {
    for (int c = 0; c < 256; ++c)
      is[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
              (c >= '0' && c <= '9') || c == '-' || c == '_' || c >= 0x80;
  }
};
constexpr NameBytes kNameBytes;

// A word that may name a section or paragraph: of the bytes above (with
// the trail byte of a Shift-JIS character, whatever it is), neither first
// nor last a hyphen or an underscore. An all-digit name is a procedure
// name too.
bool IsProcedureName(std::string_view s, TextEncoding encoding) {
  if (s.empty()) return false;
  const auto edge = [](char c) { return c == '-' || c == '_'; };
  if (edge(s.front())) return false;
  std::size_t i = 0;
  for (; i < s.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (!kNameBytes.is[b]) return false;
    if (b >= 0x80 && encoding == TextEncoding::kCp932 && cp932::IsLead(b) &&
        ++i == s.size() - 1)
      return true;  // a trail byte last
  }
  return !edge(s.back());
}

// A literal PROGRAM-ID without its quotes.
std::string_view Unquoted(std::string_view s) {
  std::string_view text;
  return LiteralText(s, &text) ? text : s;
}

}  // namespace

const ModernRules::Table ModernRules::kTable = kRuleTable;

bool ModernRules::ReservedWord(std::string_view word, Kw kw) {
  return trevica::ReservedWord(word, kw);
}

ModernRules::Kw ModernRules::Classify(std::string_view w) {
  if (w.size() < 2 || w.size() > kLongestKeyword) return Kw::kNone;
  unsigned letter = static_cast<unsigned char>(w[0] | 0x20) - 'a';
  if (letter >= 26) return Kw::kNone;
  for (int half = 0; half < 2; ++half) {
    std::uint64_t candidates = kKeywordIndex.bits[w.size()][letter][half];
    while (candidates != 0) {
      const KeywordRule& e = kKeywords[64 * half + __builtin_ctzll(candidates)];
      candidates &= candidates - 1;
      std::size_t i = 1;
      while (i < w.size()) {
        char c = w[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != e.word[i]) break;
        ++i;
      }
      if (i == w.size()) return e.kw;
    }
  }
  return Kw::kNone;
}

bool ModernRules::FirstHeaderAt(const char* p, std::size_t size,
                                std::size_t at) {
  const Kw word = Classify(WordAt(p, size, &at));
  for (const FirstHeader& h : kFirstHeaders) {
    if (h.word != word) continue;
    return h.then == Kw::kNone || Classify(WordAt(p, size, &at)) == h.then;
  }
  return false;
}

void ModernPass::Reset(std::string_view base_name, bool free_format,
                       ColumnRule rule, TextEncoding encoding,
                       const HiddenNames& hidden) {
  tokenizer_.Reset(free_format, rule);
  // A file found below a walked directory is named with its path there.
  if (const std::size_t slash = base_name.rfind('/');
      slash != std::string_view::npos)
    base_name.remove_prefix(slash + 1);
  std::size_t dot = base_name.rfind('.');
  base_name_.assign(dot == std::string_view::npos || dot == 0
                        ? base_name
                        : base_name.substr(0, dot));
  encoding_ = encoding;
  saw_procedure_ = false;
  programs_.Reset(encoding, hidden);
  sink_ = &programs_;
  frames_.clear();
  state_ = State::kNone;
  prev_ = Kw::kNone;
  prev_line_ = 0;
  sentence_start_ = false;
  saw_copy_ = false;
  class_body_ = false;
  exit_step_ = kExitNone;
  exit_lead_ = false;
}

void ModernPass::SetRule(ColumnRule rule, TextEncoding encoding) {
  tokenizer_.set_rule(rule);
  encoding_ = encoding;
  programs_.SetEncoding(encoding);
}

void ModernPass::EnterSentenceInUnit(std::uint64_t line) {
  state_ = State::kNone;
  sentence_start_ = true;
  EndSentence();
  // Told again, which changes nothing, rather than left out.
  unit_has_statement_ = false;
  prev_ = Kw::kNone;
  prev_line_ = line;
}

bool ModernPass::AtSentenceInUnit() const {
  return state_ == State::kNone && sentence_start_ && prev_ == Kw::kNone &&
         InProcedure() && frames_.back().unit >= 0 && !in_declaratives_ &&
         !next_unit_starts_;
}

void ModernPass::ReplayTokens(const PieceTokens& piece, std::size_t begin,
                              std::size_t end, std::uint64_t base) {
  const char* text = piece.text.data();
  Token token;
  for (std::size_t i = begin; i < end; ++i) {
    const PieceToken& t = piece.tokens[i];
    token.kind = t.kind;
    switch (t.kind) {
      case TokenKind::kPeriod:
        token.text = ".";
        break;
      case TokenKind::kOpenParen:
        token.text = "(";
        break;
      case TokenKind::kCloseParen:
        token.text = ")";
        break;
      default:
        token.text = std::string_view(text + t.text, t.size);
        break;
    }
    token.line = base + t.line;
    token.area_a = t.area_a;
    const Kw kw = static_cast<Kw>(t.keyword);
    if (state_ == State::kNone && Inert(kw) && !sentence_start_ &&
        (t.kind == TokenKind::kWord || t.kind == TokenKind::kLiteral) &&
        InProcedure() && frames_.back().unit >= 0) {
      // A plain word amid a statement: nothing to do but remember it.
      exit_step_ = kExitNone;
      prev_ = kw;
      prev_line_ = token.line;
      continue;
    }
    OnKeyword(token, kw);
  }
}

bool ModernPass::Replay(const PieceTokens& piece, const PieceEvents* events) {
  sink_ = &programs_;
  const std::uint64_t base = tokenizer_.line() - 1;
  std::size_t next = 0;  // the first token not yet read
  bool taken = false;
  if (events != nullptr && !events->empty()) {
    ReplayTokens(piece, 0, events->first, base);
    next = events->first;
    if (AtSentenceInUnit()) {
      for (std::size_t i = events->first; i < events->last && !saw_copy_; ++i)
        saw_copy_ = IsCopyOrReplace(static_cast<Kw>(piece.tokens[i].keyword));
      // Which of the events' two beginnings this reading is in, if any.
      const int start = exit_step_ == kExitHeader   ? 0
                        : exit_step_ == kExitPeriod ? 1
                                                    : -1;
      Frame& f = frames_.back();
      programs_.TakeEvents(*events, base, f.program, &f.unit, &f.section,
                           start >= 0 && events->exit_lead[start]);
      // The state after the last sentence the events cover.
      EnterSentenceInUnit(base + events->last_line);
      exit_step_ = start >= 0 ? events->exit_end[start]
                              : static_cast<std::uint8_t>(kExitNone);
      if (start < 0)
        for (const PieceEvents::Event& e : events->events)
          if (e.kind == PieceEvents::Kind::kSection ||
              e.kind == PieceEvents::Kind::kParagraph)
            exit_step_ = events->exit_end[0];  // past a header, the same
      next = events->last;
      taken = true;
    }
  }
  ReplayTokens(piece, next, piece.tokens.size(), base);
  tokenizer_.SkipPiece(piece.end);
  return taken;
}

void ModernPass::Record(const PieceTokens& piece, PieceEvents* out) {
  out->Clear();
  const std::size_t end = piece.tokens.size();
  std::size_t first = 0;
  while (first < end && piece.tokens[first].kind != TokenKind::kPeriod) ++first;
  if (first == end) return;
  ++first;
  // Amid the statements of some unit of some program, just after a
  // period.
  frames_.assign(1, Frame());
  frames_.back().program = 0;
  frames_.back().in_procedure = true;
  frames_.back().unit = 0;
  class_body_ = false;
  in_declaratives_ = false;
  next_unit_starts_ = false;
  EnterSentenceInUnit(0);
  PieceEventRecorder recorder(out);
  sink_ = &recorder;
  std::size_t kept = 0, kept_values = 0;
  // The unit amid which the piece starts is, after a period, just past its
  // header or past EXIT and its period (or neither): both are followed
  // up to the first header, and the reading in order takes the one it is
  // in.
  exit_step_ = kExitHeader;
  exit_alt_ = kExitPeriod;
  exit_lead_ = true;
  exit_lead_result_[0] = exit_lead_result_[1] = false;
  std::uint8_t exit_kept[2] = {kExitNone, kExitNone};
  for (std::size_t i = first; i < end && !recorder.bounded(); ++i) {
    ReplayTokens(piece, i, i + 1, 0);
    if (!recorder.bounded() && piece.tokens[i].kind == TokenKind::kPeriod &&
        AtSentenceInUnit()) {
      out->last = i + 1;
      out->last_line = piece.tokens[i].line;
      kept = out->events.size();
      exit_kept[0] = exit_step_;
      exit_kept[1] = exit_lead_ ? exit_alt_ : exit_step_;
      kept_values = out->values.size();
    }
  }
  sink_ = &programs_;
  exit_lead_ = false;
  if (out->last == 0) {
    out->Clear();
    return;
  }
  out->first = first;
  out->events.resize(kept);
  out->exit_lead[0] = exit_lead_result_[0];
  out->exit_lead[1] = exit_lead_result_[1];
  out->exit_end[0] = exit_kept[0];
  out->exit_end[1] = exit_kept[1];
  out->values.resize(kept_values);
  out->MergeStatements();
}

std::uint8_t ModernPass::ExitStepPast(const Token& token, Kw kw,
                                      std::uint8_t before) const {
  switch (before) {
    case kExitHeader:
      return kw == Kw::kExit ? kExitWord : kExitNone;
    case kExitWord:
      return token.kind == TokenKind::kPeriod ? kExitPeriod : kExitNone;
    case kExitPeriod:
      // A header's word: the header is known with the token after it.
      // END may begin END PROGRAM or END DECLARATIVES.
      return state_ == State::kHeader || kw == Kw::kEnd ? kExitNext : kExitNone;
    default:
      return kExitNone;
  }
}

void ModernPass::ExitStepAfter(const Token& token, Kw kw, std::uint8_t before) {
  exit_step_ = ExitStepPast(token, kw, before);
  if (exit_lead_) exit_alt_ = ExitStepPast(token, kw, exit_alt_);
}

void ModernPass::OnKeyword(const Token& token, Kw kw) {
  const std::uint8_t exit_before = exit_step_;
  const State state_before = state_;
  exit_unit_added_ = false;
  Recognise(token, kw);
  if (exit_unit_added_) return;
  // A section header's number and period are the header's.
  if (exit_before == kExitHeader && state_before == State::kSectionTail &&
      (token.kind == TokenKind::kPeriod || AllDigits(token.text)))
    return;
  ExitStepAfter(token, kw, exit_before);
}

void ModernPass::ConcludeExit() {
  auto ends_exit = [](std::uint8_t step) {
    return step == kExitPeriod || step == kExitNext;
  };
  if (exit_lead_) {
    // A piece read on its own: the unit it starts amid is the reading in
    // order's, whose step is not known here.
    exit_lead_result_[0] = ends_exit(exit_step_);
    exit_lead_result_[1] = ends_exit(exit_alt_);
    exit_lead_ = false;
  } else if (ends_exit(exit_step_) && !frames_.empty() &&
             frames_.back().unit >= 0) {
    sink_->MarkExitOnly(frames_.back().program, frames_.back().unit);
  }
  exit_step_ = kExitNone;
}

void ModernPass::Recognise(const Token& token, Kw kw) {
  if (IsCopyOrReplace(kw)) saw_copy_ = true;
  bool taken = false;
  switch (state_) {
    case State::kNone:
    case State::kCount:  // the number of states, none of them
      break;
    case State::kProgramName:
      if (token.kind == TokenKind::kPeriod) {
        taken = true;
        break;
      }
      state_ = State::kNone;
      if (IsWordOrLiteral(token)) {
        StartProgram(token.kind == TokenKind::kLiteral ? Unquoted(token.text)
                                                       : token.text,
                     prev_line_);
        taken = true;
      }
      break;
    case State::kSkipName:
      state_ = State::kNone;
      taken = IsWordOrLiteral(token);
      break;
    case State::kProcedureHeader:
      // USING, RETURNING and the rest, up to the period.
      if (prev_ == Kw::kDivision && token.kind == TokenKind::kWord &&
          IsWord(token.text, "USING"))
        procedure_using_ = true;
      if (token.kind == TokenKind::kPeriod) {
        state_ = State::kNone;
        EnterProcedure();
      }
      taken = true;
      break;
    case State::kExec:
    case State::kExecWhenever:
      taken = ExecStep(token, kw);
      break;
    case State::kGoTargets:
    case State::kGoOf:
      taken = GoStep(token, kw);
      break;
    case State::kAlterNames:
      taken = AlterStep(token, kw);
      break;
    case State::kStopRun:
      state_ = State::kNone;
      if (token.kind == TokenKind::kWord && IsWord(token.text, "RUN")) {
        Transfer(FlowFact::kTransfer);
        taken = true;
      }
      break;
    case State::kEntryName:
      state_ = State::kNone;
      if (token.kind == TokenKind::kLiteral ||
          (token.kind == TokenKind::kWord && !ReservedWord(token.text, kw))) {
        Flow(FlowFact::kEntry);
        taken = true;
      }
      break;
    case State::kPerformFirst:
    case State::kAfterTarget:
    case State::kTargetOf:
    case State::kThruName:
    case State::kAfterThru:
    case State::kThruOf:
    case State::kSortName:
    case State::kSubscript:
    case State::kAfterSubscript:
      taken = TargetStep(token, kw);
      break;
    case State::kCallTarget:
      state_ = State::kNone;
      if (token.kind == TokenKind::kLiteral ||
          (token.kind == TokenKind::kWord && !ReservedWord(token.text, kw))) {
        WrittenTarget call;
        call.verb = LinkVerb::kCall;
        call.to = token.text;
        call.line = token.line;
        AddLink(call);
        taken = true;
      }
      break;
    case State::kSortProcedure:
      state_ = State::kNone;
      if (kw == Kw::kProcedure) {
        state_ = State::kSortName;
        taken = true;
      }
      break;
    case State::kHeader:
      taken = HeaderStep(token, kw);
      break;
    case State::kDataName:
    case State::kDataEntry:
    case State::kDataValue:
    case State::kMoveFirst:
    case State::kMoveTo:
    case State::kMoveReceivers:
    case State::kMoveSubscript:
    case State::kMoveQualifier:
      taken = DataNameStep(token, kw);
      break;
    case State::kClassHeader:
      // FACTORY. or OBJECT.: what follows is a class's, up to its methods.
      state_ = State::kNone;
      if (token.kind == TokenKind::kPeriod) {
        sink_->Boundary();
        class_body_ = true;
        if (!frames_.empty()) frames_.back().in_procedure = false;
      }
      break;
    case State::kSectionTail:
      if (token.kind == TokenKind::kPeriod) {
        state_ = State::kNone;
        sentence_start_ = true;
        taken = true;
      } else if (!after_section_number_ && AllDigits(token.text) &&
                 token.kind == TokenKind::kWord) {
        after_section_number_ = true;
        taken = true;
      } else {
        // S SECTION USING a b [RETURNING c]: a section invoked as a
        // function, whose list is read as a statement of it.
        if (token.kind == TokenKind::kWord &&
            (IsWord(token.text, "USING") || IsWord(token.text, "RETURNING")))
          Flow(FlowFact::kInvoked);
        state_ = State::kNone;
        sentence_start_ = true;
      }
      break;
  }
  if (!taken) Normal(token, kw);
  prev_ = token.kind == TokenKind::kPeriod ? Kw::kNone : kw;
  prev_line_ = token.line;
}

void ModernPass::Normal(const Token& token, Kw kw) {
  if (token.kind == TokenKind::kPeriod) {
    sentence_start_ = true;
    EndSentence();
    return;
  }
  bool at_start = sentence_start_;
  sentence_start_ = false;
  switch (kw) {
    case Kw::kProgramId:
    case Kw::kFunctionId:
      sink_->Boundary();
      state_ = State::kProgramName;
      class_body_ = false;
      linkage_ = procedure_using_ = false;
      tokenizer_.HeaderSeen();
      return;
    case Kw::kClassId:
    case Kw::kMethodId:
    case Kw::kMethod:
    case Kw::kFactory:
    case Kw::kObject:
      if (ClassHeader(kw, at_start)) return;
      break;
    case Kw::kEnd:
    case Kw::kData:
      // [NOT] [AT] END, and RECEIVE's NO DATA and WITH DATA, in a
      // procedure division; else (and for END PROGRAM and the like, after
      // which the scopes are let go) read with the word after it.
      if (InProcedure()) {
        const auto phrase = kw == Kw::kEnd ? ConditionalScopes::Scope::kAtEnd
                                           : ConditionalScopes::Scope::kData;
        if (not_before_)
          scopes_.OpenNot(phrase);
        else
          scopes_.Open(phrase);
        not_before_ = false;
      }
      return;
    case Kw::kIdentification:
    case Kw::kId:
    case Kw::kProcedure:
    case Kw::kEnvironment:
      return;  // read with the word after it
    case Kw::kLinkage:
      if (!InProcedure()) linkage_ = true;
      break;
    case Kw::kCopy:
      // A COPY statement read as words: its copybook's text is missing.
      MissedCopybook();
      break;
    case Kw::kDivision:
      if (prev_ == Kw::kProcedure) {
        sink_->Boundary();
        state_ = State::kProcedureHeader;
        procedure_line_ = prev_line_;
      } else if (EndsFirstHeader(prev_, kw) || prev_ == Kw::kData ||
                 prev_ == Kw::kEnvironment) {
        // The procedure division before ends; after IDENTIFICATION the
        // next program begins, its own PROGRAM-ID following.
        sink_->Boundary();
        if (EndsFirstHeader(prev_, kw)) tokenizer_.HeaderSeen();
        if (!frames_.empty()) {
          frames_.back().in_procedure = false;
          frames_.back().in_data = prev_ == Kw::kData;
        }
      }
      return;
    case Kw::kProgram:
    case Kw::kFunction:
      if (prev_ == Kw::kEnd) {
        sink_->Boundary();
        EndProgram();
        state_ = State::kSkipName;
        return;
      }
      break;
    case Kw::kDeclaratives:
      if (prev_ == Kw::kEnd && !frames_.empty()) {
        ConcludeExit();
        sink_->Boundary();
        frames_.back().section = -1;
        in_declaratives_ = false;
        next_unit_starts_ = true;
      } else if (InProcedure()) {
        sink_->Boundary();
        in_declaratives_ = true;
        next_unit_starts_ = false;
      }
      return;
    default:
      break;
  }
  if (!InProcedure()) {
    if (at_start && token.kind == TokenKind::kWord && InData() &&
        IsValueLevel(token.text)) {
      state_ = State::kDataName;
      return;
    }
    if (kw == Kw::kExec) {
      state_ = State::kExec;
      exec_words_ = 0;
      cics_ = false;
      cics_step_ = 0;
      sql_ = whenever_ = cics_transfer_ = cics_resp_ = false;
    }
    return;
  }
  if (at_start && token.kind == TokenKind::kWord &&
      !ReservedWord(token.text, kw)) {
    header_.text.assign(token.text);
    header_.line = token.line;
    header_area_a_ = token.area_a;
    state_ = State::kHeader;
    return;
  }
  Statement();
  FlowWord(token, kw, at_start);
  switch (kw) {
    case Kw::kPerform:
      // After EXIT too: EXIT PERFORM is followed by CYCLE, END-PERFORM, a
      // period or a statement, none of them a procedure name, while in
      // PERFORM UNTIL EXIT PERFORM A the EXIT is a condition.
      state_ = State::kPerformFirst;
      exit_perform_ = prev_ == Kw::kExit;
      break;
    case Kw::kCall:
      state_ = State::kCallTarget;
      break;
    case Kw::kExec:
      state_ = State::kExec;
      exec_words_ = 0;
      cics_ = false;
      cics_step_ = 0;
      sql_ = whenever_ = cics_transfer_ = cics_resp_ = false;
      break;
    case Kw::kInput:
    case Kw::kOutput:
      state_ = State::kSortProcedure;
      break;
    case Kw::kMove:
      state_ = State::kMoveFirst;
      break;
    default:
      break;
  }
}

bool ModernPass::ClassHeader(Kw kw, bool at_start) {
  switch (kw) {
    case Kw::kMethodId:
      // A method is a program of its own, ended by END METHOD.
      sink_->Boundary();
      state_ = State::kProgramName;
      class_body_ = false;
      tokenizer_.HeaderSeen();
      return true;
    case Kw::kMethod:
      if (prev_ != Kw::kEnd) return false;
      sink_->Boundary();
      EndProgram();
      state_ = State::kSkipName;
      return true;
    case Kw::kClassId:
      sink_->Boundary();
      state_ = State::kSkipName;
      if (!frames_.empty()) frames_.back().in_procedure = false;
      return true;
    case Kw::kFactory:
    case Kw::kObject:
      if (at_start) {
        state_ = State::kClassHeader;  // FACTORY. or OBJECT.
        return true;
      }
      if (prev_ == Kw::kEnd) {
        sink_->Boundary();
        if (!frames_.empty()) frames_.back().in_procedure = false;
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool ModernPass::TargetStep(const Token& token, Kw kw) {
  bool word = token.kind == TokenKind::kWord;
  switch (state_) {
    case State::kPerformFirst:
      // PERFORM UNTIL/VARYING/WITH/TEST/FOREVER or PERFORM followed by a
      // statement is an in-line PERFORM.
      if (word && !ReservedWord(token.text, kw) &&
          IsProcedureName(token.text, encoding_)) {
        StartTarget(LinkVerb::kPerform, token);
        state_ = State::kAfterTarget;
        return true;
      }
      state_ = State::kNone;
      if (!exit_perform_ && token.kind != TokenKind::kPeriod &&
          kw != Kw::kEndPerform)
        scopes_.Open(ConditionalScopes::Scope::kInlinePerform);
      return false;
    case State::kSortName:
      if (kw == Kw::kIs) return true;
      if (word && !ReservedWord(token.text, kw) &&
          IsProcedureName(token.text, encoding_)) {
        StartTarget(LinkVerb::kSort, token);
        state_ = State::kAfterTarget;
        return true;
      }
      state_ = State::kNone;
      return false;
    case State::kAfterTarget:
      if (kw == Kw::kTimes && verb_ == LinkVerb::kPerform &&
          thru_.text.empty()) {
        // PERFORM n TIMES: the count, not a target; the statements follow.
        state_ = State::kNone;
        scopes_.Open(ConditionalScopes::Scope::kInlinePerform);
        return true;
      }
      if (kw == Kw::kOf && to_of_.text.empty() && thru_.text.empty()) {
        state_ = State::kTargetOf;
        return true;
      }
      if (kw == Kw::kThru && thru_.text.empty()) {
        state_ = State::kThruName;
        return true;
      }
      if (token.kind == TokenKind::kOpenParen && verb_ == LinkVerb::kPerform &&
          to_of_.text.empty() && thru_.text.empty()) {
        // PERFORM N(I) TIMES: a subscripted count, if TIMES follows.
        state_ = State::kSubscript;
        subscript_depth_ = 1;
        return true;
      }
      break;
    case State::kSubscript:
      if (token.kind == TokenKind::kPeriod) break;
      if (token.kind == TokenKind::kOpenParen) ++subscript_depth_;
      if (token.kind == TokenKind::kCloseParen && --subscript_depth_ == 0)
        state_ = State::kAfterSubscript;
      return true;
    case State::kAfterSubscript:
      if (kw == Kw::kTimes) {
        state_ = State::kNone;
        scopes_.Open(ConditionalScopes::Scope::kInlinePerform);
        return true;
      }
      break;
    case State::kTargetOf:
      // (Not a keyword after which a worker keeps no plain token, as
      // kAfterTarget looks at the one after the name.)
      if (word && IsProcedureName(token.text, encoding_) &&
          ModernRules::LookAhead(kw) != 0) {
        to_of_.text.assign(token.text);
        state_ = State::kAfterTarget;
        return true;
      }
      break;
    case State::kThruName:
      if (word && !ReservedWord(token.text, kw) &&
          IsProcedureName(token.text, encoding_)) {
        thru_.text.assign(token.text);
        thru_.line = token.line;
        state_ = State::kAfterThru;
        return true;
      }
      break;
    case State::kAfterThru:
      if (kw == Kw::kOf && thru_of_.text.empty()) {
        state_ = State::kThruOf;
        return true;
      }
      break;
    case State::kThruOf:
      if (word && IsProcedureName(token.text, encoding_)) {
        thru_of_.text.assign(token.text);
        CommitTarget();
        state_ = State::kNone;
        return true;
      }
      break;
    default:
      break;
  }
  CommitTarget();
  state_ = State::kNone;
  return false;
}

bool ModernPass::ExecStep(const Token& token, Kw kw) {
  if (kw == Kw::kEndExec) {
    EndExec();
    state_ = State::kNone;
    return true;
  }
  ++exec_words_;
  if (exec_words_ == 1) {
    cics_ = kw == Kw::kCics;
    sql_ = token.kind == TokenKind::kWord && IsWord(token.text, "SQL");
    return true;
  }
  if (!InProcedure()) return true;
  if (sql_) return SqlStep(token, kw);
  if (!cics_) return true;
  if (kw == Kw::kResp) cics_resp_ = true;
  const bool word = token.kind == TokenKind::kWord;
  auto handler = [&] {
    if (!word || !IsProcedureName(token.text, encoding_)) return;
    WrittenTarget link;
    link.verb = LinkVerb::kCicsHandle;
    link.to = token.text;
    link.line = token.line;
    AddLink(link);
  };
  switch (cics_step_) {
    case 0:
      if (exec_words_ == 2 && (kw == Kw::kLink || kw == Kw::kXctl)) {
        cics_verb_ =
            kw == Kw::kLink ? LinkVerb::kCicsLink : LinkVerb::kCicsXctl;
        cics_step_ = 1;
        cics_transfer_ = kw == Kw::kXctl;
      } else if (exec_words_ == 2 && kw == Kw::kHandle) {
        cics_step_ = 5;
      } else {
        cics_transfer_ =
            exec_words_ == 2 && word && IsWord(token.text, "RETURN");
        cics_step_ = 4;
      }
      break;
    case 5:  // HANDLE CONDITION, AID or ABEND
      cics_step_ =
          word && (IsWord(token.text, "CONDITION") || IsWord(token.text, "AID"))
              ? 6
          : word && IsWord(token.text, "ABEND") ? 7
                                                : 4;
      break;
    case 6:  // a condition or key, and its label in parentheses
      if (token.kind == TokenKind::kOpenParen) cics_step_ = 8;
      break;
    case 8:
      handler();
      cics_step_ = 6;
      break;
    case 7:  // ABEND LABEL(label), not PROGRAM(name)
      if (token.kind == TokenKind::kOpenParen)
        cics_step_ = prev_ == Kw::kProgram ? 4 : 9;
      break;
    case 9:
      handler();
      cics_step_ = 4;
      break;
    case 1:
      if (kw == Kw::kProgram) {
        cics_step_ = 2;
        cics_line_ = token.line;
      }
      break;
    case 2:
      cics_step_ = token.kind == TokenKind::kOpenParen ? 3 : 1;
      break;
    case 3:
      if (IsWordOrLiteral(token)) {
        WrittenTarget link;
        link.verb = cics_verb_;
        link.to = token.text;
        link.line = cics_line_;
        AddLink(link);
      }
      cics_step_ = 4;
      break;
    default:
      break;
  }
  return true;
}

// The words that end a data description entry left without its period:
// those Normal reads outside the procedure division.
constexpr bool EndsDataEntry(Kw kw) {
  switch (kw) {
    case Kw::kProgramId:
    case Kw::kFunctionId:
    case Kw::kDivision:
    case Kw::kEnd:
    case Kw::kExec:
    case Kw::kIdentification:
    case Kw::kId:
    case Kw::kProcedure:
    case Kw::kData:
    case Kw::kEnvironment:
    case Kw::kClassId:
    case Kw::kMethodId:
    case Kw::kMethod:
    case Kw::kFactory:
    case Kw::kObject:
      return true;
    default:
      return false;
  }
}

bool ModernPass::DataNameStep(const Token& token, Kw kw) {
  const bool word = token.kind == TokenKind::kWord;
  switch (state_) {
    case State::kDataName:
      // A level number read: the entry's name, or FILLER or a clause.
      state_ = State::kDataEntry;
      data_name_.text.clear();
      if (word && !ReservedWord(token.text, kw)) {
        data_name_.text.assign(token.text);
        return true;
      }
      [[fallthrough]];
    case State::kDataEntry:
      if (token.kind == TokenKind::kPeriod || EndsDataEntry(kw)) break;
      if (kw == Kw::kValue && !data_name_.text.empty())
        state_ = State::kDataValue;
      return true;
    case State::kDataValue:
      if (kw == Kw::kIs) return true;
      state_ = State::kNone;
      if (token.kind != TokenKind::kLiteral) return false;
      if (!frames_.empty())
        sink_->AddNameValue(frames_.back().program, data_name_.text, token.text,
                            ValueVia::kValue);
      return true;
    case State::kMoveFirst:
      if (token.kind != TokenKind::kLiteral) break;
      move_literal_.text.assign(token.text);
      state_ = State::kMoveTo;
      return true;
    case State::kMoveTo:
      if (kw != Kw::kTo) break;
      state_ = State::kMoveReceivers;
      return true;
    case State::kMoveReceivers:
      if (token.kind == TokenKind::kOpenParen) {
        state_ = State::kMoveSubscript;
        subscript_depth_ = 1;
        return true;
      }
      if (kw == Kw::kOf) {
        state_ = State::kMoveQualifier;
        return true;
      }
      if (!word || ReservedWord(token.text, kw)) break;
      if (InProcedure())
        sink_->AddNameValue(frames_.back().program, token.text,
                            move_literal_.text, ValueVia::kMove);
      return true;
    case State::kMoveSubscript:
      // A reserved word ends the receivers here too (as FUNCTION or
      // LENGTH OF in a reference modification would): the run a worker
      // keeps ends at the first.
      if (token.kind == TokenKind::kPeriod ||
          (word && kw != Kw::kOf && ReservedWord(token.text, kw)))
        break;
      if (token.kind == TokenKind::kOpenParen) ++subscript_depth_;
      if (token.kind == TokenKind::kCloseParen && --subscript_depth_ == 0)
        state_ = State::kMoveReceivers;
      return true;
    case State::kMoveQualifier:
      if (!word) break;
      state_ = State::kMoveReceivers;
      return true;
    default:
      break;
  }
  state_ = State::kNone;
  return false;
}

bool ModernPass::SqlStep(const Token& token, Kw kw) {
  if (exec_words_ == 2) {
    whenever_ = kw == Kw::kWhenever;
    if (whenever_) {
      state_ = State::kExecWhenever;
      whenever_cond_ = -1;
      whenever_step_ = 0;
      whenever_label_.text.clear();
    }
    return true;
  }
  if (!whenever_) return true;
  const bool word = token.kind == TokenKind::kWord;
  switch (whenever_step_) {
    case 0:  // the condition
      whenever_step_ = 2;
      if (kw == Kw::kNot)
        whenever_step_ = 1;
      else if (word && IsWord(token.text, "SQLERROR"))
        whenever_cond_ = 0;
      else if (word && IsWord(token.text, "SQLWARNING"))
        whenever_cond_ = 1;
      else
        whenever_step_ = 5;
      break;
    case 1:  // NOT FOUND
      whenever_step_ = 5;
      if (word && IsWord(token.text, "FOUND")) {
        whenever_cond_ = 2;
        whenever_step_ = 2;
      }
      break;
    case 2:  // GO TO, GOTO, or another action
      whenever_step_ = kw == Kw::kGo                        ? 3
                       : word && IsWord(token.text, "GOTO") ? 4
                                                            : 5;
      break;
    case 3:
      if (word && IsWord(token.text, "TO")) {
        whenever_step_ = 4;
        break;
      }
      [[fallthrough]];
    case 4: {
      // The label, also written as a host variable (:label).
      std::string_view label = token.text;
      if (word && !label.empty() && label.front() == ':')
        label.remove_prefix(1);
      if (word && IsProcedureName(label, encoding_)) {
        whenever_label_.text.assign(label);
        whenever_label_.line = token.line;
      }
      whenever_step_ = 5;
      break;
    }
    default:
      break;
  }
  return true;
}

void ModernPass::EndExec() {
  if (!InProcedure()) return;
  if (cics_ && cics_transfer_ && !cics_resp_) Transfer(FlowFact::kTransfer);
  if (!sql_) return;
  if (!whenever_) {
    Flow(FlowFact::kSql);
    return;
  }
  if (whenever_cond_ < 0) return;
  const auto fact = static_cast<FlowFact>(
      static_cast<int>(FlowFact::kSqlError) + whenever_cond_);
  if (whenever_label_.text.empty()) {
    Flow(fact);
    return;
  }
  WrittenTarget link;
  link.verb = LinkVerb::kGoto;
  link.to = whenever_label_.text;
  link.line = whenever_label_.line;
  AddLink(link);
  Flow(fact, whenever_label_.text);
}

bool ModernPass::GoStep(const Token& token, Kw kw) {
  const bool word = token.kind == TokenKind::kWord;
  // A keyword is no name here: the plain tokens a worker keeps of the
  // names are counted from the last token that is not plain.
  const bool name = word && Inert(kw) && !ReservedWord(token.text, kw) &&
                    IsProcedureName(token.text, encoding_);
  if (state_ == State::kGoOf) {
    state_ = State::kGoTargets;
    if (word && IsProcedureName(token.text, encoding_)) {
      to_of_.text.assign(token.text);
      CommitGoTarget();
      go_qualified_ = true;
      return true;
    }
  } else if (word && !go_to_read_ && go_targets_ == 0 &&
             IsWord(token.text, "TO")) {
    go_to_read_ = true;
    return true;
  } else if (kw == Kw::kOf && !to_.text.empty()) {
    state_ = State::kGoOf;
    return true;
  } else if (name) {
    // The names after a qualified one stand past the plain tokens a
    // worker keeps after OF: they are not read (see DEPENDING below).
    if (!go_qualified_) {
      CommitGoTarget();
      to_.text.assign(token.text);
      to_.line = token.line;
    }
    ++go_targets_;
    return true;
  }
  if (kw == Kw::kDepending) {
    // GO TO a b c DEPENDING ON x: control goes on when x names none.
    CommitGoTarget();
    if (go_qualified_) Flow(FlowFact::kApproximate);
    state_ = State::kNone;
    return true;
  }
  EndGo();
  return false;
}

void ModernPass::CommitGoTarget() {
  if (to_.text.empty()) return;
  WrittenTarget target;
  target.verb = LinkVerb::kGoto;
  target.to = to_.text;
  target.to_of = to_of_.text;
  target.line = to_.line;
  AddLink(target);
  to_.text.clear();
  to_of_.text.clear();
}

void ModernPass::EndGo() {
  // GO TO a, or an alterable GO TO. without a target of its own.
  CommitGoTarget();
  state_ = State::kNone;
  if (go_counts_) Flow(FlowFact::kTransfer);
}

bool ModernPass::AlterStep(const Token& token, Kw kw) {
  if (kw == Kw::kOf) {
    // A qualified name: what follows may stand past the plain tokens a
    // worker keeps after OF, so it is not read.
    Flow(FlowFact::kApproximate);
    state_ = State::kNone;
    return true;
  }
  const bool word = token.kind == TokenKind::kWord;
  // A keyword is no name here: the plain tokens a worker keeps of the
  // names are counted from the last token that is not plain.
  const bool name = word && Inert(kw) && !ReservedWord(token.text, kw) &&
                    IsProcedureName(token.text, encoding_);
  switch (alter_step_) {
    case 0:
      if (name) {
        alter_from_.text.assign(token.text);
        alter_from_.line = token.line;
        alter_step_ = 1;
        return true;
      }
      break;
    case 1:
      if (word && IsWord(token.text, "TO")) {
        alter_step_ = 2;
        return true;
      }
      break;
    case 2:
      if (word && IsWord(token.text, "PROCEED")) {
        alter_step_ = 3;
        return true;
      }
      [[fallthrough]];
    case 4:
      if (name) {
        // From the altered paragraph, which the THRU holds until the
        // program's names are known.
        WrittenTarget target;
        target.verb = LinkVerb::kAlter;
        target.to = token.text;
        target.thru = alter_from_.text;
        target.line = token.line;
        AddLink(target);
        alter_step_ = 0;
        return true;
      }
      break;
    case 3:
      if (word && IsWord(token.text, "TO")) {
        alter_step_ = 4;
        return true;
      }
      break;
    default:
      break;
  }
  state_ = State::kNone;
  return false;
}

void ModernPass::FlowWord(const Token& token, Kw kw, bool at_start) {
  // A keyword that a worker keeps only before a literal or within a
  // reach (MOVE, TO) is read here as the plain word it may be left out as.
  const bool plain =
      Inert(kw) || ModernRules::BeforeLiteral(kw) || ModernRules::InReach(kw);
  if (token.kind == TokenKind::kWord && (at_start || !plain) &&
      kw != Kw::kExit && !IsWord(token.text, "CONTINUE"))
    MarkStatement();
  if (plain) return;
  using Scope = ConditionalScopes::Scope;
  using End = ConditionalScopes::End;
  const bool after_not = not_before_;
  not_before_ = kw == Kw::kNot;
  auto phrase = [&](Scope s) {
    if (after_not)
      scopes_.OpenNot(s);
    else
      scopes_.Open(s);
  };
  switch (kw) {
    case Kw::kIf:
      scopes_.Open(Scope::kIf);
      break;
    case Kw::kElse:
      scopes_.Else();
      break;
    case Kw::kEvaluate:
      scopes_.Open(Scope::kEvaluate);
      break;
    case Kw::kSearch:
      scopes_.Open(Scope::kSearch);
      break;
    case Kw::kWhen:
      scopes_.When();
      break;
    case Kw::kNext:
      next_sentence_ = true;
      break;
    case Kw::kGo:
      state_ = State::kGoTargets;
      go_targets_ = 0;
      go_to_read_ = go_qualified_ = false;
      go_counts_ = scopes_.AtTopLevel() && !next_sentence_;
      to_.text.clear();
      to_of_.text.clear();
      break;
    case Kw::kGoback:
      Transfer(FlowFact::kTransfer);
      break;
    case Kw::kStop:
      state_ = State::kStopRun;
      break;
    case Kw::kAlter:
      state_ = State::kAlterNames;
      alter_step_ = 0;
      break;
    case Kw::kEntry:
      state_ = State::kEntryName;
      break;
    case Kw::kProgram:
      if (prev_ == Kw::kExit) Transfer(FlowFact::kExitProgram);
      break;
    case Kw::kMethod:
    case Kw::kFunction:
      if (prev_ == Kw::kExit) Transfer(FlowFact::kTransfer);
      break;
    case Kw::kSection:
      if (prev_ == Kw::kExit) Transfer(FlowFact::kExitSection);
      break;
    case Kw::kEndOfPage:
      phrase(Scope::kEndOfPage);
      break;
    case Kw::kInvalid:
      phrase(Scope::kInvalidKey);
      break;
    case Kw::kError:
      phrase(Scope::kSizeError);
      break;
    case Kw::kOverflow:
      phrase(Scope::kOverflow);
      break;
    case Kw::kException:
      phrase(Scope::kException);
      break;
    case Kw::kEscape:
      phrase(Scope::kEscape);
      break;
    case Kw::kEndIf:
      scopes_.Close(End::kIf);
      break;
    case Kw::kEndEvaluate:
      scopes_.Close(End::kEvaluate);
      break;
    case Kw::kEndSearch:
      scopes_.Close(End::kSearch);
      break;
    case Kw::kEndPerform:
      scopes_.Close(End::kPerform);
      break;
    case Kw::kEndRead:
      scopes_.Close(End::kRead);
      break;
    case Kw::kEndWrite:
      scopes_.Close(End::kWrite);
      break;
    case Kw::kEndReturn:
      scopes_.Close(End::kReturn);
      break;
    case Kw::kEndKeyed:
      scopes_.Close(End::kKeyed);
      break;
    case Kw::kEndArithmetic:
      scopes_.Close(End::kArithmetic);
      break;
    case Kw::kEndString:
      scopes_.Close(End::kString);
      break;
    case Kw::kEndCall:
      scopes_.Close(End::kCall);
      break;
    case Kw::kEndAccept:
      scopes_.Close(End::kAccept);
      break;
    case Kw::kEndDisplay:
      scopes_.Close(End::kDisplay);
      break;
    case Kw::kEndReceive:
      scopes_.Close(End::kReceive);
      break;
    default:
      break;
  }
}

void ModernPass::Flow(FlowFact fact, std::string_view name) {
  if (!InProcedure()) return;
  const Frame& f = frames_.back();
  if (fact >= FlowFact::kApproximate) {
    sink_->AddFlow(f.program, -1, fact, name);
    return;
  }
  if (f.unit >= 0) sink_->AddFlow(f.program, f.unit, fact, name);
}

void ModernPass::Transfer(FlowFact fact) {
  if (scopes_.AtTopLevel() && !next_sentence_) Flow(fact);
}

void ModernPass::MarkStatement() {
  if (unit_has_statement_) return;
  unit_has_statement_ = true;
  Flow(FlowFact::kStatement);
}

void ModernPass::EndSentence() {
  scopes_.Clear();
  next_sentence_ = false;
  not_before_ = false;
}

void ModernPass::MissedCopybook() { Flow(FlowFact::kApproximate); }

bool ModernPass::HeaderStep(const Token& token, Kw kw) {
  state_ = State::kNone;
  if (token.kind == TokenKind::kPeriod && header_area_a_) {
    AddUnit(UnitKind::kParagraph, header_.text, header_.line);
    sentence_start_ = true;
    return true;
  }
  if (kw == Kw::kSection) {
    AddUnit(UnitKind::kSection, header_.text, header_.line);
    state_ = State::kSectionTail;
    after_section_number_ = false;
    return true;
  }
  // The word was no header but the start of a statement.
  Statement();
  MarkStatement();
  return false;
}

void ModernPass::StartTarget(LinkVerb verb, const Token& token) {
  verb_ = verb;
  to_.text.assign(token.text);
  to_.line = token.line;
  to_of_.text.clear();
  thru_.text.clear();
  thru_of_.text.clear();
}

void ModernPass::CommitTarget() {
  WrittenTarget target;
  target.verb = verb_;
  target.to = to_.text;
  target.to_of = to_of_.text;
  target.thru = thru_.text;
  target.thru_of = thru_of_.text;
  target.line = to_.line;
  AddLink(target);
}

void ModernPass::AddLink(const WrittenTarget& target) {
  if (!InProcedure() || frames_.back().unit < 0) return;
  const Frame& f = frames_.back();
  sink_->AddLink(f.program, f.unit, target);
}

void ModernPass::AddUnit(UnitKind kind, std::string_view name,
                         std::uint64_t line) {
  ConcludeExit();
  Frame& f = frames_.back();
  f.unit = sink_->AddUnit(f.program, f.section, kind, name, line);
  if (kind == UnitKind::kSection) f.section = f.unit;
  exit_step_ = kExitHeader;
  exit_unit_added_ = true;
  UnitStarts();
}

void ModernPass::Statement() {
  if (!InProcedure() || frames_.back().unit >= 0) return;
  Frame& f = frames_.back();
  f.unit = sink_->AddEntry(f.program, f.section, f.procedure_line);
  UnitStarts();
}

void ModernPass::UnitStarts() {
  scopes_.Clear();
  unit_has_statement_ = false;
  if (next_unit_starts_) {
    next_unit_starts_ = false;
    Flow(FlowFact::kStart);
  }
  if (in_declaratives_) Flow(FlowFact::kDeclarative);
}

void ModernPass::StartProgram(std::string_view name, std::uint64_t line) {
  Frame f;
  f.program = sink_->StartProgram(name, line);
  frames_.push_back(f);
}

void ModernPass::EndProgram() {
  if (frames_.empty()) return;
  ConcludeExit();
  const int program = frames_.back().program;
  // Within another program: EXIT PROGRAM returns to it.
  if (frames_.size() > 1) sink_->AddFlow(program, -1, FlowFact::kNested, {});
  frames_.pop_back();
  sink_->EndProgram(program);
}

void ModernPass::EnterProcedure() {
  if (class_body_) {
    // A class's FACTORY or OBJECT: its methods follow.
    class_body_ = false;
    saw_procedure_ = true;
    sentence_start_ = true;
    return;
  }
  if (frames_.empty()) StartProgram(base_name_, procedure_line_);
  Frame& f = frames_.back();
  f.in_procedure = true;
  f.procedure_line = procedure_line_;
  f.unit = -1;
  f.section = -1;
  saw_procedure_ = true;
  sentence_start_ = true;
  scopes_.Clear();
  in_declaratives_ = false;
  next_unit_starts_ = true;
  if (linkage_ || procedure_using_) Flow(FlowFact::kExitReturns);
  linkage_ = procedure_using_ = false;
}

void ModernPass::Finish(FileModel* file, const PartRunner& runner) {
  sink_ = &programs_;
  tokenizer_.Finish(this);
  switch (kStateRules[Index(state_)].at_end) {
    case AtEnd::kLink:
      CommitTarget();
      break;
    case AtEnd::kStatement:
      Statement();
      break;
    case AtEnd::kGo:
      EndGo();
      break;
    case AtEnd::kNothing:
      break;
  }
  state_ = State::kNone;
  ConcludeExit();
  file->programs.clear();
  file->encoding = encoding_;
  if (!saw_procedure_) {
    file->status = FileStatus::kInvalid;
    return;
  }
  file->status = FileStatus::kCharted;
  programs_.Finish(file, runner);
}

}  // namespace trevica
