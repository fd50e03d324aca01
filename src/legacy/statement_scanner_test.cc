/*
 * Scans whole COBOL texts and compares the link table and the console lines with results worked
 * out by hand. Most tests go through the fixture: Scan clears the table and the console, stores
 * the text as P.CBL and runs the shared scanner_ on it, and ScanLinks also demands a complete,
 * silent scan before it returns the links. The scanner itself is not rebuilt between scans of one
 * test, so state left in it would show up in the next result. Small helpers place text in the
 * right columns, because the column decides how a word is read.
 */
#include "legacy/statement_scanner.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/hide_filter.h"
#include "gtest/gtest.h"
#include "legacy/link_table.h"
#include "test_support/memory_file_system.h"
#include "test_support/recording_console.h"
#include "textio/sjis_text.h"

namespace trevica {
namespace {

// One used entry of the link table, names without their padding.
struct Link {
  std::string caller;
  // Empty for the entry that stands for the section header itself.
  std::string callee;
  std::uint64_t line;
  // Counts the hits after the first: a link met once has 0, a link met twice has 1.
  int repeat;
};

bool operator==(const Link& a, const Link& b) {
  return a.caller == b.caller && a.callee == b.callee && a.line == b.line &&
         a.repeat == b.repeat;
}

// googletest calls this to show a link when a comparison fails.
void PrintTo(const Link& l, std::ostream* os) {
  *os << "{" << l.caller << " -> "
      << (l.callee.empty() ? "(section)" : l.callee) << " @" << l.line << " x"
      << l.repeat << "}";
}

// A name of spaces only becomes an empty string, which is how the expected lists write a missing
// callee.
std::string Trim(const Name& name) {
  std::string s(name.View());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::vector<Link> Links(const LinkTable& table) {
  std::vector<Link> out;
  // Entries are numbered from 1, so the last used one is link_count() itself; in the returned
  // vector entry i is element i - 1.
  for (int i = 1; i <= table.link_count(); ++i) {
    const LinkEntry& e = table.entry(i);
    out.push_back({Trim(e.caller), Trim(e.callee), e.line, e.repeat});
  }
  return out;
}

// A line with its text in area A (column 8) or area B (column 12).
std::string A(const std::string& text) { return "       " + text; }
std::string B(const std::string& text) { return "           " + text; }

// |text| padded with spaces so that |tail| begins in column |column|.
std::string At(const std::string& text, std::size_t column,
               const std::string& tail) {
  std::string s = text;
  // Column numbers start at 1: for column 73 the text is filled up to 72 characters. Text longer
  // than that would be cut here.
  s.resize(column - 1, ' ');
  return s + tail;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  // The last line gets its line end too, so element i of |lines| is line i + 1 of the file.
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

std::string ReadFixture(const std::string& name) {
  // Opened in binary mode, so that line ends and Shift-JIS bytes arrive as they are stored.
  std::ifstream in(std::string(TREVICA_SOURCE_DIR) + "/src/legacy/testdata/" +
                       name,
                   std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Puts a CR before each LF, so the input must not hold any CR of its own.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class ScanTest : public testing::Test {
 protected:
  StatementScanner::Outcome Scan(const std::string& text,
                                 std::size_t read_chunk = 0) {
    // The table and the console are shared by the scans of one test; without clearing them, old
    // links and messages would mix with the new ones.
    table_->Clear();
    console_.lines.clear();
    fs_.AddFile("P.CBL", text);
    // A |read_chunk| of 0 becomes the largest std::size_t, which amounts to no limit on the size
    // of a read.
    fs_.set_read_chunk(read_chunk ? read_chunk : static_cast<std::size_t>(-1));
    int err = 0;
    int h = fs_.OpenRead("P.CBL", &err);
    EXPECT_GE(h, 0);
    StatementScanner::Outcome outcome = scanner_.Scan(&fs_, h);
    fs_.Close(h, &err);
    return outcome;
  }

  // For texts that must scan to the end without a message; a test that expects a full table or a
  // read error calls Scan or the scanner itself.
  std::vector<Link> ScanLinks(const std::string& text) {
    EXPECT_EQ(Scan(text), StatementScanner::Outcome::kComplete);
    EXPECT_EQ(console_.lines.size(), 0u);
    return Links(*table_);
  }

  MemoryFileSystem fs_;
  HideFilter hide_;
  std::unique_ptr<LinkTable> table_ = std::make_unique<LinkTable>();
  RecordingConsole console_;
  // Stays the last member: members are built in the order of their declaration, and this one is
  // given hide_, table_ and console_.
  StatementScanner scanner_{hide_, table_.get(), &console_};
};

// One line under "MAIN-SEC SECTION." (line 2), as line 3 of the program.
TEST_F(ScanTest, OneLineInASection) {
  struct Case {
    std::string line;
    std::vector<Link> added;  // entries after the section entry
    int section_repeat = 0;
  };
  // Words are split from column 7 on, and the second and third are the ones used. A space in
  // column 7 makes the first word empty, so in area B the verb is word 2; in "      PERFORM X" the
  // verb is word 1 and nothing is recorded. Text past column 72 is not seen: "SEC-XYZ" from column
  // 70 is read as "SEC", and "SEC-Z" from column 73 not at all. Names are cut to 32 characters, so
  // "...-12345678" ends as "-12345".
  const Case cases[] = {
      {B("PERFORM SEC-A."), {{"MAIN-SEC", "SEC-A", 3, 0}}},
      {B("PERFORM SEC-A THRU SEC-B"), {{"MAIN-SEC", "SEC-A", 3, 0}}},
      {B("PERFORM SEC-A 3 TIMES"), {{"MAIN-SEC", "SEC-A", 3, 0}}},
      {B("PERFORM SEC-A UNTIL X = 1"), {{"MAIN-SEC", "SEC-A", 3, 0}}},
      {B("PERFORM    SEC-A"), {{"MAIN-SEC", "SEC-A", 3, 0}}},
      {"\tPERFORM\tSEC-A", {{"MAIN-SEC", "SEC-A", 3, 0}}},
      // in-line PERFORMs
      {B("PERFORM UNTIL X > 5"), {}},
      {B("PERFORM VARYING I FROM 1 BY 1 UNTIL I > 9"), {}},
      {B("PERFORM WITH TEST AFTER UNTIL X = 1"), {}},
      {B("PERFORM 3 TIMES"), {{"MAIN-SEC", "3", 3, 0}}},
      // the verb must be the first word
      {B("IF A = B PERFORM X"), {}},
      {B("ELSE CALL 'Y'"), {}},
      // no target on the line: a blank callee, merged into the section entry
      {B("PERFORM"), {}, 1},
      {B("CALL"), {}, 1},
      {B("PERFORM."), {}, 1},
      {At(B("PERFORM"), 73, "SEC-Z"), {}, 1},
      {At(B("PERFORM"), 70, "SEC-XYZ"), {{"MAIN-SEC", "SEC", 3, 0}}},
      // CALL keeps the literal's quotation marks
      {B("CALL 'SUB01' USING A"), {{"MAIN-SEC", "'SUB01'", 3, 0}}},
      {B("CALL \"SUB\""), {{"MAIN-SEC", "\"SUB\"", 3, 0}}},
      {B("CALL WS-PGM"), {{"MAIN-SEC", "WS-PGM", 3, 0}}},
      {B("PERFORM P-100, P-200"), {{"MAIN-SEC", "P-100,", 3, 0}}},
      // SECTION as the second word makes a section header
      {B("PERFORM SECTION"), {{"PERFORM", "", 3, 0}}},
      {A("WORKING-STORAGE SECTION."), {{"WORKING-STORAGE", "", 3, 0}}},
      {A("SEC-B SECTION 50."), {{"SEC-B", "", 3, 0}}},
      {B("PROCEDURE DIVISION."), {}},
      // keywords are compared exactly
      {B("perform x"), {}},
      {B("Perform X"), {}},
      {B("PERFORMS X"), {}},
      {B("CALLS X"), {}},
      {B("PERFORM With"), {{"MAIN-SEC", "With", 3, 0}}},
      // the indicator column
      {"      D    PERFORM X", {{"MAIN-SEC", "X", 3, 0}}},
      {"      PERFORM X", {}},
      {"      X PERFORM SEC-A", {{"MAIN-SEC", "SEC-A", 3, 0}}},
      {B("PERFORM ABCDEFGHIJKLMNOPQRSTUVWXYZ-12345678"),
       {{"MAIN-SEC", "ABCDEFGHIJKLMNOPQRSTUVWXYZ-12345", 3, 0}}},
      {B("PERFORM A. PERFORM B"), {{"MAIN-SEC", "A", 3, 0}}},
      {B("PERFORM \x8F\x89\x8A\xFA\x8F\x88\x97\x9D."),
       {{"MAIN-SEC", "\x8F\x89\x8A\xFA\x8F\x88\x97\x9D", 3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line [" + c.line + "]");
    std::vector<Link> expected = {{"MAIN-SEC", "", 2, c.section_repeat}};
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(ScanLinks(Join(
                  {A("PROCEDURE DIVISION."), A("MAIN-SEC SECTION."), c.line})),
              expected);
  }
}

TEST_F(ScanTest, ProcedureDivisionHeaderAndFirstSection) {
  struct Case {
    const char* label;
    std::vector<std::string> lines;
    std::vector<Link> expected;
  };
  const Case cases[] = {
      {"header with USING",
       {A("PROCEDURE DIVISION USING LK-A LK-B."), A("MAIN SECTION."),
        B("PERFORM X.")},
       {{"MAIN", "", 2, 0}, {"MAIN", "X", 3, 0}}},
      {"PROCEDURE and DIVISION on two lines",
       {A("PROCEDURE"), A("DIVISION."), A("MAIN SECTION."), B("PERFORM X.")},
       {}},
      {"no header at all",
       {A("DATA DIVISION."), A("MAIN SECTION."), B("PERFORM X."),
        B("CALL 'Y'.")},
       {}},
      {"lower-case header", {A("procedure division."), A("MAIN SECTION.")}, {}},
      {"sections before the header; statements before the first section",
       {A("ENVIRONMENT DIVISION."), A("INPUT-OUTPUT SECTION."),
        A("DATA DIVISION."), A("FILE SECTION."), A("WORKING-STORAGE SECTION."),
        A("PROCEDURE DIVISION."), B("PERFORM INIT-SEC"), B("CALL 'LOG'"),
        B("PERFORM"), A("MAIN SECTION."), B("PERFORM X.")},
       {{"MAIN", "", 10, 0}, {"MAIN", "X", 11, 0}}},
      {"target of a PERFORM on the next line",
       {A("PROCEDURE DIVISION."), A("MAIN SECTION."), B("PERFORM"),
        B("    SEC-A"), B("PERFORM SEC-A")},
       {{"MAIN", "", 2, 1}, {"MAIN", "SEC-A", 5, 0}}},
      {"comment lines are counted, a star line never reaches the rules",
       {A("PROCEDURE DIVISION."), "      * MAIN SECTION.", A("MAIN SECTION."),
        "      *    PERFORM X", B("PERFORM Y")},
       {{"MAIN", "", 3, 0}, {"MAIN", "Y", 5, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ScanLinks(Join(c.lines)), c.expected);
  }
}

struct Fixture {
  const char* file;
  std::vector<Link> expected;
};

const Fixture kFixtures[] = {
    {"ORDERS.CBL",
     {
         {"IO-ERROR", "", 30, 0},
         {"IO-ERROR", "'ABEND01'", 34, 0},
         {"0000-MAIN", "", 37, 0},
         {"0000-MAIN", "1000-INIT", 39, 0},
         {"0000-MAIN", "2000-PROCESS", 40, 0},
         {"0000-MAIN", "3000-TERM", 42, 0},
         {"1000-INIT", "", 45, 0},
         {"1000-INIT", "8000-READ", 49, 0},
         {"2000-PROCESS", "", 50, 0},
         {"2000-PROCESS", "9000-TRACE", 53, 0},
         {"2000-PROCESS", "WS-PRICER", 54, 0},
         {"2000-PROCESS", "2100-LINE", 56, 1},
         {"2000-PROCESS", "8000-READ", 59, 0},
         {"3000-TERM", "", 64, 0},
         {"3000-TERM", "8000-READ", 66, 0},
         {"3000-TERM", "\"REPORT01\"", 70, 0},
         {"3000-TERM", "3100-SUMMARY", 72, 0},
         {"3100-SUMMARY", "", 74, 0},
         {"8000-READ", "", 76, 0},
     }},
    // Two programs in one file: the second program's DATA DIVISION sections
    // come after the first PROCEDURE DIVISION header, and its MAIN-SEC
    // repeats a name of the first program.
    {"CUSTUPD.CBL",
     {
         {"MAIN-SEC", "", 10, 3},
         {"MAIN-SEC", "UPDATE-CUSTOMER", 13, 0},
         {"MAIN-SEC", "READ-CUSTOMER", 16, 0},
         {"READ-CUSTOMER", "", 17, 0},
         {"READ-CUSTOMER", "'DBREAD'", 18, 0},
         {"UPDATE-CUSTOMER", "", 19, 0},
         {"UPDATE-CUSTOMER", "ERROR-SEC", 21, 1},
         {"UPDATE-CUSTOMER", "'DBWRITE'", 23, 0},
         {"ERROR-SEC", "", 26, 0},
         {"WORKING-STORAGE", "", 32, 0},
         {"LINKAGE", "", 34, 0},
         {"LINKAGE", "MAIN-SEC", 37, 0},
         {"MAIN-SEC", "WRITE-LOG", 41, 0},
         {"MAIN-SEC", "ERROR-SEC", 42, 0},
         {"WRITE-LOG", "", 43, 0},
         {"WRITE-LOG", "\"SYSLOG\"", 44, 0},
     }},
    // Tabs, Shift-JIS text, an over-long line (16) whose rest is a record of
    // its own, and a lower-case section header that leaves the current
    // section at INIT-RTN.
    {"INVRPT.CBL",
     {
         {"MAIN-LINE", "", 9, 0},
         {"MAIN-LINE", "INIT-RTN", 10, 0},
         {"MAIN-LINE", "PRINT-RTN", 11, 0},
         {"MAIN-LINE", "\"INVEND\"", 12, 0},
         {"INIT-RTN", "", 14, 0},
         {"INIT-RTN", "CHECK-DATE", 17, 0},
         {"INIT-RTN", "WRITE-LINE", 20, 0},
         {"CHECK-DATE", "", 22, 0},
         {"CHECK-DATE", "'DATECHK'", 23, 0},
     }},
};

TEST_F(ScanTest, WholeFixturePrograms) {
  for (const Fixture& f : kFixtures) {
    const std::string lf = ReadFixture(f.file);
    ASSERT_FALSE(lf.empty()) << f.file;
    // The variants below are made from this text: a CR already in it would spoil the LF variant
    // and be doubled in the other two.
    ASSERT_EQ(lf.find('\r'), std::string::npos) << f.file;
    struct Variant {
      const char* label;
      std::string text;
      std::size_t chunk;
    };
    // Line ends and read sizes must not change the result. Reads of 7 bytes split lines, and also
    // some CR LF pairs, between two reads.
    const Variant variants[] = {
        {"LF", lf, 0},
        {"CR LF", WithCrLf(lf), 0},
        {"CR LF, read 7 bytes at a time", WithCrLf(lf), 7},
    };
    for (const Variant& v : variants) {
      SCOPED_TRACE(std::string(f.file) + ", " + v.label);
      EXPECT_EQ(Scan(v.text, v.chunk), StatementScanner::Outcome::kComplete);
      EXPECT_EQ(Links(*table_), f.expected);
      EXPECT_TRUE(console_.lines.empty());
    }
  }
}

TEST_F(ScanTest, FixtureWithTwoProgramsMarksItsRoots) {
  ASSERT_EQ(Scan(ReadFixture("CUSTUPD.CBL")),
            StatementScanner::Outcome::kComplete);
  table_->StoreEndMarker();
  table_->MarkRoots();
  // Only the second program's WORKING-STORAGE and LINKAGE "sections" are
  // performed by nobody; LINKAGE performs MAIN-SEC.
  std::string marks;
  for (int i = 1; i <= table_->link_count(); ++i)
    marks += static_cast<char>(table_->entry(i).mark);
  EXPECT_EQ(marks, "SSSSSSSSSMMMSSSSS");
  EXPECT_EQ(table_->FindSection(Name("MAIN-SEC")), 1);
  // Entry 13 already names WRITE-LOG, but as a callee of MAIN-SEC; the section's own entry is
  // number 15.
  EXPECT_EQ(table_->FindSection(Name("WRITE-LOG")), 15);
}

TEST_F(ScanTest, LongFileKeepsWholeLineNumbersAndStopsRepeatsAt99) {
  // Enough lines for numbers that need six digits and do not fit in 16 bits, whose largest value
  // is 65535.
  constexpr int kLines = 150000;
  std::string text;
  text.reserve(kLines * 32);
  for (int n = 1; n <= kLines; ++n) {
    std::string line;
    if (n == 1) {
      line = A("PROCEDURE DIVISION.");
    } else if (n == 2) {
      line = A("MAIN SECTION.");
    } else if (n == 3) {
      line = B("PERFORM WORK-SEC.");
    } else if (n == 50000) {
      line = A("WORK-SEC SECTION.");
    } else if (n >= 50100 && n <= 60100 && n % 100 == 0) {
      // From 50100 to 60100 in steps of 100 gives 10000 / 100 + 1 = 101 hits. The first one makes
      // the entry and 100 repeats follow, but the count stops at 99.
      line = B("PERFORM X-SEC");  // 101 times
    } else if (n == 123456) {
      line = B("PERFORM LATE-SEC");
    } else if (n == kLines - 1) {
      line = A("LATE-SEC SECTION.");
    } else if (n == kLines) {
      line = B("CALL 'END'.");
    } else if (n % 10 == 7) {
      // Comment lines are spread through the file, so a scan that failed to count them would give
      // wrong numbers for the links after them.
      line = "      * PERFORM NOTHING";
    } else {
      line = B("MOVE WS-A TO WS-B");
    }
    text += line;
    text += '\n';
  }
  EXPECT_EQ(ScanLinks(text), (std::vector<Link>{
                                 {"MAIN", "", 2, 0},
                                 {"MAIN", "WORK-SEC", 3, 0},
                                 {"WORK-SEC", "", 50000, 0},
                                 {"WORK-SEC", "X-SEC", 50100, 99},
                                 {"WORK-SEC", "LATE-SEC", 123456, 0},
                                 {"LATE-SEC", "", 149999, 0},
                                 {"LATE-SEC", "'END'", 150000, 0},
                             }));
}

// 1000 links: MAIN's section entry and PERFORM P0001 to P0999 on lines 3 to
// 1001.
std::vector<std::string> ThousandLinks() {
  std::vector<std::string> lines = {A("PROCEDURE DIVISION."),
                                    A("MAIN SECTION.")};
  char name[16];
  // Number i lands on line i + 2, after the two header lines.
  for (int i = 1; i <= 999; ++i) {
    std::snprintf(name, sizeof name, "P%04d", i);
    lines.push_back(B(std::string("PERFORM ") + name));
  }
  return lines;
}

TEST_F(ScanTest, ThousandLinksThenARepeatDoesNotOverflow) {
  std::vector<std::string> lines = ThousandLinks();
  // This pair is already in entry 1000, so it raises a count and needs no free entry, although the
  // table is at its limit.
  lines.push_back(B("PERFORM P0999."));
  lines.push_back(B("PERFORM."));  // merges into MAIN's section entry
  EXPECT_EQ(Scan(Join(lines)), StatementScanner::Outcome::kComplete);
  EXPECT_TRUE(console_.lines.empty());
  // Has to hold before entry 1000 is looked at below.
  ASSERT_EQ(table_->link_count(), 1000);
  EXPECT_EQ(table_->entry(1).repeat, 1);
  EXPECT_EQ(table_->entry(1000).callee, Name("P0999"));
  EXPECT_EQ(table_->entry(1000).repeat, 1);
}

TEST_F(ScanTest, FullTableShowsTheMessageOnceAndStopsTheScan) {
  std::vector<std::string> lines = ThousandLinks();
  lines.push_back(B("PERFORM P0001"));  // line 1002: a repeat, still fine
  lines.push_back(B("PERFORM NEW-1"));  // line 1003: the 1001st link
  lines.push_back(B("PERFORM P0002"));  // never seen
  lines.push_back(B("PERFORM NEW-2"));
  lines.push_back(A("NEXT SECTION."));
  EXPECT_EQ(Scan(Join(lines)), StatementScanner::Outcome::kTableFull);
  EXPECT_EQ(console_.lines,
            std::vector<std::string>{std::string(sjis::kTableOverflow)});
  ASSERT_EQ(table_->link_count(), 1000);
  EXPECT_EQ(Links(*table_)[1], (Link{"MAIN", "P0001", 3, 1}));
  EXPECT_EQ(Links(*table_)[2], (Link{"MAIN", "P0002", 4, 0}));
  EXPECT_EQ(Links(*table_)[999], (Link{"MAIN", "P0999", 1001, 0}));
  // The refused link must leave nothing behind in the place after the last used entry.
  EXPECT_TRUE(table_->entry(1001).caller.IsBlank());
}

TEST_F(ScanTest, NothingCarriesOverToTheNextFile) {
  // The first file ends inside a section; the second needs its own header
  // and its own SECTION line before anything counts.
  const std::string first = ReadFixture("ORDERS.CBL");
  std::vector<std::string> full = ThousandLinks();
  full.push_back(B("PERFORM NEW-1"));
  full.push_back(B("PERFORM NEW-2"));
  // Two ways for a scan to end: in the normal way, inside a section, and cut short by a full
  // table. Both leave a current section behind.
  const std::string firsts[] = {first, Join(full)};
  // Texts that would show leftover state. With a header and a section remembered from the file
  // before, PERFORM X in either text, and PERFORM Y in the first, would be recorded.
  const std::string seconds[] = {
      Join({A("MAIN SECTION."), B("PERFORM X."), A("PROCEDURE DIVISION."),
            B("PERFORM Y."), A("LAST SECTION."), B("CALL 'Z'.")}),
      Join({A("DATA DIVISION."), A("WORKING-STORAGE SECTION."),
            B("PERFORM X.")}),
  };
  for (const std::string& second : seconds) {
    // A new table, console and scanner, which have seen no other file, give the result that the
    // used scanner_ has to match.
    auto alone_table = std::make_unique<LinkTable>();
    RecordingConsole alone_console;
    StatementScanner alone(hide_, alone_table.get(), &alone_console);
    MemoryFileSystem fs;
    fs.AddFile("B.CBL", second);
    int err = 0;
    int h = fs.OpenRead("B.CBL", &err);
    ASSERT_EQ(alone.Scan(&fs, h), StatementScanner::Outcome::kComplete);
    const std::vector<Link> expected = Links(*alone_table);

    for (const std::string& before : firsts) {
      // The outcome is not checked, because it differs: the second text in |firsts| fills the
      // table.
      Scan(before);
      EXPECT_EQ(Scan(second), StatementScanner::Outcome::kComplete);
      EXPECT_EQ(Links(*table_), expected);
    }
  }
  // What the second files give on their own, worked out from the rules.
  EXPECT_EQ(ScanLinks(seconds[0]),
            (std::vector<Link>{{"LAST", "", 5, 0}, {"LAST", "'Z'", 6, 0}}));
  // There is no PROCEDURE DIVISION header in this text, so neither its section nor its PERFORM
  // counts.
  EXPECT_EQ(ScanLinks(seconds[1]), std::vector<Link>{});
}

TEST_F(ScanTest, HiddenNamesNeverEnterTheTable) {
  // scanner_ was built with hide_ before this assignment, so the test counts on the rules seeing
  // the new content.
  hide_ = {{"SUB98", HideMark::kLowerRanks}, {"SUB99"}};
  const std::string text = Join({
      A("PROCEDURE DIVISION."),
      A("MAIN SECTION."),   // 2
      B("CALL SUB99"),      // hidden callee
      B("CALL 'SUB99'"),    // the literal is another name
      B("PERFORM SUB99."),  // hidden callee
      B("PERFORM SUB98"),   // ".L": recorded
      A("SUB99 SECTION."),  // 7: hidden caller, and all under it
      B("PERFORM SUB98"), B("CALL 'X'"),
      A("SUB98 SECTION."),  // 10
      B("PERFORM SUB99"),
      B("PERFORM SUB990"),  // 12: not a hidden name
      B("PERFORM SUB9"),    // 13
  });
  EXPECT_EQ(ScanLinks(text), (std::vector<Link>{
                                 {"MAIN", "", 2, 0},
                                 {"MAIN", "'SUB99'", 4, 0},
                                 {"MAIN", "SUB98", 6, 0},
                                 {"SUB98", "", 10, 0},
                                 {"SUB98", "SUB990", 12, 0},
                                 {"SUB98", "SUB9", 13, 0},
                             }));
}

TEST_F(ScanTest, ReadErrorEndsTheScanKeepingWhatWasRecorded) {
  const std::string text = Join({A("PROCEDURE DIVISION."), A("MAIN SECTION."),
                                 B("PERFORM X."), B("PERFORM Y.")});
  fs_.AddFile("P.CBL", text);
  // The read fails inside line 4.
  fs_.FailRead("P.CBL", text.find("PERFORM Y"), EIO);
  int err = 0;
  int h = fs_.OpenRead("P.CBL", &err);
  ASSERT_GE(h, 0);
  // Calls the scanner directly, since the fixture's Scan would add P.CBL again after the failure
  // was set up.
  EXPECT_EQ(scanner_.Scan(&fs_, h), StatementScanner::Outcome::kReadError);
  EXPECT_EQ(console_.lines,
            std::vector<std::string>{" >>> Target File read error (30)-"});
  EXPECT_EQ(Links(*table_),
            (std::vector<Link>{{"MAIN", "", 2, 0}, {"MAIN", "X", 3, 0}}));
}

}  // namespace
}  // namespace trevica
