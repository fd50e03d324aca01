// The reserved words, one sorted table.
#include "modern/modern_reserved_words.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace trevica {

namespace {

// Upper case, in byte order.
constexpr std::array<std::string_view, 506> kReservedWords = {
    "ACCEPT", "ACCESS", "ACTIVE-CLASS", "ADD", "ADDRESS", "ADVANCING",
    "AFTER", "ALIGNED", "ALL", "ALLOCATE", "ALPHABET", "ALPHABETIC",
    "ALPHABETIC-LOWER", "ALPHABETIC-UPPER", "ALPHANUMERIC",
    "ALPHANUMERIC-EDITED", "ALSO", "ALTER", "ALTERNATE", "AND", "ANY",
    "ANYCASE", "APPLY", "ARE", "AREA", "AREAS", "AS", "ASCENDING", "ASSIGN",
    "AT", "AUTHOR", "B-AND", "B-NOT", "B-OR", "B-XOR", "BASED", "BASIS",
    "BEFORE", "BEGINNING", "BINARY", "BINARY-CHAR", "BINARY-DOUBLE",
    "BINARY-LONG", "BINARY-SHORT", "BIT", "BLANK", "BLOCK", "BOOLEAN",
    "BOTTOM", "BY", "CALL", "CANCEL", "CBL", "CD", "CF", "CH", "CHAIN",
    "CHAINING", "CHARACTER", "CHARACTERS", "CLASS", "CLASS-ID", "CLOCK-UNITS",
    "CLOSE", "COBOL", "CODE", "CODE-SET", "COL", "COLLATING", "COLS",
    "COLUMN", "COLUMNS", "COM-REG", "COMMA", "COMMIT", "COMMON",
    "COMMUNICATION", "COMP", "COMP-1", "COMP-2", "COMP-3", "COMP-4", "COMP-5",
    "COMP-6", "COMP-X", "COMPUTATIONAL", "COMPUTATIONAL-1", "COMPUTATIONAL-2",
    "COMPUTATIONAL-3", "COMPUTATIONAL-4", "COMPUTATIONAL-5",
    "COMPUTATIONAL-X", "COMPUTE", "CONDITION", "CONFIGURATION", "CONSTANT",
    "CONTAINS", "CONTENT", "CONTINUE", "CONTROL", "CONTROLS", "CONVERTING",
    "COPY", "CORR", "CORRESPONDING", "COUNT", "CRT", "CURRENCY", "CURSOR",
    "CYCLE", "DATA", "DATA-POINTER", "DATE", "DATE-COMPILED", "DATE-WRITTEN",
    "DAY", "DAY-OF-WEEK", "DBCS", "DE", "DEBUG-CONTENTS", "DEBUG-ITEM",
    "DEBUG-LINE", "DEBUG-NAME", "DEBUG-SUB-1", "DEBUG-SUB-2", "DEBUG-SUB-3",
    "DEBUGGING", "DECIMAL-POINT", "DECLARATIVES", "DEFAULT", "DELETE",
    "DELIMITED", "DELIMITER", "DEPENDING", "DESCENDING", "DESTINATION",
    "DETAIL", "DISABLE", "DISPLAY", "DISPLAY-1", "DIVIDE", "DIVISION", "DOWN",
    "DUPLICATES", "DYNAMIC", "EC", "EGCS", "EGI", "EJECT", "ELSE", "EMI",
    "ENABLE", "END", "END-ACCEPT", "END-ADD", "END-CALL", "END-CHAIN",
    "END-COMPUTE", "END-DELETE", "END-DISPLAY", "END-DIVIDE", "END-EVALUATE",
    "END-EXEC", "END-IF", "END-INVOKE", "END-JSON", "END-MULTIPLY",
    "END-OF-PAGE", "END-PERFORM", "END-READ", "END-RECEIVE", "END-RETURN",
    "END-REWRITE", "END-SEARCH", "END-START", "END-STRING", "END-SUBTRACT",
    "END-UNSTRING", "END-WRITE", "END-XML", "ENDING", "ENTER", "ENTRY",
    "ENVIRONMENT", "EO", "EOP", "EQUAL", "ERROR", "ESI", "EVALUATE", "EVERY",
    "EXCEPTION", "EXCEPTION-OBJECT", "EXCLUSIVE", "EXEC", "EXECUTE",
    "EXHIBIT", "EXIT", "EXTEND", "EXTERNAL", "FACTORY", "FALSE", "FD", "FILE",
    "FILE-CONTROL", "FILE-ID", "FILLER", "FINAL", "FIRST", "FLOAT-EXTENDED",
    "FLOAT-LONG", "FLOAT-SHORT", "FOOTING", "FOR", "FOREVER", "FORMAT",
    "FREE", "FROM", "FUNCTION", "FUNCTION-ID", "FUNCTION-POINTER", "GENERATE",
    "GET", "GIVING", "GLOBAL", "GO", "GOBACK", "GREATER", "GROUP",
    "GROUP-USAGE", "HEADING", "HIGH-VALUE", "HIGH-VALUES", "I-O",
    "I-O-CONTROL", "ID", "IDENTIFICATION", "IF", "IN", "INDEX", "INDEXED",
    "INDICATE", "INHERITS", "INITIAL", "INITIALIZE", "INITIATE", "INPUT",
    "INPUT-OUTPUT", "INSERT", "INSPECT", "INSTALLATION", "INTERFACE",
    "INTERFACE-ID", "INTO", "INVALID", "INVOKE", "IS", "JSON", "JUST",
    "JUSTIFIED", "KANJI", "KEY", "LABEL", "LAST", "LEADING", "LEFT", "LENGTH",
    "LESS", "LIMIT", "LIMITS", "LINAGE", "LINAGE-COUNTER", "LINE",
    "LINE-COUNTER", "LINES", "LINKAGE", "LOCAL-STORAGE", "LOCALE", "LOCK",
    "LOW-VALUE", "LOW-VALUES", "MEMORY", "MERGE", "MESSAGE", "METHOD",
    "METHOD-ID", "MINUS", "MODE", "MODULES", "MORE-LABELS", "MOVE",
    "MULTIPLE", "MULTIPLY", "NATIONAL", "NATIONAL-EDITED", "NATIVE",
    "NEGATIVE", "NESTED", "NEXT", "NO", "NOT", "NULL", "NULLS", "NUMBER",
    "NUMERIC", "NUMERIC-EDITED", "OBJECT", "OBJECT-COMPUTER",
    "OBJECT-REFERENCE", "OCCURS", "OF", "OFF", "OMITTED", "ON", "OPEN",
    "OPTIONAL", "OPTIONS", "OR", "ORDER", "ORGANIZATION", "OTHER", "OUTPUT",
    "OVERFLOW", "OVERRIDE", "PACKED-DECIMAL", "PADDING", "PAGE",
    "PAGE-COUNTER", "PASSWORD", "PERFORM", "PF", "PH", "PIC", "PICTURE",
    "PLUS", "POINTER", "POSITION", "POSITIVE", "PRESENT", "PRINTING",
    "PROCEDURE", "PROCEDURE-POINTER", "PROCEDURES", "PROCEED", "PROCESSING",
    "PROGRAM", "PROGRAM-ID", "PROGRAM-POINTER", "PROPERTY", "PROTOTYPE",
    "PURGE", "QUEUE", "QUOTE", "QUOTES", "RAISE", "RAISING", "RANDOM", "RD",
    "READ", "READY", "RECEIVE", "RECORD", "RECORDING", "RECORDS", "RECURSIVE",
    "REDEFINES", "REEL", "REFERENCE", "REFERENCES", "RELATIVE", "RELEASE",
    "RELOAD", "REMAINDER", "REMARKS", "REMOVAL", "RENAMES", "REPLACE",
    "REPLACING", "REPORT", "REPORTING", "REPORTS", "REPOSITORY", "RERUN",
    "RESERVE", "RESET", "RESUME", "RETRY", "RETURN", "RETURN-CODE",
    "RETURNING", "REVERSED", "REWIND", "REWRITE", "RF", "RH", "RIGHT",
    "ROLLBACK", "ROUNDED", "RUN", "SAME", "SCREEN", "SD", "SEARCH", "SECTION",
    "SECURITY", "SEGMENT", "SEGMENT-LIMIT", "SELECT", "SELF", "SEND",
    "SENTENCE", "SEPARATE", "SEQUENCE", "SEQUENTIAL", "SERVICE", "SET",
    "SHARING", "SIGN", "SIZE", "SKIP1", "SKIP2", "SKIP3", "SORT",
    "SORT-CONTROL", "SORT-CORE-SIZE", "SORT-FILE-SIZE", "SORT-MERGE",
    "SORT-MESSAGE", "SORT-MODE-SIZE", "SORT-RETURN", "SOURCE",
    "SOURCE-COMPUTER", "SOURCES", "SPACE", "SPACES", "SPECIAL-NAMES",
    "STANDARD", "STANDARD-1", "STANDARD-2", "START", "STATUS", "STOP",
    "STRING", "SUB-QUEUE-1", "SUB-QUEUE-2", "SUB-QUEUE-3", "SUBTRACT", "SUM",
    "SUPER", "SUPPRESS", "SYMBOLIC", "SYNC", "SYNCHRONIZED", "SYSTEM-DEFAULT",
    "TABLE", "TALLY", "TALLYING", "TAPE", "TERMINAL", "TERMINATE", "TEST",
    "TEXT", "THAN", "THEN", "THROUGH", "THRU", "TIME", "TIMES", "TITLE", "TO",
    "TOP", "TRACE", "TRAILING", "TRANSFORM", "TRUE", "TYPE", "TYPEDEF",
    "UNIT", "UNIVERSAL", "UNLOCK", "UNSTRING", "UNTIL", "UP", "UPON", "USAGE",
    "USE", "USER-DEFAULT", "USING", "VAL-STATUS", "VALID", "VALIDATE",
    "VALIDATE-STATUS", "VALUE", "VALUES", "VARYING", "WHEN", "WHEN-COMPILED",
    "WITH", "WORDS", "WORKING-STORAGE", "WRITE", "WRITE-ONLY", "XML", "ZERO",
    "ZEROES", "ZEROS",
};

// No reserved word is longer than this; a longer word is never one.
constexpr std::size_t kLongestReservedWord = 32;

}  // namespace

// The span looks straight into the constant table, so it stays valid for the whole run and owns
// nothing. Its order is the table's own; the hash table below keeps positions in that order, not
// copies of the words.
std::span<const std::string_view> ModernReservedWords() { return kReservedWords; }

namespace {

// Hashes the |n| bytes at |p| with 32-bit FNV-1a, each letter folded to upper case first, so that
// "add", "Add" and "ADD" give one value. Building the table and looking a word up both go through
// here; if the two hashed differently, listed words would be missed. No bytes at all give the
// starting value.
std::uint32_t HashUpper(const char* p, std::size_t n) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) {
    char c = p[i];
    // Only a to z are folded. Setting or clearing the case bit of every byte would also change
    // hyphens, digits and bytes of 0x80 and above.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // The cast keeps a byte of 0x80 or above from being sign-extended into the upper bits where
    // char is signed. The product wraps at 32 bits, as the hash intends.
    h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return h;
}

// The words in a hash table of open addressing, for a look-up of one
// probe or two.
class ReservedTable {
 public:
  // Must be a power of two, since masking with kSlots - 1 stands in for a remainder: "A" hashes to
  // 0xC40BF6CC, and its low eleven bits give slot 1740. It must also exceed the number of words:
  // with 506 in 2048, at least 1542 slots stay empty, and an empty slot is what ends every probe.
  static constexpr std::size_t kSlots = 2048;
  ReservedTable() {
    for (std::size_t i = 0; i < kReservedWords.size(); ++i) {
      std::string_view w = kReservedWords[i];
      // On a collision the word moves to the next free slot, going from 2047 round to 0. Has walks
      // the same way, so the two steps must stay alike.
      std::size_t at = HashUpper(w.data(), w.size()) & (kSlots - 1);
      while (slots_[at] != 0) at = (at + 1) & (kSlots - 1);
      // Stored one higher than the position, because 0 marks an empty slot: entry 0, ACCEPT, is
      // kept as 1 and the last, entry 505, as 506.
      slots_[at] = static_cast<std::uint16_t>(i + 1);
    }
  }
  // Compares the word itself with each candidate on its probe path, so an equal hash alone never
  // makes a word reserved.
  bool Has(std::string_view word) const {
    std::size_t at = HashUpper(word.data(), word.size()) & (kSlots - 1);
    // Words are never removed, so the first empty slot proves that the word is not in the table:
    // it would have been put there or earlier.
    for (; slots_[at] != 0; at = (at + 1) & (kSlots - 1)) {
      std::string_view w = kReservedWords[slots_[at] - 1u];
      // Equal lengths are also what keep word[i] within bounds in the loop below.
      if (w.size() != word.size()) continue;
      std::size_t i = 0;
      while (i < w.size()) {
        char c = word[i];
        // Only the word asked about is folded; the table's entries are compared as they stand, so
        // a new entry must be in upper case or it is never found.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != w[i]) break;
        ++i;
      }
      if (i == w.size()) return true;
    }
    return false;
  }

 private:
  // Zeroed before the constructor's body runs, which relies on every slot starting out empty.
  std::uint16_t slots_[kSlots] = {};
};

}  // namespace

bool IsModernReservedWord(std::string_view word) {
  // Turns away long words before any hashing. The limit is a bound with room to spare: the longest
  // entry, ALPHANUMERIC-EDITED, has 19 bytes. An entry of more than 32 would sit in the table and
  // still be refused here.
  if (word.empty() || word.size() > kLongestReservedWord) return false;
  // Built at the first call that gets this far. The language lets one thread build it while others
  // wait, and afterwards it is only read, so look-ups from several threads need no lock.
  static const ReservedTable table;
  return table.Has(word);
}

}  // namespace trevica
