// The REPLACE statements of a target file's text, after the COPY
// statements and their REPLACING: each REPLACE is taken out of the text
// and replaces, in the text after it, copybook text included, until the
// next REPLACE, REPLACE OFF or the end of the file. The text of a REPLACE
// statement is not itself replaced.
#ifndef TREVICA_MODERN_COPY_REPLACE_STATEMENT_H_
#define TREVICA_MODERN_COPY_REPLACE_STATEMENT_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "core/program_model.h"
#include "modern/copy_replacing.h"
#include "modern/copy_replacing_phrase.h"
#include "modern/copy_token.h"

namespace trevica {

class ReplaceStatements final : public SourceTokenSink {
 public:
  // A malformed REPLACE statement: the pairs it read whole are in force.
  using OnError = std::function<void(const PhraseError&)>;

  ReplaceStatements(TextEncoding encoding, SourceTokenSink* sink,
                    OnError on_error)
      : encoding_(encoding), sink_(sink), on_error_(std::move(on_error)) {}

  void OnSourceToken(const SourceToken& token) override;
  // The end of the target file.
  void Finish();

  // Within a REPLACE statement (its pseudo-text may hold anything).
  bool in_statement() const { return parser_.has_value(); }

  // The length of the word REPLACE that begins the word |text| (pseudo-text
  // may be glued to it: `REPLACE==A==`), or 0 when it begins no REPLACE
  // statement.
  static std::size_t StatementWord(std::string_view text);

 private:
  void EndStatement();

  TextEncoding encoding_;
  SourceTokenSink* sink_;
  OnError on_error_;
  std::optional<ReplacingParser> parser_;
  std::optional<ReplacingFilter> filter_;  // the REPLACE in force
};

}  // namespace trevica

#endif  // TREVICA_MODERN_COPY_REPLACE_STATEMENT_H_
