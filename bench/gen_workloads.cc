// Writes the benchmark inputs: fixed-format COBOL sources that trevica
// charts, in the shapes the benchmark rows need.
//
//   gen_workloads OUTDIR [ROW...]   ROW: tiny W1 W1/10 W2 W2/10 W3 W4 W5 W5/10
//                                   W6 W6/10 W7 W7/10 W8 (default all but
//                                   W8)
//
// Layout under OUTDIR (each row in a directory of its own, so that the
// full-size and one-tenth rows have the same file names, chart headings and
// tag prefixes):
//   w1/W1.CBL      one big program: 200 sections, 1000 links, CR LF
//   w1_10/W1.CBL   the same shape with a tenth of the lines
//   w2/W2.CBL      levels of sections, each performing all of the next level
//   w2_10/W2.CBL   the same depth, about a tenth of the chart lines
//   w3/P0001.CBL .. w3/P5000.CBL   small programs of 50 to 500 lines
//   tiny/TINY.CBL  one program of 30 lines: what starting the program costs
//   w4/SYSTEM/SUBSYSTEM[/KIND]/NAME.cbl   a code base of 2,700 programs of
//                  2 to 200 KB in nested directories
//   w5/W5.CBL      W1 with paragraph headers instead of section headers
//   w5_10/W5.CBL   the same with a tenth of the lines
//   w6/W6.CBL      W5 with the paragraphs of W5/10, each repeating all of
//                  its section's links: the same units and links as
//   w6_10/W6.CBL   its tenth
//   w7/P0001.CBL .. w7/P2000.CBL, w7/cpy/*.cpy   2,000 programs that each
//                  COPY 20 of the 200 copybooks in cpy/
//   w7_10/         the first 200 of those programs, the same 200 copybooks
//   w8/SYSTEM/SUBSYSTEM[/KIND]/NAME.cbl, w8/jcl/SYSTEM/NAME.jcl,
//   w8/proclib/NAME.prc   an estate of 20,000 programs calling each other
//                  and 2,000 jobs and 100 procedures that start them (1 GB)
//
// For every row one manifest line goes to stdout, "key=value" separated by
// spaces, with what the row holds and what its chart must come to; the
// runner reads it. Every input is made from a fixed seed with our own
// generator, so the bytes are the same on every machine and library.
//
// How the lines are kept where the scanner sees them: every PERFORM and CALL
// is the first word after column 7 with its target on the same line, every
// section header is "NAME SECTION." after the PROCEDURE DIVISION line, all
// text is upper case, and no line is wider than 72 columns after tab
// expansion (or 80 with the identification area), so no line ever wraps into
// a second record.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Reproducible pseudo-random numbers (splitmix64): the standard
// distributions differ between libraries, so none of them is used.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  std::uint32_t Below(std::uint32_t n) {
    return static_cast<std::uint32_t>(Next() % n);
  }
  // lo .. hi inclusive
  std::uint32_t Between(std::uint32_t lo, std::uint32_t hi) {
    return lo + Below(hi - lo + 1);
  }
  // true with probability percent/100
  bool Percent(std::uint32_t percent) { return Below(100) < percent; }

 private:
  std::uint64_t state_;
};

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "gen_workloads: %s\n", what.c_str());
  std::exit(2);
}

std::string Num(std::uint64_t v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llu", width,
                static_cast<unsigned long long>(v));
  return buf;
}

// The column after which the next character lands, following the reader's
// tab rule (stops every 8 columns; a tab yields at least one space).
int ExpandedWidth(std::string_view line) {
  int col = 0;  // columns used so far
  for (char c : line) {
    if (c == '\t') {
      col = (col / 8 + 1) * 8;
    } else {
      ++col;
    }
  }
  return col;
}

// ---------------------------------------------------------------------------
// Writes one source file line by line with CR LF, in one of a few layouts.
enum class Layout {
  kFull,     // sequence number, indicator, text padded to col 72, ident area
  kTrimmed,  // sequence number, indicator, text, no trailing spaces
  kTabbed,   // tab in place of sequence number/indicator/indent, no ident
};

class SourceWriter {
 public:
  SourceWriter(const std::filesystem::path& path, std::string ident,
               std::string_view line_end = "\r\n")
      : path_(path), ident_(std::move(ident)), line_end_(line_end) {
    if (ident_.size() != 8) Die("identification area must be 8 characters");
    file_ = std::fopen(path.string().c_str(), "wb");
    if (file_ == nullptr) Die("cannot create " + path.string());
    buf_.reserve(kFlushAt + 256);
  }
  SourceWriter(const SourceWriter&) = delete;
  SourceWriter& operator=(const SourceWriter&) = delete;
  ~SourceWriter() { Close(); }

  void Close() {
    if (file_ == nullptr) return;
    Flush();
    if (std::fclose(file_) != 0) Die("cannot write " + path_.string());
    file_ = nullptr;
  }

  // |text| is what stands from column 8 on (area A starts in column 8, area
  // B in column 12); |indicator| goes to column 7.
  void Line(std::string_view text, Layout layout, char indicator = ' ') {
    if (text.size() > 65)
      Die("text wider than columns 8-72: " + std::string(text));
    std::string line;
    switch (layout) {
      case Layout::kFull:
        line = Num(Sequence(), 6);
        line += indicator;
        line += text;
        line.append(65 - text.size(), ' ');
        line += ident_;
        break;
      case Layout::kTrimmed:
        line = Num(Sequence(), 6);
        line += indicator;
        line += text;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        break;
      case Layout::kTabbed: {
        if (indicator != ' ') Die("tabbed layout has no indicator");
        // A tab in column 1 or 7 lands on column 9; three spaces more reach
        // area B. Area A text (column 8) cannot be reached by a tab, so such
        // lines keep their sequence number.
        std::string_view body = text;
        std::size_t lead = body.find_first_not_of(' ');
        if (lead == std::string_view::npos || lead < 4) {
          Line(text, Layout::kTrimmed, indicator);
          return;
        }
        body.remove_prefix(lead);
        // The text belongs in column 8 + lead; after the tab the next
        // character goes to column 9, so lead - 1 spaces follow it.
        const std::string indent(lead - 1, ' ');
        switch (Sequence() % 3) {
          case 0:
            line = "\t" + indent;
            break;
          case 1:
            line = Num(Sequence(), 6) + "\t" + indent;
            break;
          default:
            // Two tabs where the indent is deep enough: column 1 -> 9 -> 17.
            if (lead - 1 >= 8) {
              line = "\t\t" + std::string(lead - 1 - 8, ' ');
            } else {
              line = "\t" + indent;
            }
            break;
        }
        // A tab between the verb and its first operand.
        std::string b(body);
        std::size_t sp = b.find(' ');
        if (sp != std::string::npos && sp + 1 < b.size() && b[sp + 1] != ' ' &&
            b[0] != '\'') {
          b[sp] = '\t';
        }
        line += b;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (ExpandedWidth(line) > 72) {
          Line(text, Layout::kTrimmed, indicator);
          return;
        }
        break;
      }
    }
    if (ExpandedWidth(line) > 80) Die("line wider than 80 columns: " + line);
    Raw(line);
  }

  void Comment(std::string_view text, Layout layout) {
    Line(text, layout == Layout::kTabbed ? Layout::kFull : layout, '*');
  }

  void Blank() { Raw(""); }

  std::uint64_t lines() const { return lines_; }
  std::uint64_t bytes() const { return bytes_; }

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;

  std::uint64_t Sequence() const { return ((lines_ + 1) * 10) % 1000000; }

  void Raw(std::string_view line) {
    buf_ += line;
    buf_ += line_end_;
    ++lines_;
    bytes_ += line.size() + line_end_.size();
    if (buf_.size() >= kFlushAt) Flush();
  }

  void Flush() {
    if (!buf_.empty() &&
        std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size()) {
      Die("cannot write " + path_.string());
    }
    buf_.clear();
  }

  std::filesystem::path path_;
  std::string ident_;
  std::string line_end_;
  std::FILE* file_ = nullptr;
  std::string buf_;
  std::uint64_t lines_ = 0;
  std::uint64_t bytes_ = 0;
};

// Picks the layout of one line from the percentages of a style.
struct Style {
  std::uint32_t tabbed_percent;
  std::uint32_t trimmed_percent;  // the rest is kFull
  Layout Pick(Rng& rng) const {
    std::uint32_t r = rng.Below(100);
    if (r < tabbed_percent) return Layout::kTabbed;
    if (r < tabbed_percent + trimmed_percent) return Layout::kTrimmed;
    return Layout::kFull;
  }
};

// ---------------------------------------------------------------------------
// Program pieces shared by all workloads.

constexpr std::array<std::string_view, 24> kSectionWords = {
    "MAIN-CONTROL",  "INITIALIZE",   "OPEN-FILES",    "READ-INPUT",
    "EDIT-RECORD",   "CHECK-KEYS",   "CALC-AMOUNTS",  "UPDATE-MASTER",
    "WRITE-OUTPUT",  "PRINT-REPORT", "PRINT-HEADER",  "PRINT-DETAIL",
    "PRINT-TOTALS",  "CLOSE-FILES",  "ERROR-HANDLER", "LOAD-TABLES",
    "SEARCH-TABLE",  "FORMAT-DATE",  "CONVERT-CODES", "ACCUMULATE",
    "VALIDATE-ACCT", "BUILD-KEY",    "SORT-RECORDS",  "TERMINATE"};

constexpr std::array<std::string_view, 8> kDataKinds = {"WS-CNT", "WS-AMT",
                                                        "WS-KEY", "WS-IDX",
                                                        "WS-TOT", "WS-RATE",
                                                        "WS-QTY", "WS-SUB"};

std::string DataName(Rng& rng, std::uint32_t pool) {
  return std::string(kDataKinds[rng.Below(kDataKinds.size())]) + "-" +
         Num(rng.Below(pool) + 1, 3);
}

std::string FlagName(Rng& rng, std::uint32_t pool) {
  return "WS-FLAG-" + Num(rng.Below(pool) + 1, 3);
}

void WriteDataDivision(SourceWriter& w, Rng& rng, const Style& style,
                       std::string_view program_id, std::uint32_t pool) {
  w.Line("IDENTIFICATION DIVISION.", Layout::kFull);
  w.Line("PROGRAM-ID. " + std::string(program_id) + ".", Layout::kFull);
  w.Line("AUTHOR. BATCH SYSTEMS GROUP.", Layout::kFull);
  w.Line("DATE-WRITTEN. 1994-03-17.", Layout::kFull);
  w.Comment("----------------------------------------------------------------",
            Layout::kFull);
  w.Comment(" " + std::string(program_id) + "  NIGHTLY ACCOUNT UPDATE RUN",
            Layout::kFull);
  w.Comment("----------------------------------------------------------------",
            Layout::kFull);
  w.Line("ENVIRONMENT DIVISION.", Layout::kFull);
  w.Line("CONFIGURATION SECTION.", Layout::kFull);
  w.Line("SOURCE-COMPUTER. IBM-370.", Layout::kFull);
  w.Line("OBJECT-COMPUTER. IBM-370.", Layout::kFull);
  w.Line("INPUT-OUTPUT SECTION.", Layout::kFull);
  w.Line("FILE-CONTROL.", Layout::kFull);
  w.Line("    SELECT IN-FILE ASSIGN TO INFILE.", Layout::kFull);
  w.Line("    SELECT OUT-FILE ASSIGN TO OUTFILE.", Layout::kFull);
  w.Line("DATA DIVISION.", Layout::kFull);
  w.Line("FILE SECTION.", Layout::kFull);
  w.Line("FD  IN-FILE RECORDING MODE IS F.", Layout::kFull);
  w.Line("01  IN-REC                   PIC X(80).", Layout::kFull);
  w.Line("FD  OUT-FILE RECORDING MODE IS F.", Layout::kFull);
  w.Line("01  OUT-REC                  PIC X(132).", Layout::kFull);
  w.Line("WORKING-STORAGE SECTION.", Layout::kFull);
  w.Line("01  WS-FLAGS.", Layout::kFull);
  for (std::uint32_t i = 1; i <= pool; ++i) {
    w.Line("    05  WS-FLAG-" + Num(i, 3) + "          PIC X VALUE 'N'.",
           style.Pick(rng));
  }
  w.Line("01  WS-WORK-AREA.", Layout::kFull);
  for (std::string_view kind : kDataKinds) {
    for (std::uint32_t i = 1; i <= pool; ++i) {
      std::string item = "    05  " + std::string(kind) + "-" + Num(i, 3);
      if (item.size() < 29) item.append(29 - item.size(), ' ');
      item += "PIC S9(7)V99 COMP-3 VALUE ZERO.";
      w.Line(item, style.Pick(rng));
    }
  }
  w.Line("01  WS-I                     PIC S9(4) COMP VALUE ZERO.",
         Layout::kFull);
  w.Line("01  WS-EOF-FLAG              PIC X VALUE 'N'.", Layout::kFull);
  w.Line("01  WS-RETURN-CODE           PIC S9(4) COMP VALUE ZERO.",
         Layout::kFull);
  w.Comment("", Layout::kFull);
}

// One recorded link of a section: what follows PERFORM or CALL.
struct Link {
  enum Kind { kSection, kParagraph, kCall } kind;
  std::string callee;  // as the link table holds it (quotes for CALL)
  std::string thru;    // a paragraph or exit that can end a THRU range
};

std::string LinkStatement(const Link& link, Rng& rng, std::uint32_t pool) {
  if (link.kind == Link::kCall) {
    switch (rng.Below(3)) {
      case 0:
        return "CALL " + link.callee + " USING " + DataName(rng, pool) + " " +
               "WS-RETURN-CODE";
      case 1:
        return "CALL " + link.callee + " USING IN-REC";
      default:
        return "CALL " + link.callee;
    }
  }
  switch (rng.Below(6)) {
    case 0:
      return "PERFORM " + link.callee + " UNTIL " + FlagName(rng, pool) +
             " = 'Y'";
    case 1:
      if (!link.thru.empty()) {
        return "PERFORM " + link.callee + " THRU " + link.thru;
      }
      return "PERFORM " + link.callee;
    case 2:
      return "PERFORM " + link.callee + " " + Num(rng.Between(2, 9), 1) +
             " TIMES";
    default:
      return "PERFORM " + link.callee;
  }
}

// The same statement for |link|, the |index|-th of its section, always
// with or always without its THRU end (by |index|), so that every
// statement of the link is one link for --modern too.
std::string SteadyLinkStatement(const Link& link, std::size_t index, Rng& rng,
                                std::uint32_t pool) {
  if (link.kind == Link::kCall) return LinkStatement(link, rng, pool);
  if (index % 2 == 1 && !link.thru.empty())
    return "PERFORM " + link.callee + " THRU " + link.thru;
  switch (rng.Below(3)) {
    case 0:
      return "PERFORM " + link.callee + " UNTIL " + FlagName(rng, pool) +
             " = 'Y'";
    case 1:
      return "PERFORM " + link.callee + " " + Num(rng.Between(2, 9), 1) +
             " TIMES";
    default:
      return "PERFORM " + link.callee;
  }
}

// How a section's links are repeated after their first statements: each
// time one picked at random, or all of them in turn in every paragraph,
// each in its steady form (SteadyLinkStatement).
enum class Repeats { kRandom, kInTurn };

// The plan of one section: its name, its distinct links, and how many lines
// its body takes after the header.
struct SectionPlan {
  std::string name;    // section name
  std::string prefix;  // "S042": paragraph names begin with it
  std::vector<Link> links;
  std::uint32_t body_lines = 0;
  std::uint32_t paragraphs = 1;  // paragraphs PREFIX-P000, -P010, ...
};

// Up to two more links of program |f|'s unit |k|, as room allows: PERFORMs
// of its own paragraphs and CALLs of programs; then every callee once, as
// a repeated callee name within one unit would merge into one link.
void AddParagraphsAndCalls(SectionPlan* plan, std::uint32_t f, std::uint32_t k,
                           Rng* rng) {
  SectionPlan& p = *plan;
  std::uint32_t extra = rng->Below(3);
  std::uint32_t para = 1;
  while (extra-- > 0 && p.links.size() < (p.body_lines - 4) / 3) {
    std::string callee;
    if (para < p.paragraphs && rng->Percent(50)) {
      callee.append(p.prefix).append("-P").append(Num(para * 10, 3));
      p.links.push_back({Link::kParagraph, callee, ""});
      ++para;
    } else {
      callee.append("'SUB")
          .append(Num((f * 7 + k * 3 + p.links.size()) % 1000, 3))
          .append("X'");
      p.links.push_back({Link::kCall, callee, ""});
    }
  }
  std::set<std::string> seen;
  std::vector<Link> unique;
  for (const Link& l : p.links)
    if (seen.insert(l.callee).second) unique.push_back(l);
  p.links = unique;
}

// Writes the body of one section, exactly |plan.body_lines| lines after its
// header. The section's links are first written in its first paragraph, one
// on every second line; after that every |repeat_every|-th line repeats one
// of them. The other lines are ordinary statements, in-line PERFORM, IF and
// EVALUATE blocks, paragraph headers, comments and a few blank lines, none
// of which the scanner records. Each paragraph ends with a period; the
// section ends with its exit paragraph.
class BodyWriter {
 public:
  BodyWriter(SourceWriter& w, Rng& rng, const Style& style, std::uint32_t pool)
      : w_(w), rng_(rng), style_(style), pool_(pool) {}

  void Write(const SectionPlan& plan, std::uint32_t repeat_every,
             Repeats repeats = Repeats::kRandom) {
    const bool in_turn = repeats == Repeats::kInTurn;
    std::size_t next_repeat = 0;  // in turn: the link to repeat next
    const std::uint32_t n = plan.body_lines;
    if (n < 4 + plan.links.size() * 2)
      Die("section " + plan.name + " too short");
    const std::uint32_t usable = n - 2;  // the exit paragraph takes two lines
    const std::uint32_t per_para =
        std::max<std::uint32_t>(usable / plan.paragraphs, 2);
    std::uint32_t next_para = 1;
    std::size_t first_links = 0;
    open_.clear();
    for (std::uint32_t i = 0; i < usable; ++i) {
      if (i == 0) {
        w_.Line(plan.prefix + "-P000.", Layout::kFull);
        continue;
      }
      if (next_para < plan.paragraphs && i == next_para * per_para) {
        if (!open_.empty()) Die("block left open before a paragraph header");
        w_.Line(plan.prefix + "-P" + Num(next_para * 10, 3) + ".",
                Layout::kFull);
        ++next_para;
        next_repeat = 0;
        continue;
      }
      const std::uint32_t boundary =
          next_para < plan.paragraphs ? next_para * per_para : usable;
      const std::uint32_t rem = boundary - i;  // lines left, this one included
      if (open_.size() >= rem) {
        CloseOne(rem == 1);
        continue;
      }
      if (first_links < plan.links.size() && i % 2 == 0) {
        const Link& l = plan.links[first_links];
        Statement(in_turn ? SteadyLinkStatement(l, first_links, rng_, pool_)
                          : LinkStatement(l, rng_, pool_),
                  rem == 1);
        ++first_links;
        continue;
      }
      if (first_links == plan.links.size() && !plan.links.empty() &&
          i % repeat_every == repeat_every - 1) {
        if (in_turn) {
          const std::size_t k = next_repeat++ % plan.links.size();
          Statement(SteadyLinkStatement(plan.links[k], k, rng_, pool_),
                    rem == 1);
        } else {
          const Link& l = plan.links[rng_.Below(plan.links.size())];
          Statement(LinkStatement(l, rng_, pool_), rem == 1);
        }
        continue;
      }
      Filler(plan, rem);
    }
    if (!open_.empty()) Die("block left open at the end of a section");
    if (first_links != plan.links.size()) {
      Die("section " + plan.name + " could not place its links");
    }
    w_.Line(plan.prefix + "-EXIT.", Layout::kFull);
    w_.Line("    EXIT.", style_.Pick(rng_));
  }

 private:
  struct Block {
    std::string end;      // END-IF, END-PERFORM, END-EVALUATE
    bool marked = false;  // IF: ELSE written; EVALUATE: a WHEN written
  };

  std::string Indent() const { return std::string(4 + 3 * open_.size(), ' '); }

  // A statement in area B; the last line of a paragraph ends the sentence.
  void Statement(const std::string& text, bool last) {
    w_.Line(Indent() + text + (last ? "." : ""), style_.Pick(rng_));
  }

  void CloseOne(bool last) {
    std::string end = open_.back().end;
    open_.pop_back();
    w_.Line(Indent() + end + (last ? "." : ""), style_.Pick(rng_));
  }

  void Filler(const SectionPlan& plan, std::uint32_t rem) {
    if (rem == 1) {  // open_ is empty here
      Statement(PlainStatement(plan), true);
      return;
    }
    if (!open_.empty() && open_.back().end == "END-EVALUATE" &&
        !open_.back().marked) {
      open_.back().marked = true;
      const std::string a = DataName(rng_, pool_);
      w_.Line(Indent() + "WHEN " + a + " = " + Num(rng_.Between(1, 9), 1),
              style_.Pick(rng_));
      return;
    }
    if (!open_.empty() && rng_.Percent(18)) {
      CloseOne(false);
      return;
    }
    const std::uint32_t r = rng_.Below(100);
    if (r < 9) {
      Comment(plan);
      return;
    }
    if (r < 10) {
      w_.Blank();
      return;
    }
    // An opened block needs its own line, one inside and its end line.
    if (r < 22 && open_.size() < 3 && open_.size() + 3 <= rem) {
      Open();
      return;
    }
    Statement(PlainStatement(plan), false);
  }

  void Comment(const SectionPlan& plan) {
    const Layout layout = style_.Pick(rng_);
    switch (rng_.Below(6)) {
      case 0:
        w_.Comment("    PERFORM " + plan.prefix +
                       "-OLD-ROUTINE  (REMOVED 1998)",
                   layout);
        break;
      case 1:
        w_.Comment(" OLD-" + plan.prefix + " SECTION.  RETIRED, SEE CR 4411",
                   layout);
        break;
      case 2:
        w_.Comment(
            "----------------------------------------------------------------",
            layout);
        break;
      case 3:
        w_.Comment("    CALL 'OLDPGM' USING " + DataName(rng_, pool_), layout);
        break;
      default:
        w_.Comment(" " + plan.prefix + ": ACCUMULATE " + DataName(rng_, pool_) +
                       " BEFORE THE CONTROL BREAK",
                   layout);
        break;
    }
  }

  void Open() {
    switch (rng_.Below(5)) {
      case 0:
        w_.Line(Indent() + "PERFORM VARYING WS-I FROM 1 BY 1 UNTIL WS-I > " +
                    Num(rng_.Between(2, 99), 2),
                style_.Pick(rng_));
        open_.push_back({"END-PERFORM"});
        break;
      case 1:
        w_.Line(Indent() + "PERFORM UNTIL " + FlagName(rng_, pool_) + " = 'Y'",
                style_.Pick(rng_));
        open_.push_back({"END-PERFORM"});
        break;
      case 2:
        w_.Line(Indent() + "EVALUATE TRUE", style_.Pick(rng_));
        open_.push_back({"END-EVALUATE"});
        break;
      default:
        w_.Line(Indent() + "IF " + DataName(rng_, pool_) + " > " +
                    DataName(rng_, pool_),
                style_.Pick(rng_));
        open_.push_back({"END-IF"});
        break;
    }
  }

  std::string PlainStatement(const SectionPlan& plan) {
    const std::string a = DataName(rng_, pool_);
    const std::string b = DataName(rng_, pool_);
    switch (rng_.Below(16)) {
      case 0:
      case 1:
      case 2:
        return "MOVE " + a + " TO " + b;
      case 3:
        return "MOVE ZERO TO " + a;
      case 4:
        return "MOVE 'Y' TO " + FlagName(rng_, pool_);
      case 5:
      case 6:
        return "ADD 1 TO " + a;
      case 7:
        return "ADD " + a + " TO " + b + " GIVING WS-TOT-001";
      case 8:
        return "SUBTRACT " + a + " FROM " + b;
      case 9:
        return "COMPUTE " + a + " = " + b + " * " +
               Num(rng_.Between(2, 99), 2) + " + WS-AMT-001";
      case 10:
        if (!open_.empty() && open_.back().end == "END-IF" &&
            !open_.back().marked) {
          open_.back().marked = true;
          return "ELSE";
        }
        return "INITIALIZE " + a;
      case 11:
        if (!open_.empty() && open_.back().end == "END-EVALUATE") {
          return "WHEN OTHER";
        }
        return "DISPLAY '" + plan.prefix + " STEP ' " + a + " UPON CONSOLE";
      case 12:
        // A PERFORM that is not the first word: nothing is recorded for it.
        return "IF " + FlagName(rng_, pool_) + " = 'Y' PERFORM " + plan.prefix +
               "-EXIT";
      case 13:
        return "READ IN-FILE AT END MOVE 'Y' TO WS-EOF-FLAG";
      case 14:
        return "MULTIPLY " + a + " BY " + b;
      default:
        return "CONTINUE";
    }
  }

  SourceWriter& w_;
  Rng& rng_;
  const Style& style_;
  std::uint32_t pool_;
  std::vector<Block> open_;
};

struct Manifest {
  std::string row, path;
  std::uint64_t files = 1, lines = 0, bytes = 0, sections = 0, links = 0;
  std::uint64_t chart_lines = 0;  // heading + roots + node lines, per file
  std::string extra;
  void Print() const {
    std::printf(
        "row=%s path=%s files=%llu lines=%llu bytes=%llu sections=%llu "
        "links=%llu chart_lines=%llu%s%s\n",
        row.c_str(), path.c_str(), static_cast<unsigned long long>(files),
        static_cast<unsigned long long>(lines),
        static_cast<unsigned long long>(bytes),
        static_cast<unsigned long long>(sections),
        static_cast<unsigned long long>(links),
        static_cast<unsigned long long>(chart_lines), extra.empty() ? "" : " ",
        extra.c_str());
    std::fflush(stdout);
  }
};

// ---------------------------------------------------------------------------
// W1: one big program. 200 sections in a 4-ary tree of PERFORMs (section k
// performs sections 4k+1 .. 4k+4), every section with exactly 4 distinct
// links (sections that have fewer than 4 children fill up with PERFORMs of
// their own paragraphs and CALLs), so the table holds 200 section entries +
// 800 links = 1000, all of them recorded. One line in ten repeats a link.
// The chart: heading, one root, and one node line per link = 802 lines.

constexpr std::uint32_t kW1Sections = 200;
constexpr std::uint32_t kW1LinksPerSection = 4;

// W5 is W1 with a paragraph header where W1 has a section header: one
// program of paragraphs only, the same size, the same PERFORMs and CALLs.
// W6 is W5 with the paragraphs W5/10 has, whatever its size, and every
// link of a section repeated in turn in each of them, always in the same
// form: at full size and at a tenth the --modern model (whose units are
// the paragraphs) is the same, and only the lines between grow.
enum class W1Kind { kSections, kParagraphs, kSteadyParagraphs };
constexpr std::uint64_t kW1Lines = 2'000'000, kW1TenthLines = 200'000;
Manifest WriteW1(const std::filesystem::path& dir, std::string_view row,
                 std::uint64_t total_lines, std::uint64_t seed,
                 W1Kind kind = W1Kind::kSections,
                 const char* file_name = "W1.CBL") {
  std::filesystem::create_directories(dir);
  const bool paragraphs_only = kind != W1Kind::kSections;
  const bool steady = kind == W1Kind::kSteadyParagraphs;
  // The lines of the program whose paragraphs this one has.
  const std::uint64_t paragraph_plan_lines =
      steady ? kW1TenthLines : total_lines;
  const std::filesystem::path file = dir / file_name;
  Rng rng(seed);
  const Style style{4, 2};
  const std::uint32_t pool = 120;
  SourceWriter w(file, "W1BIGPGM");
  WriteDataDivision(w, rng, style, "W1BIGPGM", pool);
  w.Line("PROCEDURE DIVISION.", Layout::kFull);

  std::vector<SectionPlan> plans(kW1Sections);
  for (std::uint32_t k = 0; k < kW1Sections; ++k) {
    plans[k].prefix = "S" + Num(k, 3);
    plans[k].name =
        plans[k].prefix + "-" +
        std::string(
            k == 0 ? kSectionWords[0]
                   : kSectionWords[1 + (k - 1) % (kSectionWords.size() - 1)]);
  }
  // Lines left for the section bodies (each section also has its header).
  const std::uint64_t fixed = w.lines() + kW1Sections;
  if (std::min(total_lines, paragraph_plan_lines) < fixed + kW1Sections * 40)
    Die("W1 line count too small");
  const std::uint64_t body_total = total_lines - fixed;
  const std::uint64_t paragraph_plan_body = paragraph_plan_lines - fixed;
  std::uint64_t links = 0;
  std::set<std::pair<std::string, std::string>> distinct;
  for (std::uint32_t k = 0; k < kW1Sections; ++k) {
    SectionPlan& p = plans[k];
    p.body_lines = static_cast<std::uint32_t>(
        body_total / kW1Sections + (k < body_total % kW1Sections ? 1 : 0));
    const auto plan_body = static_cast<std::uint32_t>(
        paragraph_plan_body / kW1Sections +
        (k < paragraph_plan_body % kW1Sections ? 1 : 0));
    p.paragraphs = std::max<std::uint32_t>(2, plan_body / 45);
    for (std::uint32_t c = 4 * k + 1; c <= 4 * k + 4 && c < kW1Sections; ++c) {
      p.links.push_back(
          {Link::kSection, plans[c].name, plans[c].prefix + "-EXIT"});
    }
    std::uint32_t para = 1;
    while (p.links.size() < kW1LinksPerSection) {
      if (rng.Percent(50) && para < p.paragraphs) {
        p.links.push_back(
            {Link::kParagraph, p.prefix + "-P" + Num(para * 10, 3), ""});
        ++para;
      } else {
        p.links.push_back(
            {Link::kCall, "'SUB" + Num(k * 10 + p.links.size(), 4) + "'", ""});
      }
    }
    for (const Link& l : p.links) distinct.insert({p.name, l.callee});
    distinct.insert({p.name, ""});
  }
  BodyWriter body(w, rng, style, pool);
  for (const SectionPlan& p : plans) {
    w.Line(p.name + (paragraphs_only ? "." : " SECTION."), Layout::kFull);
    body.Write(p, 10, steady ? Repeats::kInTurn : Repeats::kRandom);
    links += 1 + p.links.size();
  }
  w.Close();
  if (w.lines() != total_lines) {
    Die("W1 came out with " + std::to_string(w.lines()) + " lines, wanted " +
        std::to_string(total_lines));
  }
  if (distinct.size() != links || links != 1000) Die("W1 link plan is off");
  Manifest m;
  m.row = row;
  m.path = (std::filesystem::path(dir.filename()) / file_name).string();
  m.lines = w.lines();
  m.bytes = w.bytes();
  if (paragraphs_only) {
    // No section: what is charted depends on the reading mode; the
    // runner checks only that the runs succeed.
    m.sections = 0;
    m.links = 0;
    m.chart_lines = 0;
    m.extra = "paragraph_headers=" + std::to_string(kW1Sections);
    return m;
  }
  m.sections = kW1Sections;
  m.links = links;
  m.chart_lines = 1 + 1 + (links - kW1Sections);
  return m;
}

// ---------------------------------------------------------------------------
// W2: a wide chart. A root section performs every section of level 1, and
// every section of level n performs every section of level n+1. A section
// performed from several places is drawn with its whole subtree under each
// caller, so level n contributes w1*w2*...*wn node lines. The depth stays
// at 12, well inside the limit of 20, and both rows have the same depth so
// that their lines have the same average length.

constexpr std::array<std::uint32_t, 12> kW2Widths = {3, 3, 3, 3, 3, 3,
                                                     3, 3, 3, 4, 4, 5};
constexpr std::array<std::uint32_t, 12> kW2TenthWidths = {2, 2, 2, 2, 2, 3,
                                                          3, 3, 3, 3, 4, 5};

template <std::size_t N>
std::uint64_t W2NodeLines(const std::array<std::uint32_t, N>& widths) {
  std::uint64_t total = 0, product = 1;
  for (std::uint32_t w : widths) {
    product *= w;
    total += product;
  }
  return total;
}

template <std::size_t N>
Manifest WriteW2(const std::filesystem::path& dir, std::string_view row,
                 const std::array<std::uint32_t, N>& widths,
                 std::uint64_t seed) {
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "W2.CBL";
  Rng rng(seed);
  const Style style{4, 6};
  const std::uint32_t pool = 10;
  SourceWriter w(file, "W2WIDE  ");
  WriteDataDivision(w, rng, style, "W2WIDE", pool);
  w.Line("PROCEDURE DIVISION.", Layout::kFull);

  auto name = [](std::size_t level, std::uint32_t i) {
    return "LV" + Num(level, 2) + "-S" + Num(i, 2);
  };
  auto section = [&](const std::string& sec, std::size_t next_level) {
    w.Line(sec + " SECTION.", Layout::kFull);
    w.Comment(
        "----------------------------------------------------------------",
        Layout::kFull);
    w.Line(sec + "-P000.", Layout::kFull);
    w.Line("    ADD 1 TO " + DataName(rng, pool), style.Pick(rng));
    if (next_level <= N) {
      for (std::uint32_t j = 1; j <= widths[next_level - 1]; ++j) {
        w.Line("    PERFORM " + name(next_level, j), style.Pick(rng));
        if (rng.Percent(30)) {
          w.Line("    MOVE " + DataName(rng, pool) + " TO " +
                     DataName(rng, pool),
                 style.Pick(rng));
        }
      }
    } else {
      w.Line("    MOVE " + DataName(rng, pool) + " TO " + DataName(rng, pool),
             style.Pick(rng));
    }
    w.Line(sec + "-EXIT.", Layout::kFull);
    w.Line("    EXIT.", Layout::kFull);
  };
  std::uint64_t sections = 1, links = 1 + widths[0];
  section("W2-ROOT", 1);
  for (std::size_t level = 1; level <= N; ++level) {
    for (std::uint32_t i = 1; i <= widths[level - 1]; ++i) {
      section(name(level, i), level + 1);
      ++sections;
      links += 1 + (level < N ? widths[level] : 0);
    }
  }
  w.Close();
  if (links > 1000) Die("W2 needs more links than the table holds");
  Manifest m;
  m.row = row;
  m.path = (std::filesystem::path(dir.filename()) / "W2.CBL").string();
  m.lines = w.lines();
  m.bytes = w.bytes();
  m.sections = sections;
  m.links = links;
  const std::uint64_t nodes = W2NodeLines(widths);
  m.chart_lines = 1 + 1 + nodes;
  std::string ws;
  for (std::uint32_t x : widths)
    ws += (ws.empty() ? "" : ",") + std::to_string(x);
  m.extra = "node_lines=" + std::to_string(nodes) +
            " depth=" + std::to_string(N) + " widths=" + ws;
  return m;
}

// ---------------------------------------------------------------------------
// W3: 5000 small programs, 50 to 500 lines each. Each has 2 to 8 sections in
// a tree of PERFORMs (every section after the first is performed by one
// earlier section), a few PERFORMs of paragraphs and CALLs, and one line in
// ten repeating a link.

constexpr std::uint32_t kW3Files = 5000;

// A short data division for a short program.
void WriteShortDataDivision(SourceWriter& w, Rng& rng, const Style& style,
                            const std::string& id, std::uint32_t pool) {
  w.Line("IDENTIFICATION DIVISION.", Layout::kFull);
  w.Line("PROGRAM-ID. " + id + ".", Layout::kFull);
  w.Comment(" " + id + "  DAILY EXTRACT", style.Pick(rng));
  w.Line("ENVIRONMENT DIVISION.", style.Pick(rng));
  w.Line("DATA DIVISION.", style.Pick(rng));
  w.Line("WORKING-STORAGE SECTION.", style.Pick(rng));
  w.Line("01  WS-FLAGS.", style.Pick(rng));
  for (std::uint32_t i = 1; i <= pool; ++i) {
    w.Line("    05  WS-FLAG-" + Num(i, 3) + "          PIC X VALUE 'N'.",
           style.Pick(rng));
  }
  w.Line("01  WS-WORK.", style.Pick(rng));
  for (std::string_view kind : kDataKinds) {
    w.Line("    05  " + std::string(kind) + "-001 PIC S9(7) COMP-3.",
           style.Pick(rng));
  }
  w.Line("01  WS-I                     PIC S9(4) COMP.", style.Pick(rng));
  w.Line("01  WS-EOF-FLAG              PIC X VALUE 'N'.", style.Pick(rng));
  w.Line("01  WS-RETURN-CODE           PIC S9(4) COMP.", style.Pick(rng));
}

Manifest WriteW3(const std::filesystem::path& dir, std::string_view row,
                 std::uint64_t seed) {
  std::filesystem::create_directories(dir);
  Rng rng(seed);
  Manifest m;
  m.row = row;
  m.path = dir.filename().string();
  m.files = kW3Files;
  std::uint64_t chart_lines = 0;
  for (std::uint32_t f = 1; f <= kW3Files; ++f) {
    const std::string id = "P" + Num(f, 4);
    const std::uint32_t target = rng.Between(50, 500);
    // Some shops keep the identification area, others trim their lines.
    const Style style = rng.Percent(60) ? Style{3, 2} : Style{3, 85};
    const std::uint32_t pool = 8;
    SourceWriter w(dir / (id + ".CBL"), id + "   ");
    WriteShortDataDivision(w, rng, style, id, pool);
    w.Line("PROCEDURE DIVISION.", Layout::kFull);
    const std::uint32_t used = static_cast<std::uint32_t>(w.lines());
    // Sections: 2..8, at least ~16 body lines each.
    const std::uint32_t room = target - used;
    const std::uint32_t nsec =
        std::min<std::uint32_t>(rng.Between(2, 8),
                                std::max<std::uint32_t>(2, room / 17));
    std::vector<SectionPlan> plans(nsec);
    for (std::uint32_t k = 0; k < nsec; ++k) {
      plans[k].prefix = std::string("A").append(Num(k + 1, 3));
      plans[k].name =
          plans[k].prefix + "-" +
          std::string(kSectionWords[(f + k * 7) % kSectionWords.size()]);
    }
    const std::uint32_t body_total = room - nsec;
    std::uint64_t links = 0;
    for (std::uint32_t k = 0; k < nsec; ++k) {
      SectionPlan& p = plans[k];
      p.body_lines = body_total / nsec + (k < body_total % nsec ? 1 : 0);
      p.paragraphs = std::max<std::uint32_t>(1, p.body_lines / 30);
    }
    for (std::uint32_t k = 1; k < nsec; ++k) {
      const std::uint32_t parent = rng.Below(k);
      SectionPlan& pp = plans[parent];
      if (pp.links.size() < (pp.body_lines - 4) / 3) {
        pp.links.push_back(
            {Link::kSection, plans[k].name, plans[k].prefix + "-EXIT"});
      }
    }
    for (std::uint32_t k = 0; k < nsec; ++k) {
      AddParagraphsAndCalls(&plans[k], f, k, &rng);
      links += 1 + plans[k].links.size();
    }
    // Roots: sections nobody performs (those whose PERFORM did not fit).
    std::set<std::string> performed;
    std::uint64_t link_lines = 0;
    for (const SectionPlan& p : plans) {
      for (const Link& l : p.links) performed.insert(l.callee);
    }
    // Chart lines of this program: heading, then per root its tree.
    // Each section is performed at most once, so every node is drawn once.
    std::uint64_t roots = 0;
    for (const SectionPlan& p : plans) {
      if (performed.count(p.name) == 0) ++roots;
      link_lines += p.links.size();
    }
    chart_lines += 1 + roots + link_lines;
    BodyWriter body(w, rng, style, pool);
    for (const SectionPlan& p : plans) {
      w.Line(p.name + " SECTION.", Layout::kFull);
      body.Write(p, 10);
    }
    w.Close();
    if (w.lines() != target) {
      Die(id + " came out with " + std::to_string(w.lines()) +
          " lines, wanted " + std::to_string(target));
    }
    m.lines += w.lines();
    m.bytes += w.bytes();
    m.sections += nsec;
    m.links += links;
  }
  m.chart_lines = chart_lines;
  m.extra = "chart_lines_are=sum_over_files";
  return m;
}

// ---------------------------------------------------------------------------
// tiny: one program of 30 lines with LF line ends, for what a run costs
// apart from its work: MAIN-SEC performs three sections and calls a
// program, each of the three performs one paragraph. 4 section entries + 7
// links = 11; the chart: heading, one root, 7 node lines.

Manifest WriteTiny(const std::filesystem::path& dir, std::string_view row) {
  std::filesystem::create_directories(dir);
  SourceWriter w(dir / "TINY.CBL", "TINY    ", "\n");
  for (const char* text : {"IDENTIFICATION DIVISION.",
                           "PROGRAM-ID. TINY.",
                           "DATA DIVISION.",
                           "WORKING-STORAGE SECTION.",
                           "01  WS-EOF                 PIC X VALUE 'N'.",
                           "PROCEDURE DIVISION.",
                           "MAIN-SEC SECTION.",
                           "MAIN-P000.",
                           "    PERFORM INIT-SEC",
                           "    PERFORM PROC-SEC UNTIL WS-EOF = 'Y'",
                           "    CALL 'SUBPROG' USING WS-EOF",
                           "    PERFORM TERM-SEC",
                           "    STOP RUN.",
                           "INIT-SEC SECTION.",
                           "INIT-P000.",
                           "    PERFORM OPEN-FILES.",
                           "OPEN-FILES.",
                           "    MOVE 'N' TO WS-EOF.",
                           "PROC-SEC SECTION.",
                           "PROC-P000.",
                           "    PERFORM CALC-PARA",
                           "    MOVE 'Y' TO WS-EOF.",
                           "CALC-PARA.",
                           "    CONTINUE.",
                           "TERM-SEC SECTION.",
                           "TERM-P000.",
                           "    PERFORM CLOSE-FILES.",
                           "CLOSE-FILES.",
                           "    EXIT."}) {
    w.Line(text, Layout::kTrimmed);
  }
  w.Comment(" END OF TINY", Layout::kTrimmed);
  w.Close();
  Manifest m;
  m.row = row;
  m.path = (std::filesystem::path(dir.filename()) / "TINY.CBL").string();
  m.lines = w.lines();
  m.bytes = w.bytes();
  m.sections = 4;
  m.links = 11;
  m.chart_lines = 9;
  return m;
}

// ---------------------------------------------------------------------------
// W4: a whole code base, charted in one run over the list of its files.
// 2,700 programs of 2 to 200 KB (sizes spread evenly over the logarithm, so
// most are small and a few large) under SYSTEM/SUBSYSTEM or
// SYSTEM/SUBSYSTEM/KIND directories, named NAME.cbl. A third of them have
// no sections, only paragraphs; a tenth have CR LF line ends, the rest LF;
// nine hold Shift-JIS comments and literals (a trail byte of 0x5C
// included). Every file gets a chart file, an empty one for the programs
// that record nothing.

constexpr std::uint32_t kW4Files = 2700;
constexpr std::array<std::string_view, 8> kW4Systems = {"acct",   "billing",
                                                        "claims", "gl",
                                                        "hr",     "inventory",
                                                        "orders", "payroll"};
constexpr std::array<std::string_view, 4> kW4Kinds = {"batch", "online",
                                                      "common", ""};

// 売上集計処理（月次） (sales totals, monthly)
constexpr std::string_view kSjisComment =
    "\x94\x84\x8F\xE3\x8F\x57\x8C\x76\x8F\x88\x97\x9D\x81\x69\x8C\x8E"
    "\x8E\x9F\x81\x6A";
// 表示エラー (display error); the trail byte of 表 is 0x5C
constexpr std::string_view kSjisLiteral =
    "\x95\x5C\x8E\xA6\x83\x47\x83\x89\x81\x5B";
// ｼｭｳｹｲ (totals, in half-width katakana)
constexpr std::string_view kSjisKana = "\xBC\xAD\xB3\xB9\xB2";

Manifest WriteW4(const std::filesystem::path& dir, std::string_view row,
                 std::uint64_t seed) {
  Rng rng(seed);
  // Sizes from 2 KB up by a tenth each step to 180 KB, and up to a tenth
  // more.
  std::vector<std::uint32_t> sizes;
  for (std::uint32_t b = 2048; b <= 184320; b = b * 11 / 10) sizes.push_back(b);
  std::array<std::uint32_t, kW4Systems.size()> subsystems{};
  for (std::uint32_t& n : subsystems) n = rng.Between(3, 7);

  Manifest m;
  m.row = row;
  m.path = dir.filename().string();
  m.files = kW4Files;
  std::set<std::filesystem::path> dirs;
  std::uint64_t sectionless = 0, crlf = 0, sjis_files = 0;
  for (std::uint32_t f = 1; f <= kW4Files; ++f) {
    const std::uint32_t sys = rng.Below(kW4Systems.size());
    const std::string system(kW4Systems[sys]);
    const std::string kind(kW4Kinds[rng.Below(kW4Kinds.size())]);
    std::filesystem::path sub =
        dir / system / (system + Num(rng.Below(subsystems[sys]) + 1, 2));
    if (!kind.empty()) sub /= kind;
    if (dirs.insert(sub).second) std::filesystem::create_directories(sub);
    std::string id = system.substr(0, 2) + Num(f, 4);
    for (char& c : id)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string file = id;
    for (char& c : file)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    const bool sections = f % 3 != 1;
    const bool dos = f % 10 == 7;
    const bool sjis = f % 300 == 150;
    sectionless += !sections;
    crlf += dos;
    sjis_files += sjis;
    const std::uint32_t base =
        sizes[rng.Below(static_cast<std::uint32_t>(sizes.size()))];
    const std::uint32_t target = base + rng.Below(base / 10 + 1);
    const bool full = rng.Percent(60);  // identification area kept
    const Style style = full ? Style{3, 2} : Style{3, 85};
    const std::uint32_t per_line = (full ? 77 : 47) + (dos ? 2 : 1);
    const std::uint32_t pool = 8;

    SourceWriter w(sub / (file + ".cbl"), id + "  ", dos ? "\r\n" : "\n");
    WriteShortDataDivision(w, rng, style, id, pool);
    w.Line("PROCEDURE DIVISION.", Layout::kFull);
    const std::uint32_t used = static_cast<std::uint32_t>(w.lines());
    const std::uint32_t lines =
        std::max<std::uint32_t>(used + 10, target / per_line);
    const std::uint32_t room = lines - used;
    const std::uint32_t units =
        std::clamp<std::uint32_t>(room / rng.Between(60, 200), 1, 120);
    std::vector<SectionPlan> plans(units);
    for (std::uint32_t k = 0; k < units; ++k) {
      SectionPlan& p = plans[k];
      p.prefix = (sections ? "S" : "G") + Num(k + 1, 3);
      p.name = p.prefix + "-" +
               std::string(kSectionWords[(f + k * 5) % kSectionWords.size()]);
      p.body_lines = std::max<std::uint32_t>(8, (room - units) / units);
      p.paragraphs = std::max<std::uint32_t>(1, p.body_lines / 30);
    }
    // Every unit after the first is performed by an earlier one: a section
    // by its name, a paragraph group by its first paragraph.
    for (std::uint32_t k = 1; k < units; ++k) {
      SectionPlan& caller = plans[rng.Below(k)];
      if (caller.links.size() < (caller.body_lines - 4) / 3) {
        if (sections)
          caller.links.push_back(
              {Link::kSection, plans[k].name, plans[k].prefix + "-EXIT"});
        else
          caller.links.push_back(
              {Link::kParagraph, plans[k].prefix + "-P000", ""});
      }
    }
    for (std::uint32_t k = 0; k < units; ++k) {
      AddParagraphsAndCalls(&plans[k], f, k, &rng);
      m.links += plans[k].links.size() + (sections ? 1 : 0);
    }
    BodyWriter body(w, rng, style, pool);
    for (const SectionPlan& p : plans) {
      if (sjis) w.Comment(" " + std::string(kSjisComment), Layout::kTrimmed);
      if (sections) w.Line(p.name + " SECTION.", Layout::kFull);
      if (sjis) {
        w.Line("    DISPLAY '" + std::string(kSjisLiteral) + "' '" +
                   std::string(kSjisKana) + "'",
               Layout::kTrimmed);
      }
      body.Write(p, 10);
    }
    w.Close();
    m.lines += w.lines();
    m.bytes += w.bytes();
    m.sections += sections ? units : 0;
  }
  m.extra = "dirs=" + std::to_string(dirs.size()) +
            " sectionless=" + std::to_string(sectionless) +
            " crlf=" + std::to_string(crlf) +
            " sjis=" + std::to_string(sjis_files) +
            " chart_lines_are=unchecked";
  return m;
}

// ---------------------------------------------------------------------------
// W7: programs that COPY their code. 200 copybooks in cpy/ beside the
// programs: 60 data copybooks (D001..D030 written with a :TAG: prefix that
// their COPY replaces, D031..D060 plain record layouts), 100 paragraph
// copybooks (C001..C100: an entry paragraph that performs one to three
// step paragraphs of its own and calls a program) and 40 statement
// copybooks (S001..S040: a few statements and one CALL, copied into the
// middle of a paragraph). Every program COPYs 20 distinct ones: three
// tagged and three plain data copybooks in its WORKING-STORAGE, four
// statement copybooks in its own paragraphs and ten paragraph copybooks
// after them, whose entries its own paragraphs perform. Five of the twenty
// COPY statements have a REPLACING phrase: the three tagged data copybooks
// (the tag) and two of the procedure copybooks (data names only), so that
// the chart is the same whether the phrase is applied or not.
//
// The chart of a program: heading, its root MAIN-CONTROL, and one node line
// per link, since every unit is performed exactly once and every CALL
// target is distinct within a program: MAIN-CONTROL performs each own
// paragraph; they perform the ten entries and make the four statement
// copybooks' CALLs; each entry performs its steps and makes its CALL. When
// COPY is not followed the entries are leaves and the CALLs are missing,
// so the planned chart lines do not come out.
//
// Copybooks are written first, then the programs, from one seed: a run of
// fewer programs writes the same copybooks and the first programs of a
// larger run.

constexpr std::uint32_t kW7Files = 2000;
constexpr std::uint32_t kW7TenthFiles = 200;
constexpr std::uint32_t kW7TaggedData = 30, kW7PlainData = 30;
constexpr std::uint32_t kW7ParagraphBooks = 100, kW7StatementBooks = 40;

// |count| lines of ordinary statements (and a few comments) in area B, none
// a PERFORM or CALL; the last ends the sentence when |period|.
void W7Statements(SourceWriter& w, Rng& rng, const Style& style,
                  std::uint32_t count, bool period, std::uint32_t pool) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const bool last = period && i + 1 == count;
    const std::string a = DataName(rng, pool);
    const std::string b = DataName(rng, pool);
    const std::uint32_t r = rng.Below(20);
    if (!last && r == 0) {
      w.Comment("    COPY OLDBOOK.  NO LONGER COPIED, SEE CR 2207",
                style.Pick(rng));
      continue;
    }
    if (!last && r == 1) {
      w.Comment(" " + a + " IS CLEARED BEFORE THE NEXT RECORD",
                style.Pick(rng));
      continue;
    }
    std::string text;
    switch (r % 8) {
      case 0:
        text = "MOVE " + a + " TO " + b;
        break;
      case 1:
        text = "ADD 1 TO " + a;
        break;
      case 2:
        text = "COMPUTE " + a + " = " + b + " * " + Num(rng.Between(2, 99), 2) +
               " + WS-AMT-001";
        break;
      case 3:
        text = "DISPLAY 'COPY OF " + a + " DONE' UPON CONSOLE";
        break;
      case 4:
        text = "IF " + FlagName(rng, pool) + " = 'Y' MOVE ZERO TO " + a;
        break;
      case 5:
        text = "SUBTRACT " + a + " FROM " + b;
        break;
      case 6:
        text = "MOVE 'N' TO " + FlagName(rng, pool);
        break;
      default:
        text = "INITIALIZE " + a;
        break;
    }
    w.Line("    " + text + (last ? "." : ""), style.Pick(rng));
  }
}

struct W7Copybook {
  std::string name;         // as COPY names it: D001, C042, S007
  std::uint32_t steps = 0;  // paragraph copybooks: step paragraphs
  std::uint64_t bytes = 0;
};

Manifest WriteW7(const std::filesystem::path& dir, std::string_view row,
                 std::uint32_t files, std::uint64_t seed) {
  const std::filesystem::path cpy = dir / "cpy";
  std::filesystem::create_directories(cpy);
  Rng rng(seed);
  const std::uint32_t pool = 8;
  const Style style{3, 85};
  std::vector<W7Copybook> data, paragraphs, statements;
  std::uint64_t copybook_bytes = 0, copybook_lines = 0;
  auto open_book = [&](const std::string& name) {
    return std::make_unique<SourceWriter>(cpy / (name + ".cpy"), name + "    ");
  };
  auto close_book = [&](SourceWriter& w, W7Copybook* book) {
    w.Close();
    book->bytes = w.bytes();
    copybook_bytes += w.bytes();
    copybook_lines += w.lines();
  };
  for (std::uint32_t d = 1; d <= kW7TaggedData + kW7PlainData; ++d) {
    W7Copybook book{"D" + Num(d, 3)};
    const bool tagged = d <= kW7TaggedData;
    const std::string head = tagged ? std::string(":TAG:") : book.name;
    auto w = open_book(book.name);
    w->Comment(" " + book.name + "  RECORD LAYOUT", Layout::kFull);
    w->Line("01  " + head + "-REC.", Layout::kFull);
    const std::uint32_t fields = rng.Between(6, 38);
    for (std::uint32_t i = 1; i <= fields; ++i) {
      const std::string field = "    05  " + head + "-FLD-" + Num(i, 2);
      switch (rng.Below(6)) {
        case 0:
          w->Line(field + " PIC S9(7)V99 COMP-3.", style.Pick(rng));
          break;
        case 1:
          w->Line(field + " PIC X.", style.Pick(rng));
          w->Line("        88  " + head + "-OK-" + Num(i, 2) + " VALUE 'Y'.",
                  style.Pick(rng));
          break;
        case 2:
          w->Line(field + " OCCURS " + Num(rng.Between(2, 12), 2) + ".",
                  style.Pick(rng));
          w->Line("        10  " + head + "-ITEM-" + Num(i, 2) + " PIC X(8).",
                  style.Pick(rng));
          break;
        default:
          w->Line(field + " PIC X(" + Num(rng.Between(1, 40), 2) + ").",
                  style.Pick(rng));
          break;
      }
    }
    close_book(*w, &book);
    data.push_back(book);
  }
  for (std::uint32_t c = 1; c <= kW7ParagraphBooks; ++c) {
    W7Copybook book{"C" + Num(c, 3)};
    book.steps = rng.Between(1, 3);
    auto w = open_book(book.name);
    w->Comment(" " + book.name + "  SHARED ROUTINE", Layout::kFull);
    w->Line(book.name + "-ENTRY.", Layout::kFull);
    W7Statements(*w, rng, style, rng.Between(1, 6), false, pool);
    for (std::uint32_t s = 1; s <= book.steps; ++s)
      w->Line("    PERFORM " + book.name + "-STEP-" + Num(s, 1),
              style.Pick(rng));
    w->Line("    CALL '" + book.name + "UTL' USING " + DataName(rng, pool),
            style.Pick(rng));
    W7Statements(*w, rng, style, rng.Between(1, 4), true, pool);
    for (std::uint32_t s = 1; s <= book.steps; ++s) {
      w->Line(book.name + "-STEP-" + Num(s, 1) + ".", Layout::kFull);
      W7Statements(*w, rng, style, rng.Between(2, 14), true, pool);
    }
    close_book(*w, &book);
    paragraphs.push_back(book);
  }
  for (std::uint32_t k = 1; k <= kW7StatementBooks; ++k) {
    W7Copybook book{"S" + Num(k, 3)};
    auto w = open_book(book.name);
    W7Statements(*w, rng, style, rng.Between(1, 5), false, pool);
    w->Line("    CALL '" + book.name + "UTL' USING " + DataName(rng, pool),
            style.Pick(rng));
    W7Statements(*w, rng, style, rng.Between(1, 5), false, pool);
    close_book(*w, &book);
    statements.push_back(book);
  }

  // |n| distinct indexes below |size|, in the order drawn.
  auto pick = [&rng](std::uint32_t n, std::uint32_t size, std::uint32_t from) {
    std::vector<std::uint32_t> out;
    while (out.size() < n) {
      const std::uint32_t i = from + rng.Below(size);
      if (std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
    }
    return out;
  };

  Manifest m;
  m.row = row;
  m.path = dir.filename().string();
  m.files = files;
  std::uint64_t units = 0, copies = 0, replacing = 0, expanded = 0;
  for (std::uint32_t f = 1; f <= files; ++f) {
    const std::string id = "P" + Num(f, 4);
    SourceWriter w(dir / (id + ".CBL"), id + "   ");
    const Style own = rng.Percent(60) ? Style{3, 2} : Style{3, 85};
    WriteShortDataDivision(w, rng, own, id, pool);
    std::uint64_t read = 0;  // copybook bytes this program brings in
    for (std::uint32_t d : pick(3, kW7TaggedData, 0)) {
      w.Line("COPY " + data[d].name + " REPLACING ==:TAG:== BY ==WS-" +
                 data[d].name + "==.",
             own.Pick(rng));
      read += data[d].bytes;
    }
    for (std::uint32_t d : pick(3, kW7PlainData, kW7TaggedData)) {
      w.Line("COPY " + data[d].name + ".", own.Pick(rng));
      read += data[d].bytes;
    }
    w.Line("PROCEDURE DIVISION.", Layout::kFull);
    const std::uint32_t own_paras = rng.Between(3, 8);
    const std::vector<std::uint32_t> books = pick(10, kW7ParagraphBooks, 0);
    const std::vector<std::uint32_t> inline_books =
        pick(4, kW7StatementBooks, 0);
    // Two of the fourteen procedure COPYs get a REPLACING phrase.
    const std::vector<std::uint32_t> replaced = pick(2, 14, 0);
    std::uint32_t procedure_copy = 0;
    auto copy_line = [&](const std::string& name, const std::string& indent) {
      const bool with = std::find(replaced.begin(), replaced.end(),
                                  procedure_copy++) != replaced.end();
      if (!with) {
        w.Line(indent + "COPY " + name + ".", own.Pick(rng));
        return;
      }
      w.Line(indent + "COPY " + name, own.Pick(rng));
      w.Line(indent +
                 (rng.Percent(50)
                      ? "    REPLACING LEADING ==WS-AMT== BY ==WS-TOT==."
                      : "    REPLACING ==WS-FLAG-001== BY ==WS-FLAG-002==."),
             own.Pick(rng));
    };
    w.Line("MAIN-CONTROL.", Layout::kFull);
    std::vector<std::string> names;
    for (std::uint32_t p = 1; p <= own_paras; ++p) {
      names.push_back(
          "A" + Num(p, 3) + "-" +
          std::string(kSectionWords[(f + p * 7) % kSectionWords.size()]));
      w.Line("    PERFORM " + names.back(), own.Pick(rng));
    }
    w.Line("    STOP RUN.", own.Pick(rng));
    std::uint64_t links = own_paras;
    for (std::uint32_t p = 0; p < own_paras; ++p) {
      w.Line(names[p] + ".", Layout::kFull);
      W7Statements(w, rng, own, rng.Between(2, 30), false, pool);
      for (std::uint32_t b = p; b < books.size(); b += own_paras) {
        w.Line("    PERFORM " + paragraphs[books[b]].name + "-ENTRY",
               own.Pick(rng));
        ++links;
      }
      for (std::uint32_t b = p; b < inline_books.size(); b += own_paras) {
        copy_line(statements[inline_books[b]].name, "    ");
        read += statements[inline_books[b]].bytes;
        ++links;
      }
      W7Statements(w, rng, own, rng.Between(2, 30), true, pool);
    }
    units += 1 + own_paras;
    for (std::uint32_t b : books) {
      copy_line(paragraphs[b].name, "");
      read += paragraphs[b].bytes;
      links += paragraphs[b].steps + 1;
      units += paragraphs[b].steps + 1;
    }
    w.Close();
    m.lines += w.lines();
    m.bytes += w.bytes();
    m.links += links;
    m.chart_lines += 2 + links;
    copies += 20;
    replacing += 5;
    expanded += w.bytes() + read;
  }
  m.lines += copybook_lines;
  m.bytes += copybook_bytes;
  m.extra =
      "units=" + std::to_string(units) + " copybooks=" +
      std::to_string(data.size() + paragraphs.size() + statements.size()) +
      " copybook_bytes=" + std::to_string(copybook_bytes) +
      " copies=" + std::to_string(copies) +
      " replacing=" + std::to_string(replacing) +
      " bytes_through_copy=" + std::to_string(expanded) +
      " chart_lines_are=sum_over_files";
  return m;
}

// ---------------------------------------------------------------------------
// W8: an estate, read whole with -R --level=program. 20,000 programs of 2
// to 260 KB (sizes spread evenly over their logarithm, as W4's) under
// SYSTEM/SUBSYSTEM[/KIND] directories, about 1 GB in all; each program's
// units CALL 'SUB...' programs that the estate does not hold (externals),
// and its first unit also CALLs one to four programs of the estate by
// their PROGRAM-ID, every fifth program a program through a data name and
// every eighth another by EXEC CICS LINK. 2,000 jobs in jcl/SYSTEM/*.jcl
// of three to ten steps: EXEC PGM= of estate programs with their DD
// statements (some continued), SORT steps with in-stream control cards, DB2
// steps through IKJEFT01 whose SYSTSIN runs one or two programs (a RUN
// continued with "-"), and EXEC of the 100 catalogued procedures in
// proclib/, each of two to four steps, one of them PGM=&PGM.

constexpr std::uint32_t kW8Programs = 20000;
constexpr std::uint32_t kW8Jobs = 2000;
constexpr std::uint32_t kW8Procs = 100;

// A text file of fixed lines (JCL): every line padded to 72 columns and
// numbered in 73-80, LF line ends.
class JclWriter {
 public:
  explicit JclWriter(const std::filesystem::path& path) {
    file_ = std::fopen(path.string().c_str(), "wb");
    if (file_ == nullptr) Die("cannot create " + path.string());
  }
  ~JclWriter() {
    if (file_ != nullptr && std::fclose(file_) != 0) Die("cannot write JCL");
  }
  void Line(const std::string& text) {
    if (text.size() > 72) Die("JCL wider than 72 columns: " + text);
    std::string line = text;
    line.append(72 - text.size(), ' ');
    line += Num(++sequence_ * 100, 8);
    line += '\n';
    bytes_ += line.size();
    ++lines_;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size())
      Die("cannot write JCL");
  }
  std::uint64_t bytes() const { return bytes_; }
  std::uint64_t lines() const { return lines_; }

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t sequence_ = 0, bytes_ = 0, lines_ = 0;
};

Manifest WriteW8(const std::filesystem::path& dir, std::string_view row,
                 std::uint64_t seed) {
  Rng rng(seed);
  std::vector<std::uint32_t> sizes;
  for (std::uint32_t b = 2048; b <= 266240; b = b * 11 / 10) sizes.push_back(b);
  std::array<std::uint32_t, kW4Systems.size()> subsystems{};
  for (std::uint32_t& n : subsystems) n = rng.Between(4, 9);
  // Every program's system first, so that any program can name another.
  std::vector<std::uint32_t> system_of(kW8Programs + 1);
  std::vector<std::string> ids(kW8Programs + 1);
  for (std::uint32_t f = 1; f <= kW8Programs; ++f) {
    system_of[f] = rng.Below(kW4Systems.size());
    std::string id =
        std::string(kW4Systems[system_of[f]].substr(0, 2)) + Num(f, 5);
    for (char& c : id)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ids[f] = id;
  }
  auto some_program = [&]() { return ids[rng.Between(1, kW8Programs)]; };

  Manifest m;
  m.row = row;
  m.path = dir.filename().string();
  std::set<std::filesystem::path> dirs;
  std::uint64_t estate_calls = 0, data_name_calls = 0, cics_links = 0;
  for (std::uint32_t f = 1; f <= kW8Programs; ++f) {
    const std::string system(kW4Systems[system_of[f]]);
    const std::string kind(kW4Kinds[rng.Below(kW4Kinds.size())]);
    std::filesystem::path sub =
        dir / system /
        (system + Num(rng.Below(subsystems[system_of[f]]) + 1, 2));
    if (!kind.empty()) sub /= kind;
    if (dirs.insert(sub).second) std::filesystem::create_directories(sub);
    const std::string& id = ids[f];
    std::string file = id;
    for (char& c : file)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool sections = f % 3 != 1;
    const bool dos = f % 10 == 7;
    const std::uint32_t base =
        sizes[rng.Below(static_cast<std::uint32_t>(sizes.size()))];
    const std::uint32_t target = base + rng.Below(base / 10 + 1);
    const bool full = rng.Percent(60);
    const Style style = full ? Style{3, 2} : Style{3, 85};
    const std::uint32_t per_line = (full ? 77 : 47) + (dos ? 2 : 1);
    const std::uint32_t pool = 8;

    SourceWriter w(sub / (file + ".cbl"), id + " ", dos ? "\r\n" : "\n");
    WriteShortDataDivision(w, rng, style, id, pool);
    w.Line("01  WS-PGM-NAME              PIC X(8) VALUE '" + some_program() +
               "'.",
           style.Pick(rng));
    w.Line("PROCEDURE DIVISION.", Layout::kFull);
    const std::uint32_t used = static_cast<std::uint32_t>(w.lines());
    const std::uint32_t lines =
        std::max<std::uint32_t>(used + 10, target / per_line);
    const std::uint32_t room = lines - used;
    const std::uint32_t units =
        std::clamp<std::uint32_t>(room / rng.Between(60, 200), 1, 120);
    std::vector<SectionPlan> plans(units);
    for (std::uint32_t k = 0; k < units; ++k) {
      SectionPlan& p = plans[k];
      p.prefix = (sections ? "S" : "G") + Num(k + 1, 3);
      p.name = p.prefix + "-" +
               std::string(kSectionWords[(f + k * 5) % kSectionWords.size()]);
      p.body_lines = std::max<std::uint32_t>(12, (room - units) / units);
      p.paragraphs = std::max<std::uint32_t>(1, p.body_lines / 30);
    }
    for (std::uint32_t k = 1; k < units; ++k) {
      SectionPlan& caller = plans[rng.Below(k)];
      if (caller.links.size() < (caller.body_lines - 4) / 3) {
        if (sections)
          caller.links.push_back(
              {Link::kSection, plans[k].name, plans[k].prefix + "-EXIT"});
        else
          caller.links.push_back(
              {Link::kParagraph, plans[k].prefix + "-P000", ""});
      }
    }
    // The first unit calls programs of the estate.
    const std::uint32_t calls = rng.Between(1, 4);
    for (std::uint32_t c = 0; c < calls; ++c)
      plans[0].links.push_back({Link::kCall, "'" + some_program() + "'", ""});
    estate_calls += calls;
    if (f % 5 == 0) {
      plans[0].links.push_back({Link::kCall, "WS-PGM-NAME", ""});
      ++data_name_calls;
    }
    for (std::uint32_t k = 0; k < units; ++k) {
      AddParagraphsAndCalls(&plans[k], f, k, &rng);
      // Room for the calls of the estate in a small program's first unit.
      plans[k].body_lines =
          std::max<std::uint32_t>(plans[k].body_lines,
                                  6 + 3 * static_cast<std::uint32_t>(
                                              plans[k].links.size()));
      m.links += plans[k].links.size() + (sections ? 1 : 0);
    }
    BodyWriter body(w, rng, style, pool);
    for (std::uint32_t k = 0; k < units; ++k) {
      const SectionPlan& p = plans[k];
      if (sections) w.Line(p.name + " SECTION.", Layout::kFull);
      if (k == 0 && f % 8 == 0) {
        w.Line("    EXEC CICS LINK PROGRAM('" + some_program() + "')",
               Layout::kFull);
        w.Line("         COMMAREA(WS-WORK) END-EXEC", Layout::kFull);
        ++cics_links;
      }
      body.Write(p, 10);
    }
    w.Close();
    m.lines += w.lines();
    m.bytes += w.bytes();
    m.sections += sections ? units : 0;
  }

  // The catalogued procedures.
  const std::filesystem::path proclib = dir / "proclib";
  std::filesystem::create_directories(proclib);
  std::uint64_t jcl_files = 0, steps = 0;
  for (std::uint32_t p = 1; p <= kW8Procs; ++p) {
    const std::string name = "PRC" + Num(p, 4);
    JclWriter j(proclib / (name + ".prc"));
    j.Line("//" + name + " PROC ENV=PROD,PGM=" + some_program() + ",");
    j.Line("//             HLQ='EST.&ENV.'");
    j.Line("//*  CATALOGUED PROCEDURE " + name + ": EXTRACT AND LOAD");
    const std::uint32_t n = rng.Between(2, 4);
    for (std::uint32_t s = 1; s <= n; ++s) {
      const std::string step = "P" + Num(s * 10, 3);
      j.Line("//" + step + "     EXEC PGM=" +
             (s == 1 ? std::string("&PGM") : some_program()) + ",PARM='&ENV'");
      j.Line("//STEPLIB  DD DISP=SHR,DSN=&HLQ..LOADLIB");
      j.Line("//INFILE   DD DISP=SHR,DSN=&HLQ.." + name + ".IN" +
             std::to_string(s));
      j.Line("//OUTFILE  DD DSN=&HLQ.." + name + ".OUT" + std::to_string(s) +
             ",");
      j.Line("//            DISP=(NEW,CATLG,DELETE),UNIT=SYSDA,");
      j.Line("//            SPACE=(CYL,(10,5),RLSE)");
      j.Line("//SYSOUT   DD SYSOUT=*");
      ++steps;
    }
    j.Line("//         PEND");
    m.lines += j.lines();
    m.bytes += j.bytes();
    ++jcl_files;
  }
  // The jobs.
  std::uint64_t tso_runs = 0, proc_steps = 0;
  for (std::uint32_t b = 1; b <= kW8Jobs; ++b) {
    const std::uint32_t sys = rng.Below(kW4Systems.size());
    const std::filesystem::path sub =
        dir / "jcl" / std::string(kW4Systems[sys]);
    if (dirs.insert(sub).second) std::filesystem::create_directories(sub);
    std::string name =
        std::string(kW4Systems[sys].substr(0, 2)) + "J" + Num(b, 5);
    for (char& c : name)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    JclWriter j(sub / (name + ".jcl"));
    j.Line("//" + name + " JOB (ACCT" + Num(b % 97, 2) +
           "),'NIGHTLY BATCH',CLASS=A,MSGCLASS=X,");
    j.Line("//         NOTIFY=&SYSUID,REGION=0M");
    j.Line("//*----------------------------------------------------------*");
    j.Line("//*  " + name + ": NIGHTLY RUN OF " + std::string(kW4Systems[sys]));
    j.Line("//*----------------------------------------------------------*");
    j.Line("//JOBLIB   DD DISP=SHR,DSN=EST.PROD.LOADLIB");
    const std::uint32_t n = rng.Between(3, 10);
    for (std::uint32_t s = 1; s <= n; ++s) {
      const std::string step = "STEP" + Num(s * 10, 3);
      const std::uint32_t kind = rng.Below(10);
      ++steps;
      if (kind == 0) {
        j.Line("//" + step + "  EXEC PGM=SORT");
        j.Line("//SORTIN   DD DISP=SHR,DSN=EST." + name + ".EXTRACT");
        j.Line("//SORTOUT  DD DSN=&&SORTED,DISP=(NEW,PASS),UNIT=SYSDA");
        j.Line("//SYSIN    DD *");
        j.Line("  SORT FIELDS=(1,12,CH,A,13,8,PD,D)");
        j.Line("  SUM FIELDS=NONE");
        j.Line("/*");
      } else if (kind == 1) {
        j.Line("//" + step + "  EXEC PGM=IKJEFT01,DYNAMNBR=20");
        j.Line("//STEPLIB  DD DISP=SHR,DSN=DSN.SDSNLOAD");
        j.Line("//SYSTSPRT DD SYSOUT=*");
        j.Line("//SYSTSIN  DD *");
        j.Line("  DSN SYSTEM(DB2P)");
        const std::uint32_t runs = rng.Between(1, 2);
        for (std::uint32_t r = 0; r < runs; ++r) {
          j.Line("  RUN PROGRAM(" + some_program() + ") PLAN(ESTPLAN) -");
          j.Line("      LIB('EST.PROD.LOADLIB')");
        }
        tso_runs += runs;
        j.Line("  END");
        j.Line("/*");
      } else if (kind == 2) {
        j.Line("//" + step + "  EXEC PRC" + Num(rng.Between(1, kW8Procs), 4) +
               ",ENV=PROD");
        j.Line("//P010.INFILE DD DISP=SHR,DSN=EST." + name + ".OVERRIDE");
        ++proc_steps;
      } else {
        j.Line("//" + step + "  EXEC PGM=" + some_program() + ",COND=(4,LT),");
        j.Line("//             PARM='RUN=" + Num(b, 5) + "'");
        const std::uint32_t dds = rng.Between(2, 6);
        for (std::uint32_t d = 1; d <= dds; ++d) {
          if (rng.Percent(50)) {
            j.Line("//DD" + Num(d, 2) + "     DD DISP=SHR,DSN=EST." + name +
                   ".F" + Num(d, 2));
          } else {
            j.Line("//DD" + Num(d, 2) + "     DD DSN=EST." + name + ".N" +
                   Num(d, 2) + ",");
            j.Line("//            DISP=(NEW,CATLG,DELETE),UNIT=SYSDA,");
            j.Line("//            SPACE=(TRK,(50,10),RLSE),");
            j.Line("//            DCB=(RECFM=FB,LRECL=200,BLKSIZE=0)");
          }
        }
        j.Line("//SYSOUT   DD SYSOUT=*");
      }
    }
    m.lines += j.lines();
    m.bytes += j.bytes();
    ++jcl_files;
  }
  m.files = kW8Programs + jcl_files;
  m.extra =
      "programs=" + std::to_string(kW8Programs) +
      " jobs=" + std::to_string(kW8Jobs) +
      " procs=" + std::to_string(kW8Procs) + " steps=" + std::to_string(steps) +
      " estate_calls=" + std::to_string(estate_calls) +
      " data_name_calls=" + std::to_string(data_name_calls) +
      " cics_links=" + std::to_string(cics_links) +
      " tso_runs=" + std::to_string(tso_runs) +
      " proc_steps=" + std::to_string(proc_steps) +
      " dirs=" + std::to_string(dirs.size()) + " chart_lines_are=unchecked";
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr,
                 "usage: gen_workloads OUTDIR [tiny] [W1] [W1/10] [W2] [W2/10] "
                 "[W3] [W4] [W5] [W5/10] [W6] [W6/10] [W7] [W7/10] [W8]\n"
                 "writes the benchmark inputs under OUTDIR (all rows but W8, "
                 "which takes 1 GB,\nwhen none is named) and one manifest "
                 "line per row to stdout\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::vector<std::string> rows;
  for (int i = 2; i < argc; ++i) rows.emplace_back(argv[i]);
  if (rows.empty())
    rows = {"tiny", "W1",    "W1/10", "W2",    "W2/10", "W3",   "W4",
            "W5",   "W5/10", "W6",    "W6/10", "W7",    "W7/10"};
  for (const std::string& row : rows) {
    if (row == "tiny") {
      WriteTiny(out / "tiny", row).Print();
    } else if (row == "W1") {
      WriteW1(out / "w1", row, kW1Lines, 0x7E1CA001).Print();
    } else if (row == "W1/10") {
      WriteW1(out / "w1_10", row, kW1TenthLines, 0x7E1CA001).Print();
    } else if (row == "W2") {
      WriteW2(out / "w2", row, kW2Widths, 0x7E1CA002).Print();
    } else if (row == "W2/10") {
      WriteW2(out / "w2_10", row, kW2TenthWidths, 0x7E1CA002).Print();
    } else if (row == "W3") {
      WriteW3(out / "w3", row, 0x7E1CA003).Print();
    } else if (row == "W4") {
      WriteW4(out / "w4", row, 0x7E1CA004).Print();
    } else if (row == "W5") {
      WriteW1(out / "w5", row, kW1Lines, 0x7E1CA001, W1Kind::kParagraphs,
              "W5.CBL")
          .Print();
    } else if (row == "W5/10") {
      WriteW1(out / "w5_10", row, kW1TenthLines, 0x7E1CA001,
              W1Kind::kParagraphs, "W5.CBL")
          .Print();
    } else if (row == "W6") {
      WriteW1(out / "w6", row, kW1Lines, 0x7E1CA001, W1Kind::kSteadyParagraphs,
              "W6.CBL")
          .Print();
    } else if (row == "W6/10") {
      WriteW1(out / "w6_10", row, kW1TenthLines, 0x7E1CA001,
              W1Kind::kSteadyParagraphs, "W6.CBL")
          .Print();
    } else if (row == "W7") {
      WriteW7(out / "w7", row, kW7Files, 0x7E1CA007).Print();
    } else if (row == "W7/10") {
      WriteW7(out / "w7_10", row, kW7TenthFiles, 0x7E1CA007).Print();
    } else if (row == "W8") {
      WriteW8(out / "w8", row, 0x7E1CA008).Print();
    } else {
      Die("unknown row " + row);
    }
  }
  return 0;
}
