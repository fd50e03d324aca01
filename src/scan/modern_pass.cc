/*
 * Follows the tokens of a COBOL source and reports its programs, units and links to a list of
 * ProgramBuilders. OnKeyword gives each token to the construct in progress, kept in state_; a
 * token that construct does not take goes on to Normal, which may open the next one. frames_ is
 * the stack of open programs, its top the one being read. Tokens cut beforehand come in through
 * Replay, which can apply the events Record made of them instead of reading them singly. Reset
 * comes first, and Finish last.
 */
#include "scan/modern_pass.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/names.h"
#include "scan/modern_reserved_words.h"

namespace trevica {

namespace {

bool IsWordOrLiteral(const Token& t) {
  return t.kind == TokenKind::kWord || t.kind == TokenKind::kLiteral;
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A literal PROGRAM-ID without its quotes.
std::string_view Unquoted(std::string_view s) {
  std::string_view text;
  return LiteralText(s, &text) ? text : s;
}

}  // namespace

void ModernPass::Reset(std::string_view base_name, bool free_format,
                       ColumnRule rule, TextEncoding encoding,
                       const std::vector<std::string>& hidden) {
  // Only the address is kept: the list has to outlive the pass up to Finish, which still reads it.
  hidden_ = &hidden;
  tokenizer_.Reset(free_format, rule);
  // "PAY.cbl" gives "PAY", while a dot in first place cuts nothing off, so ".cbl" stays whole. The
  // name is used for a procedure division that no PROGRAM-ID came before.
  std::size_t dot = base_name.rfind('.');
  base_name_.assign(dot == std::string_view::npos || dot == 0
                        ? base_name
                        : base_name.substr(0, dot));
  encoding_ = encoding;
  saw_procedure_ = false;
  programs_.clear();
  finished_.clear();
  frames_.clear();
  state_ = State::kNone;
  prev_ = Kw::kNone;
  prev_line_ = 0;
  sentence_start_ = false;
}

void ModernPass::SetRule(ColumnRule rule, TextEncoding encoding) {
  tokenizer_.set_rule(rule);
  encoding_ = encoding;
  // A builder folds names by its own copy of the encoding, so the programs begun before the change
  // have to be told too.
  for (ProgramBuilder& p : programs_) p.set_encoding(encoding);
}

namespace {

struct KeywordEntry {
  std::string_view word;
  ModernPass::Kw kw;
};

// The tables below depend on the form of these entries: upper case, no longer than
// kLongestKeyword, letters in the first two places, and at most 64 in all, since each takes one
// bit of a 64-bit word. Two words may share a value, as THRU and THROUGH do.
constexpr KeywordEntry kKeywords[] = {
    {"ID", ModernPass::Kw::kId},           {"IS", ModernPass::Kw::kIs},
    {"OF", ModernPass::Kw::kOf},           {"IN", ModernPass::Kw::kOf},
    {"END", ModernPass::Kw::kEnd},         {"CALL", ModernPass::Kw::kCall},
    {"EXEC", ModernPass::Kw::kExec},       {"CICS", ModernPass::Kw::kCics},
    {"LINK", ModernPass::Kw::kLink},       {"XCTL", ModernPass::Kw::kXctl},
    {"EXIT", ModernPass::Kw::kExit},       {"THRU", ModernPass::Kw::kThru},
    {"WITH", ModernPass::Kw::kWith},       {"TEST", ModernPass::Kw::kTest},
    {"INPUT", ModernPass::Kw::kInput},     {"TIMES", ModernPass::Kw::kTimes},
    {"UNTIL", ModernPass::Kw::kUntil},     {"OUTPUT", ModernPass::Kw::kOutput},
    {"PERFORM", ModernPass::Kw::kPerform}, {"PROGRAM", ModernPass::Kw::kProgram},
    {"SECTION", ModernPass::Kw::kSection}, {"VARYING", ModernPass::Kw::kVarying},
    {"THROUGH", ModernPass::Kw::kThru},    {"FOREVER", ModernPass::Kw::kForever},
    {"END-EXEC", ModernPass::Kw::kEndExec}, {"FUNCTION", ModernPass::Kw::kFunction},
    {"DIVISION", ModernPass::Kw::kDivision}, {"PROCEDURE", ModernPass::Kw::kProcedure},
    {"PROGRAM-ID", ModernPass::Kw::kProgramId}, {"FUNCTION-ID", ModernPass::Kw::kFunctionId},
    {"DECLARATIVES", ModernPass::Kw::kDeclaratives},
    {"IDENTIFICATION", ModernPass::Kw::kIdentification},
};

// The keywords by length and first letter: most words are told apart
// from every keyword by these two alone.
struct KeywordIndex {
  // For each length and letter, a bit per entry of kKeywords.
  std::uint64_t bits[ModernPass::kLongestKeyword + 1][26] = {};
  constexpr KeywordIndex() {
    for (std::size_t i = 0; i < std::size(kKeywords); ++i) {
      std::string_view w = kKeywords[i].word;
      // CALL and CICS share the slot for length 4 and "C", which thus has two bits set. A slot
      // without keywords is zero and ends the search in Classify before any text is compared.
      bits[w.size()][w[0] - 'A'] |= std::uint64_t{1} << i;
    }
  }
};
constexpr KeywordIndex kKeywordIndex;

}  // namespace

// For each length and first letter, the set of second letters found among the keywords that are
// not inert, bit 0 standing for "A" and bit 25 for "Z".
const ModernPass::KeywordLetters ModernPass::kKeywordLetters = [] {
  KeywordLetters letters{};
  for (const KeywordEntry& e : kKeywords) {
    if (Inert(e.kw)) continue;
    letters.second[e.word.size()][e.word[0] - 'A'] |= std::uint32_t{1} << (e.word[1] - 'A');
  }
  return letters;
}();

// Gives the keyword a word spells, in any mix of cases; literals, punctuation and other words give
// kNone.
ModernPass::Kw ModernPass::Classify(const Token& token) {
  if (token.kind != TokenKind::kWord) return Kw::kNone;
  std::string_view w = token.text;
  if (w.size() < 2 || w.size() > kLongestKeyword) return Kw::kNone;
  // Setting bit 0x20 turns "P" into "p". A byte below "a" wraps around to a huge unsigned number,
  // so the one comparison that follows rejects what lies on either side of the letters.
  unsigned letter = static_cast<unsigned char>(w[0] | 0x20) - 'a';
  if (letter >= 26) return Kw::kNone;
  std::uint64_t candidates = kKeywordIndex.bits[w.size()][letter];
  // The lowest set bit is the number of the entry to try, and the masking step clears just that
  // bit, so the loop runs at most once for each keyword in the slot.
  while (candidates != 0) {
    const KeywordEntry& e = kKeywords[__builtin_ctzll(candidates)];
    candidates &= candidates - 1;
    // Length and first letter already agree through the choice of the slot, so comparing starts at
    // the second.
    std::size_t i = 1;
    while (i < w.size()) {
      char c = w[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != e.word[i]) break;
      ++i;
    }
    if (i == w.size()) return e.kw;
  }
  return Kw::kNone;
}

// Feeds the tokens from |begin| up to, not including, |end| to the state machine. Their lines
// count within the piece, and |base| turns them into lines of the source.
void ModernPass::ReplayTokens(const PieceTokens& piece, std::size_t begin,
                              std::size_t end, std::uint64_t base) {
  const char* text = piece.text.data();
  Token token;
  for (std::size_t i = begin; i < end; ++i) {
    const PieceToken& t = piece.tokens[i];
    token.kind = t.kind;
    switch (t.kind) {
      case TokenKind::kPeriod: token.text = "."; break;
      case TokenKind::kOpenParen: token.text = "("; break;
      case TokenKind::kCloseParen: token.text = ")"; break;
      default: token.text = std::string_view(text + t.text, t.size); break;
    }
    token.line = base + t.line;
    token.area_a = t.area_a;
    const Kw kw = static_cast<Kw>(t.keyword);
    // The shortcut needs that no construct is open, that the word cannot be a header because it
    // does not begin a sentence, and that the entry unit need not be made because a unit is open.
    // It still has to leave prev_ and prev_line_ as OnKeyword would.
    if (state_ == State::kNone && Inert(kw) && !sentence_start_ &&
        (t.kind == TokenKind::kWord || t.kind == TokenKind::kLiteral) &&
        InProcedure() && frames_.back().unit >= 0) {
      // A plain word amid a statement: nothing to do but remember it.
      prev_ = kw;
      prev_line_ = token.line;
      continue;
    }
    OnKeyword(token, kw);
  }
}

// Returns the number of |name| among the names of the piece, adding it when new, or -1 for an
// empty one. The hash table stores the number plus one, so zero marks a free slot, and a taken
// slot sends the search on to the next. Names are compared byte for byte: two spellings are two
// names.
int PieceEvents::Keep(std::string_view name) {
  if (name.empty()) return -1;
  // The table stays at most half full, so a search is sure to end at a free slot. It starts at 256
  // slots and doubles, because the mask needs a power of two; with 128 names held, the next call
  // makes it 512.
  if ((names.size() + 1) * 2 > table_.size()) {
    table_.assign(std::max<std::size_t>(256, table_.size() * 2), 0);
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::size_t at = names[i].hash & mask;
      while (table_[at] != 0) at = (at + 1) & mask;
      table_[at] = static_cast<std::int32_t>(i) + 1;
    }
  }
  const std::uint32_t hash = AsciiNameHash(name);
  const std::size_t mask = table_.size() - 1;
  std::size_t at = hash & mask;
  for (; table_[at] != 0; at = (at + 1) & mask) {
    const int i = table_[at] - 1;
    if (names[static_cast<std::size_t>(i)].hash == hash && text_of(i) == name) return i;
  }
  const int i = static_cast<int>(names.size());
  table_[at] = i + 1;
  // An offset into |text| rather than a pointer, as appending to |text| may move its bytes.
  names.push_back({static_cast<std::uint32_t>(text.size()),
                   static_cast<std::uint32_t>(name.size()), hash});
  text.append(name);
  return i;
}

// Folds equal links of one unit into the earliest, adding up their counts. The list is packed in
// place: |kept| does not run ahead of the event being read, so nothing unread is overwritten. A, B
// and A again leave two links, the first with the counts of both A's and its own line.
void PieceEvents::MergeStatements() {
  // A unit's statements are few: an equal one is looked for among the
  // last links kept since the unit's header, a bounded number of them
  // (the program's links merge whatever is left).
  constexpr std::size_t kLooks = 32;
  std::size_t kept = 0;
  std::size_t unit_start = 0;  // the first kept link of the current unit
  for (const Event& e : events) {
    if (e.kind != Kind::kLink) {
      events[kept++] = e;
      // Links before a header belong to another unit and must not merge with those after it.
      unit_start = kept;
      continue;
    }
    bool merged = false;
    for (std::size_t i = kept, looked = 0; i > unit_start && looked < kLooks; ++looked) {
      Event& before = events[--i];
      // Comparing the four numbers is enough, since Keep gives equal names equal numbers.
      if (before.verb == e.verb && std::equal(before.name, before.name + kNames, e.name)) {
        before.count += e.count;
        merged = true;
        break;
      }
    }
    if (!merged) events[kept++] = e;
  }
  events.resize(kept);
}

void PieceEvents::Clear() {
  first = last = 0;
  last_line = 0;
  events.clear();
  names.clear();
  text.clear();
  // The table keeps its size for the next piece, but a slot left filled would point at a name that
  // is gone.
  std::fill(table_.begin(), table_.end(), 0);
}

// Reads a piece from its tokens and tells whether its events were used. Tokens up to and including
// the first period are fed singly, as a statement may still be open from before the piece. If the
// pass then stands between sentences of a unit, which is the state Record assumed, the events
// replace the tokens they cover. Whatever is left is fed singly again.
bool ModernPass::Replay(const PieceTokens& piece, const PieceEvents* events) {
  const std::uint64_t base = tokenizer_.line() - 1;
  std::size_t next = 0;  // the first token not yet read
  bool taken = false;
  if (events != nullptr && !events->empty()) {
    ReplayTokens(piece, 0, events->first, base);
    next = events->first;
    if (AtSentenceInUnit()) {
      TakeEvents(*events, base);
      // The state after the last sentence the events cover.
      EnterSentenceInUnit(base + events->last_line);
      next = events->last;
      taken = true;
    }
  }
  ReplayTokens(piece, next, piece.tokens.size(), base);
  // The tokens did not come from the tokenizer, so it has to be moved past their text before it
  // reads on.
  tokenizer_.SkipPiece(piece.end);
  return taken;
}

// Applies recorded headers and links to the current program. A unit must be open: links ahead of
// the first header go to it, and AddUnit moves the frame on at each header.
void ModernPass::TakeEvents(const PieceEvents& events, std::uint64_t base) {
  // The reference holds through the loop, because no event starts a program and so programs_ does
  // not grow.
  ProgramBuilder& program = programs_[static_cast<std::size_t>(frames_.back().program)];
  // Each name of the piece is looked up once, when first needed.
  event_name_ids_.assign(events.names.size(), -1);
  auto id = [&](int name) {
    if (name < 0) return -1;
    int& known = event_name_ids_[static_cast<std::size_t>(name)];
    if (known < 0)
      known = program.AsciiNameId(events.text_of(name),
                                  events.names[static_cast<std::size_t>(name)].hash);
    return known;
  };
  auto text = [&](int name) {
    return name < 0 ? std::string_view() : events.text_of(name);
  };
  for (const PieceEvents::Event& e : events.events) {
    const std::uint64_t line = base + e.line;
    const int* name = e.name;
    switch (e.kind) {
      case PieceEvents::Kind::kSection:
      case PieceEvents::Kind::kParagraph:
        AddUnit(e.kind == PieceEvents::Kind::kSection ? UnitKind::kSection
                                                      : UnitKind::kParagraph,
                text(name[PieceEvents::kTo]), line, id(name[PieceEvents::kTo]));
        break;
      case PieceEvents::Kind::kLink: {
        const int ids[4] = {id(name[PieceEvents::kTo]), id(name[PieceEvents::kToOf]),
                            id(name[PieceEvents::kThru]), id(name[PieceEvents::kThruOf])};
        program.AddLink(frames_.back().unit, e.verb, ids, text(name[PieceEvents::kTo]),
                        text(name[PieceEvents::kThru]), line, e.count);
        break;
      }
    }
  }
}

// Turns a piece into events by running it through this pass with a made-up frame. That wipes the
// programs and frames of the pass, so it must not be one that is in the middle of a source. For
// the tokens "A . PERFORM B . MOVE" it sets |first| to 2 and |last| to 5: the events stand for
// PERFORM, B and the period, and MOVE is left to Replay.
void ModernPass::Record(const PieceTokens& piece, PieceEvents* out) {
  out->Clear();
  const std::size_t end = piece.tokens.size();
  std::size_t first = 0;
  while (first < end && piece.tokens[first].kind != TokenKind::kPeriod) ++first;
  if (first == end) return;
  ++first;
  // Amid the statements of some unit of some program, just after a
  // period.
  programs_.clear();
  frames_.assign(1, Frame());
  // Number 0 refers to no builder, as programs_ is empty. That works because AddUnit, AddLink and
  // EndProgram return before they use it while record_ is set.
  frames_.back().program = 0;
  frames_.back().in_procedure = true;
  frames_.back().unit = 0;
  EnterSentenceInUnit(0);
  record_ = out;
  bounded_ = false;
  std::size_t kept = 0;
  // Tokens go in one at a time, so that the loop stops as soon as bounded_ is set and can look at
  // the state after each period.
  for (std::size_t i = first; i < end && !bounded_; ++i) {
    ReplayTokens(piece, i, i + 1, 0);
    if (!bounded_ && piece.tokens[i].kind == TokenKind::kPeriod &&
        AtSentenceInUnit()) {
      out->last = i + 1;
      out->last_line = piece.tokens[i].line;
      kept = out->events.size();
    }
  }
  record_ = nullptr;
  // Not one whole sentence was covered, so no events may be left behind.
  if (out->last == 0) {
    out->Clear();
    return;
  }
  out->first = first;
  // Events after the last covered sentence are cut off: Replay feeds those tokens itself, and
  // their links would be counted twice.
  out->events.resize(kept);
  out->MergeStatements();
}

// Gives the token to the step for the open construct and, if that does not take it, to Normal. One
// token can thus end a construct and begin another: in PERFORM A CALL B the word CALL completes
// the link to A and then opens a call.
void ModernPass::OnKeyword(const Token& token, Kw kw) {
  bool taken = false;
  switch (state_) {
    case State::kNone:
      break;
    case State::kProgramName:
      if (token.kind == TokenKind::kPeriod) {
        // The state stays, so the period between PROGRAM-ID and the name is passed over.
        taken = true;
        break;
      }
      state_ = State::kNone;
      if (IsWordOrLiteral(token)) {
        StartProgram(token.kind == TokenKind::kLiteral ? Unquoted(token.text)
                                                       : token.text);
        taken = true;
      }
      break;
    case State::kSkipName:
      // The name after END PROGRAM is swallowed here; a token of another kind is read as usual.
      state_ = State::kNone;
      taken = IsWordOrLiteral(token);
      break;
    case State::kProcedureHeader:
      // USING, RETURNING and the rest, up to the period.
      if (token.kind == TokenKind::kPeriod) {
        state_ = State::kNone;
        EnterProcedure();
      }
      taken = true;
      break;
    case State::kExec:
      taken = ExecStep(token, kw);
      break;
    case State::kPerformFirst:
    case State::kAfterTarget:
    case State::kTargetOf:
    case State::kThruName:
    case State::kAfterThru:
    case State::kThruOf:
    case State::kSortName:
      taken = TargetStep(token, kw);
      break;
    case State::kCallTarget:
      state_ = State::kNone;
      if (token.kind == TokenKind::kLiteral ||
          (token.kind == TokenKind::kWord && !IsModernReservedWord(token.text))) {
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
    case State::kSectionTail:
      // One number may stand between SECTION and its period, as in "A SECTION 50.". Any other
      // token ends the header without a period and is read as the first of a sentence.
      if (token.kind == TokenKind::kPeriod) {
        state_ = State::kNone;
        sentence_start_ = true;
        taken = true;
      } else if (!after_section_number_ && AllDigits(token.text) &&
                 token.kind == TokenKind::kWord) {
        after_section_number_ = true;
        taken = true;
      } else {
        state_ = State::kNone;
        sentence_start_ = true;
      }
      break;
  }
  if (!taken) Normal(token, kw);
  // Comes after Normal, which tells pairs such as END PROGRAM by the word before. A period clears
  // it, so that no pair spans two sentences.
  prev_ = token.kind == TokenKind::kPeriod ? Kw::kNone : kw;
  prev_line_ = token.line;
}

// Reads a token that no open construct took. Program and division markers count anywhere; past
// them only a procedure division is read, except that an EXEC block is followed elsewhere too, so
// that its words are not taken for such markers.
void ModernPass::Normal(const Token& token, Kw kw) {
  if (token.kind == TokenKind::kPeriod) {
    sentence_start_ = true;
    return;
  }
  // Only the first word after a period can be a header, so the flag is put aside and cleared
  // before the word is looked at.
  bool at_start = sentence_start_;
  sentence_start_ = false;
  switch (kw) {
    case Kw::kProgramId:
    case Kw::kFunctionId:
      Boundary();
      state_ = State::kProgramName;
      tokenizer_.HeaderSeen();
      return;
    case Kw::kIdentification:
    case Kw::kId:
    case Kw::kProcedure:
    case Kw::kEnd:
      return;  // read with the word after it
    case Kw::kDivision:
      if (prev_ == Kw::kProcedure) {
        Boundary();
        state_ = State::kProcedureHeader;
        // The line of the word PROCEDURE, which may stand above that of DIVISION.
        procedure_line_ = prev_line_;
      } else if (prev_ == Kw::kIdentification || prev_ == Kw::kId) {
        // The next program begins: its own PROGRAM-ID follows.
        Boundary();
        tokenizer_.HeaderSeen();
        // Otherwise the words of the divisions that follow would still be read as statements.
        if (!frames_.empty()) frames_.back().in_procedure = false;
      }
      return;
    case Kw::kProgram:
    case Kw::kFunction:
      // PROGRAM after another word, as in EXIT PROGRAM, closes nothing and is read below as part
      // of a statement.
      if (prev_ == Kw::kEnd) {
        Boundary();
        EndProgram();
        state_ = State::kSkipName;
        return;
      }
      break;
    case Kw::kDeclaratives:
      if (prev_ == Kw::kEnd && !frames_.empty()) {
        Boundary();
        // Paragraphs that follow no longer belong to the last section of the declaratives.
        frames_.back().section = -1;
      }
      return;
    default:
      break;
  }
  if (!InProcedure()) {
    if (kw == Kw::kExec) {
      state_ = State::kExec;
      exec_words_ = 0;
      cics_ = false;
      cics_step_ = 0;
    }
    return;
  }
  if (at_start && token.kind == TokenKind::kWord &&
      !IsModernReservedWord(token.text)) {
    // Whether this word is a header shows only at the next token, so it is put aside for
    // HeaderStep. Its text is copied, as a token only views it.
    header_.text.assign(token.text);
    header_.line = token.line;
    header_area_a_ = token.area_a;
    state_ = State::kHeader;
    return;
  }
  Statement();
  switch (kw) {
    case Kw::kPerform:
      // EXIT PERFORM names no target. prev_ still holds the word before, since OnKeyword changes
      // it after this call.
      if (prev_ != Kw::kExit) state_ = State::kPerformFirst;
      break;
    case Kw::kCall:
      state_ = State::kCallTarget;
      break;
    case Kw::kExec:
      state_ = State::kExec;
      exec_words_ = 0;
      cics_ = false;
      cics_step_ = 0;
      break;
    case Kw::kInput:
    case Kw::kOutput:
      // Only PROCEDURE as the next word makes this the INPUT or OUTPUT PROCEDURE of a SORT; in
      // OPEN INPUT the state is dropped again.
      state_ = State::kSortProcedure;
      break;
    default:
      break;
  }
}

// Reads a target: a name, an optional OF, and an optional THRU name with an OF of its own.
// Returning true uses up the token. A break means that the token is not part of the target, so the
// link is recorded and the token handed back for Normal. PERFORM A OF S THRU B goes through
// kAfterTarget, kTargetOf, kAfterTarget, kThruName and kAfterThru.
bool ModernPass::TargetStep(const Token& token, Kw kw) {
  bool word = token.kind == TokenKind::kWord;
  switch (state_) {
    case State::kPerformFirst:
      // PERFORM UNTIL/VARYING/WITH/TEST/FOREVER or PERFORM followed by a
      // statement is an in-line PERFORM.
      if (word && !IsModernReservedWord(token.text)) {
        StartTarget(LinkVerb::kPerform, token);
        state_ = State::kAfterTarget;
        return true;
      }
      state_ = State::kNone;
      return false;
    case State::kSortName:
      if (kw == Kw::kIs) return true;
      if (word && !IsModernReservedWord(token.text)) {
        StartTarget(LinkVerb::kSort, token);
        state_ = State::kAfterTarget;
        return true;
      }
      state_ = State::kNone;
      return false;
    case State::kAfterTarget:
      // The count was first taken for a target. Nothing has been recorded so far, so leaving
      // without CommitTarget is enough to drop it.
      if (kw == Kw::kTimes && verb_ == LinkVerb::kPerform && thru_.text.empty()) {
        // PERFORM n TIMES: the count, not a target.
        state_ = State::kNone;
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
      break;
    case State::kTargetOf:
      if (word) {
        to_of_.text.assign(token.text);
        state_ = State::kAfterTarget;
        return true;
      }
      break;
    case State::kThruName:
      if (word && !IsModernReservedWord(token.text)) {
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
      if (word) {
        thru_of_.text.assign(token.text);
        // No further part can follow this name, so the link is recorded at once and the token is
        // used up.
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

// Takes every token up to END-EXEC, so that none is read as COBOL, and records the program of a
// CICS LINK or XCTL. In EXEC CICS LINK PROGRAM('SUB1') the step goes to 1 at LINK, to 2 at
// PROGRAM, to 3 at the parenthesis and to 4, which is done, at the name.
bool ModernPass::ExecStep(const Token& token, Kw kw) {
  if (kw == Kw::kEndExec) {
    state_ = State::kNone;
    return true;
  }
  ++exec_words_;
  if (exec_words_ == 1) {
    cics_ = kw == Kw::kCics;
    return true;
  }
  if (!cics_ || !InProcedure()) return true;
  switch (cics_step_) {
    case 0:
      if (exec_words_ == 2 && (kw == Kw::kLink || kw == Kw::kXctl)) {
        cics_verb_ = kw == Kw::kLink ? LinkVerb::kCicsLink : LinkVerb::kCicsXctl;
        cics_step_ = 1;
      } else {
        cics_step_ = 4;
      }
      break;
    case 1:
      if (kw == Kw::kProgram) {
        cics_step_ = 2;
        // The link gets the line of PROGRAM, even when the name stands on a later one.
        cics_line_ = token.line;
      }
      break;
    case 2:
      // Without a parenthesis this was not the option sought, and the search for it goes on.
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

// Settles what the word put aside by Normal was. A period makes it a paragraph, but only if it
// stood in area A; SECTION makes it a section wherever it stood. Otherwise it began a statement,
// which may call for the entry unit, and the present token is read on by Normal.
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
  return false;
}

void ModernPass::StartTarget(LinkVerb verb, const Token& token) {
  verb_ = verb;
  to_.text.assign(token.text);
  to_.line = token.line;
  // The other names must be empty at the start, since TargetStep tells by them which parts it has
  // already read.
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
  // A target outside a procedure division, or with no unit open to hold it, is dropped.
  if (!InProcedure() || frames_.back().unit < 0) return;
  if (record_ != nullptr) {
    PieceEvents::Event e;
    e.kind = PieceEvents::Kind::kLink;
    e.verb = target.verb;
    e.line = static_cast<std::uint32_t>(target.line);
    e.name[PieceEvents::kTo] = record_->Keep(target.to);
    e.name[PieceEvents::kToOf] = record_->Keep(target.to_of);
    e.name[PieceEvents::kThru] = record_->Keep(target.thru);
    e.name[PieceEvents::kThruOf] = record_->Keep(target.thru_of);
    record_->events.push_back(e);
    return;
  }
  const Frame& f = frames_.back();
  programs_[static_cast<std::size_t>(f.program)].AddLink(f.unit, target);
}

void ModernPass::AddUnit(UnitKind kind, std::string_view name,
                         std::uint64_t line, int name_id) {
  Frame& f = frames_.back();
  // While recording, the frame keeps its made-up unit. The real one moves on when TakeEvents calls
  // AddUnit for the event.
  if (record_ != nullptr) {
    // Only the headers a pass amid a unit can meet.
    PieceEvents::Event e;
    e.kind = kind == UnitKind::kSection ? PieceEvents::Kind::kSection
                                        : PieceEvents::Kind::kParagraph;
    e.line = static_cast<std::uint32_t>(line);
    e.name[PieceEvents::kTo] = record_->Keep(name);
    record_->events.push_back(e);
    return;
  }
  ProgramBuilder& p = programs_[static_cast<std::size_t>(f.program)];
  int u = p.AddUnit(kind, name, line, f.section, name_id);
  f.unit = u;
  // Set after the builder's call, so that the paragraphs that follow, but not the section itself,
  // are filed under it.
  if (kind == UnitKind::kSection) f.section = u;
}

// Makes the entry unit for code that comes before any header. It acts only while the frame has no
// unit, so at most once for a procedure division. The unit takes the program's name and the line
// of PROCEDURE DIVISION.
void ModernPass::Statement() {
  if (!InProcedure() || frames_.back().unit >= 0) return;
  Frame& f = frames_.back();
  const std::string entry = programs_[static_cast<std::size_t>(f.program)].name();
  AddUnit(UnitKind::kEntry, entry, f.procedure_line);
}

void ModernPass::StartProgram(std::string_view name) {
  programs_.emplace_back();
  programs_.back().Reset(name, encoding_);
  // Grows in step with programs_, entry for entry. It stays empty until EndProgram fills it.
  finished_.emplace_back();
  Frame f;
  f.program = static_cast<int>(programs_.size()) - 1;
  frames_.push_back(f);
}

void ModernPass::EndProgram() {
  if (frames_.empty()) return;
  const auto program = static_cast<std::size_t>(frames_.back().program);
  // The enclosing program, if there is one, is current again, with the unit and section it had.
  frames_.pop_back();
  // Nothing more is written in the program that ends here. A scratch
  // pass (recording a piece's events) has no programs to finish.
  if (record_ != nullptr) return;
  // Finish lets go of the builder's lists and tables.
  ProgramBuilder& builder = programs_[program];
  // A large program is left for the Finish of the pass, which has a runner to hand on. Its empty
  // entry in finished_ tells that it is still to be done.
  if (!builder.IsLarge()) builder.Finish(*hidden_, &finished_[program].emplace());
}

void ModernPass::EnterProcedure() {
  // A source without PROGRAM-ID is charted under the name of its file.
  if (frames_.empty()) StartProgram(base_name_);
  Frame& f = frames_.back();
  f.in_procedure = true;
  f.procedure_line = procedure_line_;
  // With no unit open, the first statement ahead of any header makes the entry unit.
  f.unit = -1;
  f.section = -1;
  saw_procedure_ = true;
  sentence_start_ = true;
}

// Ends the source and fills |file|. A target or a header word that still waits for its next token
// is settled here: the target becomes a link, and the lone word counts as a statement.
void ModernPass::Finish(FileModel* file, const PartRunner& runner) {
  // Comes before the switch, since tokens still delivered to this pass would change state_.
  tokenizer_.Finish(this);
  switch (state_) {
    case State::kAfterTarget:
    case State::kTargetOf:
    case State::kThruName:
    case State::kAfterThru:
    case State::kThruOf:
      CommitTarget();
      break;
    case State::kHeader:
      Statement();
      break;
    default:
      break;
  }
  state_ = State::kNone;
  file->programs.clear();
  file->encoding = encoding_;
  // Without a procedure division the file has no programs to show, even if a PROGRAM-ID was read.
  if (!saw_procedure_) {
    file->status = FileStatus::kInvalid;
    return;
  }
  file->status = FileStatus::kCharted;
  // Programs stay in the order in which they began: an inner one, though finished first, comes
  // after the one around it.
  file->programs.resize(programs_.size());
  for (std::size_t i = 0; i < programs_.size(); ++i) {
    if (finished_[i]) file->programs[i] = std::move(*finished_[i]);
    else programs_[i].Finish(*hidden_, &file->programs[i], runner);
  }
  finished_.clear();
}

}  // namespace trevica
