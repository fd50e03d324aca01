#include "scan/statement_scanner.h"

#include <cstring>

#include "scan/link_table.h"
#include "textio/console.h"
#include "textio/sjis_text.h"

namespace trevica {

namespace {

constexpr std::size_t kFirstColumn = 6;   // column 7, the indicator column
constexpr std::size_t kEndColumn = 72;    // columns past 72 are not examined

// A keyword as a whole 32-character word field.
struct Keyword {
  Name field;
  explicit Keyword(const char* text) : field(text) {}
};
const Keyword kProcedure("PROCEDURE");
const Keyword kDivision("DIVISION");
const Keyword kSection("SECTION");
const Keyword kCall("CALL");
const Keyword kPerform("PERFORM");
const Keyword kWith("WITH");
const Keyword kVarying("VARYING");
const Keyword kUntil("UNTIL");

}  // namespace

void SplitWords(const SourceRecord& record, LineWords* words) {
  words->first.Blank();
  words->second.Blank();
  const char* text = record.data();
  std::size_t pos = kFirstColumn;
  int count = 0;
  while (pos < kEndColumn) {
    std::size_t start = pos;
    std::size_t length = 0;
    while (pos < kEndColumn) {
      char c = text[pos];
      if (c == ' ') {
        while (pos < kEndColumn && text[pos] == ' ') ++pos;
        break;
      }
      if (c == '.') {
        ++pos;  // spaces after a period start an empty word
        break;
      }
      ++length;
      ++pos;
    }
    ++count;
    if (count == 2) {
      words->first.Assign(std::string_view(text + start, length));
    } else if (count == 3) {
      words->second.Assign(std::string_view(text + start, length));
      return;  // later words are not used
    }
  }
}

StatementScanner::Outcome StatementScanner::Scan(FileSystem* fs, int handle) {
  reader_.Start(fs, handle);
  in_procedure_ = false;
  section_.Blank();
  LineWords words;
  while (reader_.Next()) {
    SplitWords(reader_.record(), &words);
    if (!Recognise(words)) {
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

bool StatementScanner::Recognise(const LineWords& words) {
  static const Name kBlank;
  if (words.first == kProcedure.field && words.second == kDivision.field) {
    in_procedure_ = true;
    return true;
  }
  if (!in_procedure_) return true;
  std::uint64_t line = reader_.line_number();
  LinkTable::Recorded r;
  if (words.second == kSection.field) {
    section_ = words.first;
    r = table_->Record(section_, kBlank, line, hide_);
  } else if (words.first == kCall.field) {
    r = table_->Record(section_, words.second, line, hide_);
  } else if (words.first == kPerform.field) {
    if (words.second == kWith.field || words.second == kVarying.field ||
        words.second == kUntil.field)
      return true;  // an in-line PERFORM
    r = table_->Record(section_, words.second, line, hide_);
  } else {
    return true;
  }
  return r != LinkTable::Recorded::kFull;
}

}  // namespace trevica
