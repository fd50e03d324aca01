// The reserved words of COBOL as --modern reads it: the standard's list
// and the common extensions (END-x, GOBACK, EXEC, ...). A word on this list
// never names a section or paragraph, and after PERFORM it starts an
// in-line PERFORM.
#ifndef TREVICA_MODERN_MODERN_RESERVED_WORDS_H_
#define TREVICA_MODERN_MODERN_RESERVED_WORDS_H_

#include <cstddef>
#include <span>
#include <string_view>

namespace trevica {

// Every reserved word in upper case, sorted in byte order.
std::span<const std::string_view> ModernReservedWords();

// True when |word| is a reserved word, ASCII letters in any case.
bool IsModernReservedWord(std::string_view word);

}  // namespace trevica

#endif  // TREVICA_MODERN_MODERN_RESERVED_WORDS_H_
