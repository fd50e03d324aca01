// The tokens of the text that COPY and REPLACE work on: a tokenizer's
// token with the file it was written in, so that a token keeps its file
// and line through copybooks and replacements.
#ifndef TREVICA_MODERN_COPY_TOKEN_H_
#define TREVICA_MODERN_COPY_TOKEN_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "modern/modern_tokenizer.h"

namespace trevica {

struct SourceToken {
  TokenKind kind = TokenKind::kWord;
  // Valid only during the call that hands the token over.
  std::string_view text;
  std::uint64_t line = 0;
  std::uint32_t file = 0;  // the caller's number for the file
  bool area_a = false;
};

class SourceTokenSink {
 public:
  virtual void OnSourceToken(const SourceToken& token) = 0;

 protected:
  ~SourceTokenSink() = default;
};

// A tokenizer's tokens of one file, passed on with that file's number.
class FileTokens final : public TokenSink {
 public:
  FileTokens(std::uint32_t file, SourceTokenSink* sink)
      : file_(file), sink_(sink) {}
  void OnToken(const Token& token) override;

 private:
  std::uint32_t file_;
  SourceTokenSink* sink_;
};

// The words split at their colons, the colons left out: what a tokenizer
// that separates words at colons would have handed over, for the reading
// after the replacements (which read with colons in words). The piece
// after a colon keeps the line and area A mark of its word.
class ColonSplitter final : public SourceTokenSink {
 public:
  explicit ColonSplitter(SourceTokenSink* sink) : sink_(sink) {}
  void OnSourceToken(const SourceToken& token) override;

 private:
  SourceTokenSink* sink_;
};

// Owns a copy of a token's text, for tokens held past their call.
struct HeldToken {
  TokenKind kind = TokenKind::kWord;
  std::string text;
  std::uint64_t line = 0;
  std::uint32_t file = 0;
  bool area_a = false;

  void Take(const SourceToken& t) {
    kind = t.kind;
    text.assign(t.text);
    line = t.line;
    file = t.file;
    area_a = t.area_a;
  }
  SourceToken View() const { return {kind, text, line, file, area_a}; }
};

}  // namespace trevica

#endif  // TREVICA_MODERN_COPY_TOKEN_H_
