// Finds the words of a source record that the recognition rules look at:
// words 2 and 3 of columns 7 to 72, split on spaces and periods. Two forms
// give the same words: a fast one that works on masks of the whole record
// where the processor has SSE2, and the plain one, a byte at a time, that
// the fast one falls back to and is checked against.
#ifndef TREVICA_SCAN_WORD_FINDER_H_
#define TREVICA_SCAN_WORD_FINDER_H_

#include <string_view>

#include "textio/record_reader.h"

namespace trevica {

// Words 2 and 3 of columns 7 to 72 of a record, each cut to the 32
// characters of a name; an empty view for a missing or empty word. The
// views point into the record.
struct WordViews {
  std::string_view word2;
  std::string_view word3;
};

WordViews FindWords(const SourceRecord& record);
WordViews FindWordsPlain(const SourceRecord& record);

}  // namespace trevica

#endif  // TREVICA_SCAN_WORD_FINDER_H_
