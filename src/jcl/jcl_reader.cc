/*
 * Turns the bytes of a JCL member into units (jobs and procedures) and the calls their steps make.
 * Feed rebuilds physical lines, and Line gives each to in-stream data or to StatementLine, which
 * gathers a statement until FinishStatement hands it on to Exec, Dd or the unit handling. They
 * share the current unit, step and data state, so order matters: an EXEC decides whether a later
 * SYSTSIN is scanned for RUN, and a DD decides how the next lines are taken. Finish comes last and
 * once, since it closes what is still open and moves the result out.
 */
#include "jcl/jcl_reader.h"

#include <algorithm>

namespace trevica {

namespace {

constexpr std::size_t kColumns = 72;    // 73-80 hold sequence numbers
constexpr std::size_t kKeptBytes = 80;  // of a physical line

// Raises ASCII letters only, whatever the locale; other bytes pass unchanged.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

// Only |text| is raised, so |prefix| must already be in upper case or it can't match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Upper(text[i]) != prefix[i]) return false;
  return true;
}

// The result points into |text|, which lets TsoCommand work out an offset from it; text that is
// all blanks gives a null view instead.
std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The first word of |text| (up to a blank) and where it ends.
std::string_view Word(std::string_view text, std::size_t* end) {
  std::size_t i = 0;
  while (i < text.size() && text[i] != ' ') ++i;
  *end = i;
  return text.substr(0, i);
}

// One operand of a statement, with where it begins among the operands.
struct Operand {
  std::string_view text;
  std::size_t at = 0;
};

// The operands between commas outside quotes and parentheses.
std::vector<Operand> SplitOperands(std::string_view text) {
  std::vector<Operand> items;
  int depth = 0;
  bool quote = false;
  std::size_t start = 0;
  // One step past the end acts as a closing comma, so the last operand is stored too, and empty
  // text gives one empty operand. "PGM=A,COND=(0,NE)" gives "PGM=A" at 0 and "COND=(0,NE)" at 6.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ',';
    if (quote) {
      if (c == '\'') quote = false;
      // At the end an open quote must not swallow the closing comma, or the last operand would be
      // lost.
      if (i < text.size()) continue;
    }
    if (c == '\'') {
      quote = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // A stray ")" leaves the depth at 0; below that, no later comma would split until the count
      // came back up.
      if (depth > 0) --depth;
    } else if (c == ',' && (depth == 0 || i == text.size())) {
      // The operands are views, valid only while the text they were split from stays unchanged.
      items.push_back({text.substr(start, i - start), start});
      start = i + 1;
    }
  }
  return items;
}

// The value of the keyword operand |key| ("PGM=") in any case, or false.
bool KeywordValue(const Operand& item, std::string_view key,
                  std::string_view* value) {
  if (!StartsWithNoCase(item.text, key)) return false;
  *value = item.text.substr(key.size());
  return true;
}

// Compares exactly, so the caller passes the name already in upper case.
bool IsTsoProgram(std::string_view program) {
  return program == "IKJEFT01" || program == "IKJEFT1A" ||
         program == "IKJEFT1B";
}

}  // namespace

void JclReader::Lined::Append(std::string_view piece, std::uint64_t line) {
  if (full) return;
  // A piece that just fits leaves |full| unset; the next one that has any bytes sets it, so |full|
  // means that something was cut.
  if (text.size() + piece.size() > kMaxStatementBytes) {
    piece = piece.substr(0, kMaxStatementBytes - text.size());
    full = true;
  }
  starts.emplace_back(text.size(), line);
  text += piece;
}

std::uint64_t JclReader::Lined::LineAt(std::size_t offset) const {
  std::uint64_t line = starts.empty() ? 0 : starts.front().second;
  for (const auto& [at, l] : starts) {
    if (at > offset) break;
    line = l;
  }
  return line;
}

JclReader::JclReader(std::string path, std::string base_name,
                     bool procedure_member)
    : path_(std::move(path)),
      base_name_(UpperCase(base_name)),
      procedure_member_(procedure_member) {}

void JclReader::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, lf);
    // Bytes past the kept width are dropped but still searched for the line end, so a huge line
    // costs no memory and the count of lines stays right.
    if (line_.size() < kKeptBytes)
      line_.append(piece.substr(0, kKeptBytes - line_.size()));
    // The unfinished line waits in line_ for the next Feed or for Finish.
    if (lf == std::string_view::npos) return;
    bytes.remove_prefix(lf + 1);
    std::string_view text = line_;
    if (const std::size_t cr = text.find('\r'); cr != std::string_view::npos)
      text = text.substr(0, cr);
    Line(text.substr(0, kColumns));
    // |text| is a view of line_, so the buffer is cleared only after Line returns; the number
    // moves on last, so that handlers see the line's own.
    line_.clear();
    ++line_no_;
  }
}

JclMember JclReader::Finish() {
  // A last line without a line feed is still in the buffer and is handled here.
  if (!line_.empty()) {
    std::string_view text = line_;
    if (const std::size_t cr = text.find('\r'); cr != std::string_view::npos)
      text = text.substr(0, cr);
    Line(text.substr(0, kColumns));
    line_.clear();
  }
  // Tested before FinishStatement, which clears both flags. The statement is still used as far as
  // it was read.
  if (pending_ && continues_)
    Note(statement_line_, "the statement is continued past the member's end");
  // This may run a DD that opens in-stream data, so EndData follows it.
  FinishStatement();
  EndData();
  return std::move(member_);
}

void JclReader::Note(std::uint64_t line, std::string_view text) {
  member_.notes.push_back("trevica: " + path_ + ":" + std::to_string(line) +
                          ": " + std::string(text));
}

void JclReader::Line(std::string_view text) {
  if (data_ != Data::kNone) {
    const bool delimits = text.substr(0, delimiter_.size()) == delimiter_;
    if (delimits) {
      EndData();
      return;
    }
    // After DD DATA a "//" line is still data; after DD * it ends the data and is then read as a
    // statement below.
    if (data_ == Data::kData || text.substr(0, 2) != "//") {
      if (tso_input_) TsoLine(text);
      return;
    }
    EndData();  // DD *: the next statement ends the data
  }
  // Returning without touching the pending statement lets a comment stand between a statement and
  // its continuation.
  if (text.substr(0, 3) == "//*") return;  // a comment
  if (text.substr(0, 2) != "//") {
    // A "/*" delimiter or JES statement, or a line that is no JCL.
    FinishStatement();
    return;
  }
  StatementLine(text);
}

void JclReader::StatementLine(std::string_view text) {
  // A continuation has a blank in column 3. A line with a name there begins a new statement even
  // when the last one ended in a comma.
  if (pending_ && continues_ && text.size() > 2 && text[2] == ' ') {
    const std::size_t first = text.find_first_not_of(' ', 2);
    if (first != std::string_view::npos) {
      // The operands (or a quoted string) go on where the text begins.
      TakeOperands(text.substr(first));
      if (!continues_) FinishStatement();
      return;
    }
  }
  // The previous statement must run before its name, operation and operands are overwritten below.
  FinishStatement();
  const std::string_view rest = text.substr(2);
  if (TrimBlanks(rest).empty()) {
    // "//" alone: the end of the job.
    if (unit_ >= 0 && !member_.units[static_cast<std::size_t>(unit_)].proc)
      unit_ = -1;
    return;
  }
  std::size_t end = 0;
  // The name is empty when column 3 is blank, as in "// EXEC PGM=A"; units then fall back on the
  // member's name.
  name_ = UpperCase(Word(rest, &end));
  std::string_view after = rest.substr(end);
  const std::size_t op_start = after.find_first_not_of(' ');
  if (op_start == std::string_view::npos) return;  // a name alone
  after.remove_prefix(op_start);
  operation_ = UpperCase(Word(after, &end));
  after.remove_prefix(end);
  pending_ = true;
  continues_ = false;
  in_quote_ = false;
  statement_line_ = line_no_;
  operands_.Clear();
  const std::size_t operands = after.find_first_not_of(' ');
  if (operands != std::string_view::npos) TakeOperands(after.substr(operands));
  // A complete statement runs at once, so that after a DD * the very next line is already taken as
  // data.
  if (!continues_) FinishStatement();
}

void JclReader::TakeOperands(std::string_view text) {
  std::size_t i = 0;
  bool quote = in_quote_;
  // The field ends at the first blank outside quotes, and what follows is remark: "PGM=A, THE
  // SORT" gives "PGM=A,". A doubled quote flips the state twice and so leaves it as it was.
  while (i < text.size() && (quote || text[i] != ' ')) {
    if (text[i] == '\'') quote = !quote;
    ++i;
  }
  const std::string_view field = text.substr(0, i);
  // Remembered so that the note is written only when the limit is first crossed, however many
  // continuations follow.
  const bool was_full = operands_.full;
  operands_.Append(field, line_no_);
  if (!was_full && operands_.full)
    Note(statement_line_, "the statement runs past " +
                              std::to_string(kMaxStatementBytes) +
                              " bytes; the rest of it is not read");
  in_quote_ = quote;
  // Judged from the field as read, not from the kept text, so a statement past its size limit
  // still ends at the right line.
  continues_ = quote || (!field.empty() && field.back() == ',');
}

// Does nothing without a pending statement, so callers may call it freely; the flag is cleared
// first, so each statement runs once.
void JclReader::FinishStatement() {
  if (!pending_) return;
  pending_ = false;
  continues_ = false;
  Statement();
}

// The unit is held by index because the vector may move its elements as it grows. For the same
// reason, use the returned reference before another unit is added.
JclUnit& JclReader::StepUnit() {
  if (unit_ < 0) {
    JclUnit& unit = member_.units.emplace_back();
    unit.name = base_name_;
    unit.proc = procedure_member_;
    unit.line = statement_line_;
    unit_ = static_cast<int>(member_.units.size() - 1);
  }
  return member_.units[static_cast<std::size_t>(unit_)];
}

void JclReader::AddCall(std::string to, JclVerb verb, std::uint64_t line) {
  JclCall& call = StepUnit().calls.emplace_back();
  call.to = std::move(to);
  call.verb = verb;
  call.line = line;
  call.step = step_;
}

// Operations other than these five have no effect. JOB, PROC and PEND also forget the step, so a
// SYSTSIN that follows isn't tied to an earlier TSO step.
void JclReader::Statement() {
  if (operation_ == "JOB") {
    JclUnit& unit = member_.units.emplace_back();
    unit.name = name_.empty() ? base_name_ : name_;
    unit.line = statement_line_;
    unit_ = static_cast<int>(member_.units.size() - 1);
    outer_unit_ = -1;
    step_.clear();
    tso_step_ = false;
  } else if (operation_ == "PROC") {
    // In a job, an in-stream procedure; after PEND the job goes on.
    outer_unit_ =
        unit_ >= 0 && !member_.units[static_cast<std::size_t>(unit_)].proc
            ? unit_
            : -1;
    // The enclosing job was saved above, before unit_ moves to the procedure; units stand in the
    // order they were opened, the job before its procedure.
    JclUnit& unit = member_.units.emplace_back();
    unit.name = name_.empty() ? base_name_ : name_;
    unit.proc = true;
    unit.line = statement_line_;
    unit_ = static_cast<int>(member_.units.size() - 1);
    step_.clear();
    tso_step_ = false;
  } else if (operation_ == "PEND") {
    // Without an enclosing job this is -1, and a later step opens a new unit named after the
    // member.
    unit_ = outer_unit_;
    outer_unit_ = -1;
    step_.clear();
    tso_step_ = false;
  } else if (operation_ == "EXEC") {
    Exec();
  } else if (operation_ == "DD") {
    Dd();
  }
}

// Only the first operand tells what is run; the step name and TSO flag are set even when no call
// results.
void JclReader::Exec() {
  step_ = name_;
  tso_step_ = false;
  const std::vector<Operand> items = SplitOperands(operands_.text);
  if (items.empty() || items[0].text.empty()) return;
  const Operand& first = items[0];
  const std::uint64_t line = operands_.LineAt(first.at);
  std::string_view value;
  if (KeywordValue(first, "PGM=", &value)) {
    // PGM=*.STEP.DD runs what an earlier step wrote: no program by name.
    if (value.empty() || value[0] == '*') {
      // Called for its effect alone: the step's unit exists even if no call is recorded in it.
      StepUnit();
      return;
    }
    std::string program = UpperCase(value);
    // Must precede AddCall, which takes the string away.
    tso_step_ = IsTsoProgram(program);
    AddCall(std::move(program), JclVerb::kExec, line);
  } else if (KeywordValue(first, "PROC=", &value)) {
    if (!value.empty()) AddCall(UpperCase(value), JclVerb::kExecProc, line);
  } else if (first.text.find('=') == std::string_view::npos) {
    AddCall(UpperCase(first.text), JclVerb::kExecProc, line);
  }
}

void JclReader::Dd() {
  const std::vector<Operand> items = SplitOperands(operands_.text);
  if (items.empty()) return;
  const std::string first = UpperCase(items[0].text);
  if (first != "*" && first != "DATA") return;
  data_ = first == "*" ? Data::kStar : Data::kData;
  delimiter_ = "/*";
  // DLM= may stand anywhere among the operands. Its value keeps its case, loses its quotes and is
  // cut to 8 bytes: DLM='@@' gives @@.
  for (const Operand& item : items) {
    std::string_view value;
    if (!KeywordValue(item, "DLM=", &value)) continue;
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
      value = value.substr(1, value.size() - 2);
    if (!value.empty()) delimiter_ = std::string(value.substr(0, 8));
  }
  // The DD name, or the step.DD of an override.
  std::string_view dd = name_;
  if (const std::size_t dot = dd.rfind('.'); dot != std::string_view::npos)
    dd.remove_prefix(dot + 1);
  // The flag comes from the latest EXEC, so a SYSTSIN under another program is passed over as
  // plain data.
  tso_input_ = tso_step_ && dd == "SYSTSIN";
}

void JclReader::EndData() {
  if (data_ == Data::kNone) return;
  // A command whose last line asked for a continuation is still read when the data ends. Line does
  // this before the next statement, while step_ still names the right step.
  if (tso_input_ && tso_joining_) TsoCommand();
  data_ = Data::kNone;
  tso_input_ = false;
  tso_joining_ = false;
}

void JclReader::TsoLine(std::string_view text) {
  std::string_view line = text;
  // Trailing blanks go first, or a "-" or "+" followed by padding would not be seen as the last
  // character.
  const std::size_t last = line.find_last_not_of(' ');
  line = last == std::string_view::npos ? std::string_view()
                                        : line.substr(0, last + 1);
  if (!tso_joining_) {
    tso_.Clear();
    tso_joining_ = true;
  } else if (tso_strip_) {
    // After "+" the parts join without a gap: " RUN PRO+" and "  GRAM(X)" give " RUN PROGRAM(X)".
    // After "-" the leading blanks stay.
    const std::size_t first = line.find_first_not_of(' ');
    line = first == std::string_view::npos ? std::string_view()
                                           : line.substr(first);
  }
  const bool more = !line.empty() && (line.back() == '-' || line.back() == '+');
  // Set for the next line, so it must come after the test above has used the previous line's
  // value.
  tso_strip_ = more && line.back() == '+';
  if (more) line.remove_suffix(1);
  const bool was_full = tso_.full;
  tso_.Append(line, line_no_);
  if (!was_full && tso_.full)
    Note(line_no_, "the TSO command runs past " +
                       std::to_string(kMaxStatementBytes) +
                       " bytes; the rest of it is not read");
  if (!more) {
    TsoCommand();
    tso_joining_ = false;
  }
}

void JclReader::TsoCommand() {
  const std::string_view command = tso_.text;
  std::size_t at = command.find_first_not_of(' ');
  if (at == std::string_view::npos) return;
  std::size_t end = 0;
  if (UpperCase(Word(command.substr(at), &end)) != "RUN") return;
  // RUN PROGRAM(x) or RUN PROG(x), among its other operands.
  for (std::size_t i = at + end; i < command.size(); ++i) {
    // The keyword must follow a blank or comma, so the tail of a longer word such as "XPROG("
    // doesn't count. The scan starts past "RUN", so i - 1 is in range.
    if (command[i - 1] != ' ' && command[i - 1] != ',') continue;
    std::size_t open;
    if (StartsWithNoCase(command.substr(i), "PROGRAM("))
      open = i + 8;
    else if (StartsWithNoCase(command.substr(i), "PROG("))
      open = i + 5;
    else
      continue;
    const std::size_t close = command.find(')', open);
    if (close == std::string_view::npos) return;
    // An all-blank name is a null view with no position in the command, hence the fallback to
    // |open| below. The offset is taken before the quotes are stripped.
    std::string_view name = TrimBlanks(command.substr(open, close - open));
    // The line that holds the name, which may follow that of "PROGRAM(".
    const std::size_t name_at =
        name.empty() ? open
                     : static_cast<std::size_t>(name.data() - command.data());
    if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'')
      name = TrimBlanks(name.substr(1, name.size() - 2));
    if (!name.empty())
      AddCall(UpperCase(name), JclVerb::kTsoRun, tso_.LineAt(name_at));
    // The first program operand ends the search, so a RUN gives at most one call.
    return;
  }
}

bool LooksLikeJcl(std::string_view head) {
  bool first = true;
  while (!head.empty()) {
    const std::size_t lf = head.find('\n');
    std::string_view line = head.substr(0, lf);
    head.remove_prefix(lf == std::string_view::npos ? head.size() : lf + 1);
    if (const std::size_t cr = line.find('\r'); cr != std::string_view::npos)
      line = line.substr(0, cr);
    if (first) {
      if (TrimBlanks(line).empty()) continue;
      if (line.substr(0, 2) != "//") return false;
      first = false;
    }
    // Once the first line has passed, lines that aren't "//" are skipped rather than held against
    // the file, since they may be in-stream data.
    if (line.substr(0, 2) != "//" || line.substr(0, 3) == "//*") continue;
    std::size_t end = 0;
    std::string_view rest = line.substr(2);
    Word(rest, &end);
    rest.remove_prefix(end);
    const std::size_t op = rest.find_first_not_of(' ');
    if (op == std::string_view::npos) continue;
    const std::string operation = UpperCase(Word(rest.substr(op), &end));
    if (operation == "JOB" || operation == "EXEC" || operation == "PROC" ||
        operation == "DD")
      return true;
  }
  return false;
}

JclMember ReadJcl(std::string_view bytes, const std::string& path,
                  const std::string& base_name, bool procedure_member) {
  JclReader reader(path, base_name, procedure_member);
  reader.Feed(bytes);
  return reader.Finish();
}

}  // namespace trevica
