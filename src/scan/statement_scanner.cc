#include "scan/statement_scanner.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scan/link_table.h"
#include "textio/console.h"
#include "textio/sjis_text.h"

namespace trevica {

namespace {

constexpr std::size_t kFirstColumn = 6;   // column 7, the indicator column
constexpr std::size_t kEndColumn = 72;    // columns past 72 are not examined

#if defined(__SSE2__)

// One bit per byte of the record: bit i of |lo| for byte i below 64, bit
// i - 64 of |hi| for the rest.
struct ByteMask {
  std::uint64_t lo;
  std::uint64_t hi;
};

// The first byte at or after |i| whose bit is set, or kEndColumn.
inline std::size_t FirstFrom(const ByteMask& m, std::size_t i) {
  if (i < 64) {
    std::uint64_t x = m.lo & (~0ull << i);
    if (x != 0) {
      std::size_t at = static_cast<std::size_t>(__builtin_ctzll(x));
      return at < kEndColumn ? at : kEndColumn;
    }
    i = 64;
  }
  std::uint64_t x = m.hi & (~0ull << (i - 64));
  if (x == 0) return kEndColumn;
  std::size_t at = 64 + static_cast<std::size_t>(__builtin_ctzll(x));
  return at < kEndColumn ? at : kEndColumn;
}

// The words, found from masks of the spaces and periods of the whole
// record, sixteen bytes at a time.
WordViews FindWordsFast(const SourceRecord& record) {
  static_assert(SourceRecord::kSize == 80);
  const char* text = record.data();
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i period = _mm_set1_epi8('.');
  std::uint64_t sp[5], pd[5];
  for (int k = 0; k < 5; ++k) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * k));
    sp[k] = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space)));
    pd[k] = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, period)));
  }
  ByteMask spaces{sp[0] | sp[1] << 16 | sp[2] << 32 | sp[3] << 48, sp[4]};
  ByteMask not_spaces{~spaces.lo, ~spaces.hi};
  ByteMask ends{spaces.lo | pd[0] | pd[1] << 16 | pd[2] << 32 | pd[3] << 48,
                spaces.hi | pd[4]};

  WordViews words;
  std::size_t p = kFirstColumn;
  int count = 0;
  while (p < kEndColumn) {
    std::size_t start = p;
    p = FirstFrom(ends, p);
    std::size_t length = p - start;
    if (p < kEndColumn) {
      bool at_space = p < 64 ? (spaces.lo >> p) & 1 : (spaces.hi >> (p - 64)) & 1;
      // After a space, its whole run; after a period, the period only.
      p = at_space ? FirstFrom(not_spaces, p + 1) : p + 1;
    }
    if (length > Name::kSize) length = Name::kSize;
    ++count;
    if (count == 2) {
      words.first = std::string_view(text + start, length);
    } else if (count == 3) {
      words.second = std::string_view(text + start, length);
      break;
    }
  }
  return words;
}

#endif  // __SSE2__

}  // namespace

WordViews FindWordsPlain(const SourceRecord& record) {
  WordViews words;
  const char* text = record.data();
  std::size_t p = kFirstColumn;
  int count = 0;
  while (p < kEndColumn) {
    std::size_t start = p;
    while (p < kEndColumn && text[p] != ' ' && text[p] != '.') ++p;
    std::size_t length = p - start;
    if (p < kEndColumn) {
      if (text[p] == ' ') {
        while (p < kEndColumn && text[p] == ' ') ++p;
      } else {
        ++p;  // spaces after a period start an empty word
      }
    }
    if (length > Name::kSize) length = Name::kSize;
    ++count;
    if (count == 2) {
      words.first = std::string_view(text + start, length);
    } else if (count == 3) {
      words.second = std::string_view(text + start, length);
      break;  // later words are not used
    }
  }
  return words;
}

WordViews FindWords(const SourceRecord& record) {
#if defined(__SSE2__)
  return FindWordsFast(record);
#else
  return FindWordsPlain(record);
#endif
}

void SplitWords(const SourceRecord& record, LineWords* words) {
  WordViews views = FindWords(record);
  words->first.Assign(views.first);
  words->second.Assign(views.second);
}

StatementScanner::Outcome StatementScanner::Scan(FileSystem* fs, int handle) {
  reader_.Start(fs, handle);
  in_procedure_ = false;
  section_.Blank();
  while (reader_.Next()) {
    if (!Recognise(FindWords(reader_.record()))) {
      console_->Line(sjis::kTableOverflow);
      reader_.set_end_of_source();
      return Outcome::kTableFull;
    }
  }
  if (reader_.read_failed()) {
    console_->Line(" >>> Target File read error (30)-");
    return Outcome::kReadError;
  }
  return Outcome::kComplete;
}

bool StatementScanner::Recognise(const WordViews& words) {
  // A word equals a keyword only when it is the whole keyword: the view is
  // exactly as long.
  if (words.first == "PROCEDURE" && words.second == "DIVISION") {
    in_procedure_ = true;
    return true;
  }
  if (!in_procedure_) return true;
  Name callee;
  if (words.second == "SECTION") {
    section_.Assign(words.first);
  } else if (words.first == "CALL") {
    callee.Assign(words.second);
  } else if (words.first == "PERFORM") {
    if (words.second == "WITH" || words.second == "VARYING" ||
        words.second == "UNTIL")
      return true;  // an in-line PERFORM
    callee.Assign(words.second);
  } else {
    return true;
  }
  return table_->Record(section_, callee, reader_.line_number(), hide_) !=
         LinkTable::Recorded::kFull;
}

}  // namespace trevica
