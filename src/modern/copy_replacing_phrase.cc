/*
 * Reads the operands of a statement into pairs with a state machine fed one token at a time. Push
 * cuts a token at its `==` delimiters into items, and each item moves the state on or, while
 * pseudo-text is open, is collected as a word of it. When operand 2 is complete the pair is
 * checked, given its final form and stored. A fault is recorded once, the first one winning;
 * depending on its kind, reading goes on with the next pair or passes over everything up to the
 * ending period. If the text stops before that period, Finish has to be called to close the
 * phrase.
 */
#include "modern/copy_replacing_phrase.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/names.h"

namespace trevica {

namespace {

// |text| is |upper| without regard to ASCII case.
bool IsWord(std::string_view text, std::string_view upper) {
  return SameName(text, upper, TextEncoding::kUtf8);
}

// The words of |words| with each word that holds colons split into its
// parts and its colons, each colon a word of its own.
std::vector<PhraseWord> SplitAtColons(std::vector<PhraseWord> words) {
  // `1:N` becomes 1, the colon and N, the same pieces the filter makes of source words, so operand
  // and text can be compared one by one.
  std::vector<PhraseWord> out;
  for (PhraseWord& w : words) {
    if (w.kind != TokenKind::kWord || w.text.find(':') == std::string::npos) {
      out.push_back(std::move(w));
      continue;
    }
    std::string_view rest = w.text;
    while (!rest.empty()) {
      std::size_t colon = rest.find(':');
      if (colon != 0)
        out.push_back({TokenKind::kWord, std::string(rest.substr(0, colon))});
      // Needed before the prefix is removed: npos + 1 wraps to 0, nothing would be taken off, and
      // the loop would not end.
      if (colon == std::string_view::npos) break;
      out.push_back({TokenKind::kWord, ":"});
      rest.remove_prefix(colon + 1);
    }
  }
  return out;
}

// Accepts one word with a colon at both ends and none between: `:TAG:` passes, `::` is too short,
// and `:A:B:` fails because its second colon is not the last byte.
bool IsTag(const std::vector<PhraseWord>& from) {
  if (from.size() != 1 || from[0].kind != TokenKind::kWord) return false;
  const std::string& t = from[0].text;
  return t.size() > 2 && t.front() == ':' && t.back() == ':' &&
         t.find(':', 1) == t.size() - 1;
}

}  // namespace

// Counts operand 1 after its split at colons, so `A(1:2)` needs a look-ahead of six. Without pairs
// the result is 0.
std::size_t ReplacingPhrase::LongestOperand() const {
  std::size_t longest = 0;
  for (const ReplacingPair& p : pairs)
    longest =
        std::max(longest,
                 p.mode == ReplacingPair::Mode::kWhole ? p.from.size() : 1);
  return longest;
}

bool ReplacingParser::Push(const SourceToken& token) {
  // After the end, further tokens are not read and the answer stays true.
  if (state_ == State::kDone) return true;
  if (!any_token_) {
    any_token_ = true;
    first_file_ = token.file;
    first_line_ = token.line;
  }
  // The pseudo-text delimiters glued to the token, and what stands
  // between them.
  std::string_view rest = token.text;
  if (token.kind == TokenKind::kWord) {
    // `==A==BY==B==` comes as one word and is taken as seven items: delimiter, A, delimiter, BY,
    // delimiter, B, delimiter. The state is looked at on each turn because an item may end the
    // phrase.
    while (!rest.empty() && state_ != State::kDone) {
      const std::size_t d = rest.find("==");
      std::string_view piece = rest.substr(0, d);
      if (!piece.empty()) {
        // `B.==`: a period that ends the pseudo-text's last word.
        const bool period = d != std::string_view::npos && piece.back() == '.';
        if (period) piece.remove_suffix(1);
        if (!piece.empty()) Take({false, TokenKind::kWord, piece}, token);
        if (period && state_ != State::kDone)
          Take({false, TokenKind::kPeriod, "."}, token);
      }
      if (d == std::string_view::npos || state_ == State::kDone) break;
      Take({true, TokenKind::kWord, "=="}, token);
      rest.remove_prefix(d + 2);
    }
  } else {
    if (token.kind == TokenKind::kLiteral) {
      // Delimiters are taken off the front of a literal only; a `==` further in is part of what
      // the literal says.
      while (rest.starts_with("==") && state_ != State::kDone) {
        Take({true, TokenKind::kWord, "=="}, token);
        rest.remove_prefix(2);
      }
    }
    if (!rest.empty() && state_ != State::kDone)
      Take({false, token.kind, rest}, token);
  }
  return state_ == State::kDone;
}

void ReplacingParser::Finish() {
  if (state_ == State::kDone) return;
  // Unclosed pseudo-text is reported where it opened, even while skipping; any other early end is
  // reported at the phrase's first token. An earlier fault is not overwritten by either. Whole
  // pairs stay, the half-read one is not stored.
  if (pseudo_ != nullptr || (state_ == State::kSkip && skip_in_pseudo_)) {
    SourceToken at;
    at.file = open_file_;
    at.line = open_line_;
    Fault(at, "pseudo-text not ended", false);
  } else {
    SourceToken at;
    at.file = first_file_;
    at.line = first_line_;
    Fault(at,
          statement_ == Statement::kReplace ? "REPLACE statement not ended"
                                            : "REPLACING phrase not ended",
          false);
  }
  state_ = State::kDone;
  pseudo_ = nullptr;
}

// With |skip|, the pair in progress is thrown away and the rest is passed over to the period.
// Without it the state is left alone, so the caller decides how reading goes on.
void ReplacingParser::Fault(const SourceToken& token, std::string message,
                            bool skip) {
  if (!phrase_.error)
    phrase_.error = PhraseError{token.file, token.line, std::move(message)};
  if (skip) {
    state_ = State::kSkip;
    skip_in_pseudo_ = false;
    pseudo_ = nullptr;
    pair_ = ReplacingPair();
  }
}

void ReplacingParser::Take(const Item& item, const SourceToken& token) {
  if (state_ == State::kSkip) {
    // Delimiters are still counted while skipping, so that a period inside pseudo-text does not
    // end the statement. In `X ==A. B== .` the phrase ends at the second period.
    if (item.delimiter) {
      skip_in_pseudo_ = !skip_in_pseudo_;
      if (skip_in_pseudo_) {
        open_file_ = token.file;
        open_line_ = token.line;
      }
    } else if (item.kind == TokenKind::kPeriod && !skip_in_pseudo_) {
      state_ = State::kDone;
    }
    return;
  }
  if (pseudo_ != nullptr) {
    PseudoText(item, token);
    return;
  }
  const bool replace = statement_ == Statement::kReplace;
  const char* const where =
      replace ? " in REPLACE statement" : " in REPLACING phrase";
  auto open = [&](std::vector<PhraseWord>* into) {
    pseudo_ = into;
    open_file_ = token.file;
    open_line_ = token.line;
  };
  auto fault = [&](const char* what) {
    Fault(token, std::string(what) + where, true);
    // The state is kSkip by now, so this goes one level deep. It matters when the item is a
    // delimiter, which must open the skipped pseudo-text, or a period, which must end the phrase.
    Take(item, token);  // the fault's token is passed over as the rest is
  };
  const bool word = !item.delimiter && item.kind == TokenKind::kWord;
  switch (state_) {
    case State::kFrom:
      if (item.delimiter) {
        from_is_pseudo_ = true;
        open(&pair_.from);
      } else if (item.kind == TokenKind::kPeriod) {
        // A period ends the phrase in this state without a fault once a pair has been stored; with
        // none, an operand is missing.
        if (phrase_.pairs.empty() && !phrase_.error)
          Fault(token, std::string("operand expected") + where, false);
        state_ = State::kDone;
      } else if (word && (IsWord(item.text, "LEADING") ||
                          IsWord(item.text, "TRAILING"))) {
        pair_.mode = IsWord(item.text, "LEADING")
                         ? ReplacingPair::Mode::kLeading
                         : ReplacingPair::Mode::kTrailing;
        state_ = State::kLeadFrom;
      } else if (word && replace && IsWord(item.text, "OFF") &&
                 phrase_.pairs.empty() && !phrase_.error) {
        phrase_.off = true;
        state_ = State::kOff;
      } else if (replace) {
        fault("pseudo-text expected");
      } else if (word || item.kind == TokenKind::kLiteral) {
        // Keeps EndPair from taking a bare `:TAG:` as a tag; such a word is split at its colons
        // and matched as a run of text words.
        from_is_pseudo_ = false;
        pair_.from.push_back({item.kind, std::string(item.text)});
        state_ = State::kBy;
      } else {
        fault("operand expected");
      }
      return;
    case State::kLeadFrom:
      if (item.delimiter) {
        from_is_pseudo_ = true;
        open(&pair_.from);
      } else {
        fault("pseudo-text expected after LEADING or TRAILING");
      }
      return;
    case State::kBy:
      if (word && IsWord(item.text, "BY"))
        state_ = State::kTo;
      else
        fault("BY expected");
      return;
    case State::kTo:
      if (item.delimiter) {
        open(&pair_.to);
      } else if (item.kind == TokenKind::kPeriod) {
        // No skipping is needed, as this period is itself the end; the pair without operand 2 is
        // dropped.
        Fault(token, std::string("operand expected after BY") + where, false);
        state_ = State::kDone;
      } else if (!replace && (word || item.kind == TokenKind::kLiteral)) {
        pair_.to.push_back({item.kind, std::string(item.text)});
        EndPair(token);
      } else {
        fault(replace ? "pseudo-text expected" : "operand expected after BY");
      }
      return;
    case State::kOff:
      if (item.kind == TokenKind::kPeriod && !item.delimiter)
        state_ = State::kDone;
      else
        fault("period expected after OFF");
      return;
    case State::kSkip:
    case State::kDone:
      return;
  }
}

void ReplacingParser::PseudoText(const Item& item, const SourceToken& token) {
  if (item.delimiter) {
    // Read before |pseudo_| is cleared, since the pointer is what tells which operand has closed.
    const bool from = pseudo_ == &pair_.from;
    pseudo_ = nullptr;
    if (from)
      state_ = State::kBy;
    else
      EndPair(token);
    return;
  }
  // Words beyond the limit are not stored, but delimiters are handled above, so the pseudo-text
  // still closes in its place. |pair_bad_| makes EndPair drop the whole pair and keeps the fault
  // from being raised again for each further word.
  if (pseudo_->size() >= kMaxOperandWords) {
    if (!pair_bad_)
      Fault(token, "pseudo-text longer than the words a reading keeps", false);
    pair_bad_ = true;
    return;
  }
  pseudo_->push_back({item.kind, std::string(item.text)});
}

void ReplacingParser::EndPair(const SourceToken& token) {
  using Mode = ReplacingPair::Mode;
  // The pair is moved out and the parser reset before any check, so each early return below leaves
  // it ready for the next pair.
  ReplacingPair pair = std::move(pair_);
  pair_ = ReplacingPair();
  state_ = State::kFrom;
  const bool bad = pair_bad_;
  pair_bad_ = false;
  if (bad) return;
  if (pair.mode == Mode::kLeading || pair.mode == Mode::kTrailing) {
    auto one_word = [](const std::vector<PhraseWord>& w, bool may_be_empty) {
      if (w.empty()) return may_be_empty;
      return w.size() == 1 && w[0].kind == TokenKind::kWord &&
             w[0].text.find(':') == std::string::npos;
    };
    // Operand 2 may be empty, which deletes that part of the word; operand 1 may not. A colon is
    // refused because the filter compares pieces already split at colons.
    if (!one_word(pair.from, false) || !one_word(pair.to, true)) {
      Fault(token, "LEADING or TRAILING operand not one text word", false);
      return;
    }
  } else if (from_is_pseudo_ && pair.from.empty()) {
    // An operand of no words has to be kept out: the filter reads the first word of operand 1
    // without asking whether there is one.
    Fault(token, "empty pseudo-text as the operand to replace", false);
    return;
  } else if (from_is_pseudo_ && IsTag(pair.from)) {
    // A tag stays one word, unlike the operands split below, because the filter looks for it
    // inside words before splitting them.
    pair.mode = Mode::kTag;
  } else {
    pair.from = SplitAtColons(std::move(pair.from));
  }
  phrase_.pairs.push_back(std::move(pair));
}

}  // namespace trevica
