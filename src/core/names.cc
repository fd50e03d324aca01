/*
 * Builds name keys and compares names through the same byte reader, so both follow one folding
 * rule, and cuts a literal's text as a view into the caller's token.
 */
#include "core/names.h"

namespace trevica {

void AppendNameKey(std::string_view name, TextEncoding encoding,
                   std::string* key) {
  for (NameKeyBytes bytes(name, encoding); !bytes.done();)
    key->push_back(bytes.Next());
}

std::string NameKey(std::string_view name, TextEncoding encoding) {
  std::string key;
  key.reserve(name.size());
  AppendNameKey(name, encoding, &key);
  return key;
}

bool SameName(std::string_view a, std::string_view b, TextEncoding encoding) {
  // A key is as long as its name, so this also keeps kb from running past its end below.
  if (a.size() != b.size()) return false;
  NameKeyBytes ka(a, encoding);
  NameKeyBytes kb(b, encoding);
  while (!ka.done())
    if (ka.Next() != kb.Next()) return false;
  return true;
}

bool LiteralText(std::string_view token, std::string_view* text) {
  // A lone quote would otherwise match itself as both ends.
  if (token.size() < 2) return false;
  const char quote = token.front();
  if ((quote != '\'' && quote != '"') || token.back() != quote) return false;
  *text = token.substr(1, token.size() - 2);
  return true;
}

bool ProgramNameLiteral(std::string_view token, std::string_view* text) {
  // For "' '" this returns false with |*text| already set.
  return LiteralText(token, text) &&
         text->find_first_not_of(' ') != std::string_view::npos;
}

}  // namespace trevica
