/*
 * Hands tokens on to the next sink as they come: FileTokens adds its file number, and
 * ColonSplitter turns a word such as "A:B" into A and B.
 */
#include "modern/copy_token.h"

namespace trevica {

void FileTokens::OnToken(const Token& token) {
  sink_->OnSourceToken(
      {token.kind, token.text, token.line, file_, token.area_a});
}

void ColonSplitter::OnSourceToken(const SourceToken& token) {
  if (token.kind != TokenKind::kWord ||
      token.text.find(':') == std::string_view::npos) {
    sink_->OnSourceToken(token);
    return;
  }
  SourceToken piece = token;
  std::string_view rest = token.text;
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    std::string_view word = rest.substr(0, colon);
    // Empty pieces are skipped, so ":TAG:" gives just TAG and a lone colon nothing.
    if (!word.empty()) {
      piece.text = word;
      sink_->OnSourceToken(piece);
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace trevica
