/*
 * Takes the REPLACE statements out of a stream of tokens and applies them to what follows. While a
 * statement is open its tokens go to the parser; otherwise they pass through the filter in force,
 * or straight to the sink when there is none. A finished statement becomes the new filter, unless
 * it is REPLACE OFF or has no whole pair. Finish must follow the last token, to close an open
 * statement and finish the filter.
 */
#include "modern/copy_replace_statement.h"

#include <string_view>
#include <utility>

#include "core/names.h"

namespace trevica {

std::size_t ReplaceStatements::StatementWord(std::string_view text) {
  static constexpr std::string_view kWord = "REPLACE";
  if (text.size() < kWord.size() ||
      !SameName(text.substr(0, kWord.size()), kWord, TextEncoding::kUtf8))
    return 0;
  if (text.size() == kWord.size()) return kWord.size();
  return text.substr(kWord.size()).starts_with("==") ? kWord.size() : 0;
}

void ReplaceStatements::OnSourceToken(const SourceToken& token) {
  if (parser_) {
    if (parser_->Push(token)) EndStatement();
    return;
  }
  const std::size_t word =
      token.kind == TokenKind::kWord ? StatementWord(token.text) : 0;
  if (word == 0) {
    if (filter_)
      filter_->OnSourceToken(token);
    else
      sink_->OnSourceToken(token);
    return;
  }
  if (filter_) {
    filter_->Finish();
    filter_.reset();
  }
  parser_.emplace(ReplacingParser::Statement::kReplace);
  // In REPLACE==A== the word takes seven characters, and ==A== goes to the parser as the
  // statement's first token.
  if (word < token.text.size()) {
    SourceToken rest = token;
    rest.text = token.text.substr(word);
    if (parser_->Push(rest)) EndStatement();
  }
}

void ReplaceStatements::EndStatement() {
  ReplacingPhrase phrase = parser_->TakePhrase();
  parser_.reset();
  if (phrase.error && on_error_) on_error_(*phrase.error);
  if (!phrase.off && !phrase.pairs.empty())
    filter_.emplace(std::move(phrase), encoding_, sink_);
}

void ReplaceStatements::Finish() {
  if (parser_) {
    parser_->Finish();
    ReplacingPhrase phrase = parser_->TakePhrase();
    parser_.reset();
    if (phrase.error && on_error_) on_error_(*phrase.error);
  }
  if (filter_) {
    filter_->Finish();
    filter_.reset();
  }
}

}  // namespace trevica
