// Text made into the tokens that COPY and REPLACE work on, for tests:
// read by the tokenizer with colons in words, collected, and shown as
// text.
#ifndef TREVICA_TEST_SUPPORT_COPY_TEXT_H_
#define TREVICA_TEST_SUPPORT_COPY_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modern/copy_replacing_phrase.h"
#include "modern/copy_token.h"
#include "modern/modern_tokenizer.h"

namespace trevica {

// Keeps every token it is handed.
class TokenLog final : public SourceTokenSink {
 public:
  void OnSourceToken(const SourceToken& token) override {
    tokens.emplace_back();
    tokens.back().Take(token);
  }
  std::vector<HeldToken> tokens;
};

// The tokens of |text| (free format unless |fixed|: then each line is
// given from column 8 on) as file |file|, colons in words unless
// |colons_separate|.
inline std::vector<HeldToken> CopyTokens(std::string_view text,
                                         std::uint32_t file = 0,
                                         bool fixed = false,
                                         bool colons_separate = false) {
  std::string source;
  if (fixed) {
    std::size_t at = 0;
    while (at <= text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      source += "       ";
      source += text.substr(at, end - at);
      source += '\n';
      at = end + 1;
    }
  } else {
    source = std::string(text) + "\n";
  }
  ModernTokenizer tokenizer;
  tokenizer.Reset(!fixed, ColumnRule::kUtf8);
  tokenizer.set_colons_in_words(!colons_separate);
  TokenLog log;
  FileTokens tokens(file, &log);
  tokenizer.Feed(source.data(), source.size(), &tokens);
  tokenizer.Finish(&tokens);
  return log.tokens;
}

// The phrase |text| as read after REPLACING (or REPLACE); |*used| is set
// to the number of tokens the parser took.
inline ReplacingPhrase CopyPhrase(
    std::string_view text,
    ReplacingParser::Statement statement =
        ReplacingParser::Statement::kCopyReplacing,
    std::size_t* used = nullptr) {
  ReplacingParser parser(statement);
  std::size_t n = 0;
  for (const HeldToken& t : CopyTokens(text)) {
    ++n;
    if (parser.Push(t.View())) break;
  }
  parser.Finish();
  if (used != nullptr) *used = n;
  return parser.TakePhrase();
}

// The tokens' texts, a space between; with |lines| each as TEXT@FILE:LINE.
inline std::string ShowTokens(const std::vector<HeldToken>& tokens,
                              bool lines = false) {
  std::string out;
  for (const HeldToken& t : tokens) {
    if (!out.empty()) out += ' ';
    out += t.text;
    if (lines)
      out += "@" + std::to_string(t.file) + ":" + std::to_string(t.line);
  }
  return out;
}

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_COPY_TEXT_H_
