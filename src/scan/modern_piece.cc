#include "scan/modern_piece.h"

#include <cstring>

#include "scan/modern_pass.h"

namespace trevica {

namespace {

// Keeps the tokens of a piece that can matter to the recognition.
class PieceSink : public TokenSink {
 public:
  explicit PieceSink(PieceTokens* out) : out_(out) {}

  void OnToken(const Token& token) override {
    ModernPass::Kw kw = ModernPass::Classify(token);
    bool plain = (token.kind == TokenKind::kWord ||
                  token.kind == TokenKind::kLiteral) &&
                 ModernPass::Inert(kw);
    if (!plain) {
      plain_left_ = kw == ModernPass::Kw::kSection ? kAfterSection : kAfterOther;
    } else if (plain_left_ == 0) {
      return;
    } else {
      --plain_left_;
    }
    PieceToken t;
    t.kind = token.kind;
    t.area_a = token.area_a;
    t.keyword = static_cast<std::uint8_t>(kw);
    t.line = static_cast<std::uint32_t>(token.line);
    if (token.kind == TokenKind::kWord || token.kind == TokenKind::kLiteral) {
      t.text = static_cast<std::uint32_t>(out_->text.size());
      t.size = static_cast<std::uint32_t>(token.text.size());
      out_->text.append(token.text);
    }
    out_->tokens.push_back(t);
  }

 private:
  // The most plain tokens a statement step looks at after a keyword, a
  // period or a parenthesis: after a period, a paragraph name and the
  // token that shows whether it is one; after PERFORM, its target and the
  // token that shows whether THRU, OF or TIMES may follow; after SECTION
  // also the section's number before them. At a piece's start the tokens
  // before are not known: as many as after SECTION are kept.
  static constexpr int kAfterOther = 2;
  static constexpr int kAfterSection = 3;
  PieceTokens* out_;
  int plain_left_ = kAfterSection;
};

}  // namespace

bool HasHighByte(const char* data, std::size_t size) {
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    std::uint64_t w[4];
    std::memcpy(w, data + i, 32);
    if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) return true;
  }
  for (; i < size; ++i)
    if (static_cast<unsigned char>(data[i]) >= 0x80) return true;
  return false;
}

void TokenizePiece(const char* data, std::size_t size, bool free_format,
                   ModernTokenizer* tokenizer, PieceTokens* out) {
  out->Clear();
  out->free_format = free_format;
  if (size == 0 || data[size - 1] != '\n' ||
      std::memchr(data, 0x1A, size) != nullptr || HasHighByte(data, size))
    return;
  tokenizer->Reset(free_format, ColumnRule::kCp932);
  PieceSink sink(out);
  tokenizer->Feed(data, size, &sink);
  if (!tokenizer->EndsPlainPiece()) return;
  out->end = *tokenizer;
  out->in_order = false;
}

}  // namespace trevica
