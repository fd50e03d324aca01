// The chart of --modern, drawn from hand-made program models: the tree
// drawing, each unit expanded once per chart with "[see NNNNN]" after
// that, "(R)" on recursion, THRU ranges, lower-rank hiding, tag prefixes,
// names of a UTF-8 source, one heading per program, a chart that grows
// with the links only, and a failing chart file.
#include "chart/modern_chart.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "chart/chart_record.h"
#include "chart/chart_writer.h"
#include "core/names.h"
#include "core/program_expansion.h"
#include "test_support/box_drawing.h"
#include "test_support/kept_name.h"
#include "test_support/memory_copybook_finder.h"
#include "test_support/memory_file_system.h"
#include "test_support/recording_console.h"
#include "textio/sjis_text.h"

namespace trevica {
namespace {

const std::string kNoLinks(sjis::kMainOnly);

// A chart written with the box characters in UTF-8, as Shift-JIS bytes.

// Builds one program: units in source order, links in statement order,
// targets resolved by name as the scanner resolves them.
class ProgramBuilder {
 public:
  explicit ProgramBuilder(std::string name) {
    p_.name = std::move(name);
    p_.has_name = true;
  }
  ProgramBuilder& Section(std::string name, std::uint64_t line) {
    p_.units.push_back({std::move(name), UnitKind::kSection, line, -1});
    section_ = static_cast<int>(p_.units.size()) - 1;
    return *this;
  }
  // A paragraph of the last section, or outside sections before any.
  ProgramBuilder& Paragraph(std::string name, std::uint64_t line) {
    p_.units.push_back({std::move(name), UnitKind::kParagraph, line, section_});
    return *this;
  }
  // Statements of the last unit.
  ProgramBuilder& Perform(std::string to, std::uint64_t line,
                          std::string thru = "") {
    return Add(LinkVerb::kPerform, std::move(to), line, std::move(thru));
  }
  ProgramBuilder& Call(std::string to, std::uint64_t line) {
    return Add(LinkVerb::kCall, std::move(to), line, "");
  }
  // GO TO, ALTER (from the altered paragraph) or a CICS handler.
  ProgramBuilder& Jump(LinkVerb verb, std::string to, std::uint64_t line) {
    return Add(verb, std::move(to), line, "");
  }
  ProgramBuilder& Roots(const std::vector<std::string>& names) {
    for (const std::string& n : names) p_.roots.push_back(Find(n));
    return *this;
  }
  Program Build() const {
    Program p = p_;
    for (Link& l : p.links) {
      l.to_unit = Find(l.to);
      if (!l.thru.empty()) l.thru_unit = Find(l.thru);
    }
    return p;
  }

 private:
  ProgramBuilder& Add(LinkVerb verb, std::string to, std::uint64_t line,
                      std::string thru) {
    // Merged per statement as the scanner does: same verb, target and end.
    const int from = static_cast<int>(p_.units.size()) - 1;
    for (Link& l : p_.links) {
      if (l.from == from && l.verb == verb && l.to == to && l.thru == thru) {
        ++l.count;
        return *this;
      }
    }
    Link l;
    l.from = from;
    l.verb = verb;
    l.to = KeptName(to);
    l.thru = KeptName(thru);
    l.line = line;
    p_.links.push_back(std::move(l));
    return *this;
  }
  int Find(std::string_view name) const {
    for (std::size_t u = 0; u < p_.units.size(); ++u)
      if (SameName(p_.units[u].name, name, TextEncoding::kCp932))
        return static_cast<int>(u);
    return -1;
  }

  Program p_;
  int section_ = -1;
};

FileModel FileOf(std::vector<Program> programs,
                 TextEncoding encoding = TextEncoding::kCp932) {
  FileModel f;
  f.source = "PROG1.CBL";
  f.chart = "PROG1.HRC";
  f.has_chart = true;
  f.encoding = encoding;
  f.programs = std::move(programs);
  return f;
}

struct Charted {
  bool ok = false;
  std::string chart;    // the chart file
  std::string console;  // the console, one "\n" after each line
  std::uint32_t lines = 0;
};

Charted ChartOf(const FileModel& file, const ModernChartOptions& options = {}) {
  MemoryFileSystem fs;
  ChartWriter writer;
  RecordingConsole console;
  Charted c;
  EXPECT_TRUE(writer.Create(&fs, "PROG1.HRC"));
  c.ok = WriteModernChart(file, "PROG1.CBL", options, &console, &writer);
  c.lines = writer.line_count();
  EXPECT_TRUE(writer.Close());
  c.chart = fs.Content("PROG1.HRC");
  for (const std::string& line : console.lines) c.console += line + "\n";
  return c;
}

ModernChartOptions TagJump() {
  ModernChartOptions o;
  o.tag_jump = true;
  return o;
}

// MAIN-SEC performs INIT-SEC, PROC-SEC twice and calls 'SUBPROG';
// PROC-SEC's paragraph CALC-PARA calls 'MATHLIB'; OLD-SEC is unused.
Program WorkedExample() {
  return ProgramBuilder("PROG1")
      .Section("MAIN-SEC", 11)
      .Perform("INIT-SEC", 12)
      .Perform("PROC-SEC", 13)
      .Perform("PROC-SEC", 14)
      .Call("'SUBPROG'", 15)
      .Section("INIT-SEC", 20)
      .Perform("OPEN-FILES", 21)
      .Section("PROC-SEC", 25)
      .Perform("CALC-PARA", 26)
      .Paragraph("CALC-PARA", 28)
      .Call("'MATHLIB'", 29)
      .Section("OPEN-FILES", 30)
      .Section("OLD-SEC", 40)
      .Roots({"MAIN-SEC", "OLD-SEC"})
      .Build();
}

TEST(ModernChart, DrawsEveryRootsTreeWithAndWithoutTagJump) {
  const struct {
    bool tag_jump;
    std::string chart;
  } kCases[] = {
      {false,
       "PROG1.CBL ====== PROG1 6 links\n"
       "MAIN-SEC\n"
       "├─INIT-SEC\n"
       "│   └─OPEN-FILES\n"
       "├─PROC-SEC(+1)\n"
       "│   ├─CALC-PARA\n"
       "│   │   └─'MATHLIB'\n"
       "│   └─'MATHLIB'\n"
       "└─'SUBPROG'\n"
       "OLD-SEC\n"},
      // Units show their header lines, a CALL its statement's line.
      {true,
       "PROG1.CBL ====== PROG1 6 links\n"
       "PROG1.CBL 00011  MAIN-SEC\n"
       "PROG1.CBL 00020  ├─INIT-SEC\n"
       "PROG1.CBL 00030  │   └─OPEN-FILES\n"
       "PROG1.CBL 00025  ├─PROC-SEC(+1)\n"
       "PROG1.CBL 00028  │   ├─CALC-PARA\n"
       "PROG1.CBL 00029  │   │   └─'MATHLIB'\n"
       "PROG1.CBL 00029  │   └─'MATHLIB'\n"
       "PROG1.CBL 00015  └─'SUBPROG'\n"
       "PROG1.CBL 00040  OLD-SEC\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tag_jump ? "/T" : "no /T");
    ModernChartOptions options;
    options.tag_jump = c.tag_jump;
    Charted got = ChartOf(FileOf({WorkedExample()}), options);
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.chart, BoxesToSjis(c.chart));
    // The console shows the same lines, and says OLD-SEC links nothing.
    EXPECT_EQ(got.console, BoxesToSjis(c.chart) + kNoLinks + "\n");
    EXPECT_EQ(got.lines, 10u);
  }
}

TEST(ModernChart, TagOfANodeFromACopybookNamesTheCopybookAndItsLine) {
  MemoryFileSystem fs;
  fs.AddFile("PROG1.CBL",
             "       PROCEDURE DIVISION.\n"
             "       MAIN-SEC SECTION.\n"
             "           PERFORM INIT-PARA.\n"
             "           COPY PARAS.\n"
             "           CALL 'SUB'.\n");
  fs.AddFile("cpy/PARAS.cpy",
             "       INIT-PARA.\n"
             "           CALL 'OPENER'.\n");
  // The copybook lies in a directory of its own.
  struct Elsewhere final : CopybookFinder {
    CopybookFound Find(const CopyRequest&) override {
      return {CopybookFound::Outcome::kFound, "cpy/PARAS.cpy"};
    }
  } finder;
  const FileModel file = ScanWithCopybooks(&fs, "PROG1.CBL", &finder);
  Charted got = ChartOf(file, TagJump());
  EXPECT_TRUE(got.ok);
  EXPECT_EQ(got.chart, BoxesToSjis("PROG1.CBL ====== PROG1 3 links\n"
                                   "PROG1.CBL 00002  MAIN-SEC\n"
                                   "cpy/PARAS.cpy 00001  ├─INIT-PARA\n"
                                   "cpy/PARAS.cpy 00002  │   ├─'OPENER'\n"
                                   "PROG1.CBL 00005  │   └─'SUB'\n"
                                   "cpy/PARAS.cpy 00002  ├─'OPENER'\n"
                                   "PROG1.CBL 00005  └─'SUB'\n"));
}

TEST(ModernChart, LeavesShowTheirStatementsLine) {
  // A CALL of a name that is also a unit stays a leaf; a PERFORM of a
  // name the program lacks is a leaf; names are never cut; ten statements
  // of one link are "(+9)", eleven "(+*)".
  const std::string long_name = "A-PERFORMED-SECTION-WITH-A-NAME-OF-44-BYTES";
  ProgramBuilder b("P");
  b.Section("MAIN", 5).Call("SUB", 6).Perform("MISSING", 7);
  for (int i = 0; i < 10; ++i) b.Call("'TEN'", 8);
  for (int i = 0; i < 11; ++i) b.Call("'ELEVEN'", 9);
  Program p = b.Perform(long_name, 10)
                  .Section("SUB", 20)
                  .Perform("MAIN", 21)
                  .Section(long_name, 30)
                  .Call("'X'", 31)
                  .Roots({"MAIN"})
                  .Build();
  Charted got = ChartOf(FileOf({p}), TagJump());
  EXPECT_EQ(got.chart, BoxesToSjis("PROG1.CBL ====== P 7 links\n"
                                   "PROG1.CBL 00005  MAIN\n"
                                   "PROG1.CBL 00006  ├─SUB\n"
                                   "PROG1.CBL 00007  ├─MISSING\n"
                                   "PROG1.CBL 00008  ├─'TEN'(+9)\n"
                                   "PROG1.CBL 00009  ├─'ELEVEN'(+*)\n"
                                   "PROG1.CBL 00030  └─" +
                                   long_name +
                                   "\n"
                                   "PROG1.CBL 00031       └─'X'\n"));
}

TEST(ModernChart, ParagraphProgramAndSeeReferences) {
  // Paragraphs outside any section. B has children: drawn in full once,
  // then referred to by its line; C has none: drawn plainly each time.
  Program p = ProgramBuilder("PARAS")
                  .Paragraph("MAIN-PARA", 10)
                  .Perform("A", 11)
                  .Perform("B", 12)
                  .Perform("C", 13)
                  .Paragraph("A", 20)
                  .Perform("B", 21)
                  .Perform("C", 22)
                  .Paragraph("B", 30)
                  .Call("'LOG'", 31)
                  .Perform("C", 32)
                  .Paragraph("C", 40)
                  .Paragraph("D", 50)
                  .Perform("B", 51)
                  .Roots({"MAIN-PARA", "D"})
                  .Build();
  Charted got = ChartOf(FileOf({p}));
  EXPECT_EQ(got.chart, BoxesToSjis("PROG1.CBL ====== PARAS 8 links\n"  // 1
                                   "MAIN-PARA\n"                       // 2
                                   "├─A\n"                             // 3
                                   "│   ├─B\n"                         // 4
                                   "│   │   ├─'LOG'\n"
                                   "│   │   └─C\n"
                                   "│   └─C\n"
                                   "├─B [see 00004]\n"
                                   "└─C\n"
                                   "D\n"
                                   "└─B [see 00004]\n"));
}

TEST(ModernChart, ARootDrawnBeforeIsReferredTo) {
  // Roots as the model gives them, even one drawn in an earlier tree;
  // a root counts as the drawing of its unit.
  Program p = ProgramBuilder("P")
                  .Section("X", 1)
                  .Perform("Y", 2)
                  .Section("Y", 3)
                  .Perform("Z", 4)
                  .Section("Z", 5)
                  .Perform("Y", 6)
                  .Roots({"Y", "X", "Z"})
                  .Build();
  Charted got = ChartOf(FileOf({p}));
  EXPECT_EQ(got.chart, BoxesToSjis("PROG1.CBL ====== P 3 links\n"
                                   "Y\n"
                                   "└─Z\n"
                                   "     └─Y(R)\n"
                                   "X\n"
                                   "└─Y [see 00002]\n"
                                   "Z [see 00003]\n"));
}

TEST(ModernChart, RecursionIsMarkedAndTheChartGoesOn) {
  const struct {
    const char* what;
    Program program;
    std::string chart;
  } kCases[] = {
      {"a section performing itself, twice",
       ProgramBuilder("P")
           .Section("MAIN", 1)
           .Perform("LOOP", 2)
           .Call("'END'", 3)
           .Section("LOOP", 10)
           .Perform("LOOP", 11)
           .Perform("LOOP", 12)
           .Perform("WORK", 13)
           .Section("WORK", 20)
           .Call("'W'", 21)
           .Roots({"MAIN"})
           .Build(),
       "PROG1.CBL ====== P 5 links\n"
       "MAIN\n"
       "├─LOOP\n"
       "│   ├─LOOP(+1)(R)\n"
       "│   └─WORK\n"
       "│        └─'W'\n"
       "└─'END'\n"},
      {"two sections performing each other, then one of them again",
       ProgramBuilder("P")
           .Section("MAIN", 1)
           .Perform("A", 2)
           .Perform("B", 3)
           .Section("A", 10)
           .Perform("B", 11)
           .Section("B", 20)
           .Perform("A", 21)
           .Perform("A", 22)
           .Roots({"MAIN"})
           .Build(),
       "PROG1.CBL ====== P 4 links\n"
       "MAIN\n"
       "├─A\n"
       "│   └─B\n"
       "│        └─A(+1)(R)\n"
       "└─B [see 00004]\n"},
      {"a paragraph performing the section it is in",
       ProgramBuilder("P")
           .Section("MAIN", 1)
           .Perform("S", 2)
           .Section("S", 10)
           .Paragraph("S-P", 11)
           .Perform("S", 12)
           .Roots({"MAIN"})
           .Build(),
       "PROG1.CBL ====== P 2 links\n"
       "MAIN\n"
       "└─S\n"
       "     └─S(R)\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Charted got = ChartOf(FileOf({c.program}));
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(got.chart, BoxesToSjis(c.chart));
  }
}

TEST(ModernChart, JumpsAreDrawnWithTheirVerbAndExpandedOnce) {
  const Program program = ProgramBuilder("P")
                              .Paragraph("MAIN", 1)
                              .Perform("P1", 2)
                              .Jump(LinkVerb::kCicsHandle, "ABEND-R", 3)
                              .Jump(LinkVerb::kGoto, "COMMON-RETURN", 4)
                              .Paragraph("P1", 10)
                              .Jump(LinkVerb::kGoto, "P1", 11)
                              .Jump(LinkVerb::kGoto, "P2", 12)
                              .Paragraph("P2", 20)
                              .Jump(LinkVerb::kAlter, "P1", 21)
                              .Paragraph("ABEND-R", 30)
                              .Call("'ABEND'", 31)
                              .Paragraph("COMMON-RETURN", 40)
                              .Jump(LinkVerb::kGoto, "P2", 41)
                              .Roots({"MAIN"})
                              .Build();
  Charted got = ChartOf(FileOf({program}));
  EXPECT_TRUE(got.ok);
  EXPECT_EQ(got.chart, BoxesToSjis("PROG1.CBL ====== P 8 links\n"
                                   "MAIN\n"
                                   "├─P1\n"
                                   "│   ├─GO TO P1(R)\n"
                                   "│   └─GO TO P2\n"
                                   "│        └─ALTERED TO P1(R)\n"
                                   "├─HANDLE ABEND-R\n"
                                   "│   └─'ABEND'\n"
                                   "└─GO TO COMMON-RETURN\n"
                                   "     └─GO TO P2 [see 00005]\n"));
}

TEST(ModernChart, ThruRangesAreOneNodeAndExpandOverTheirUnits) {
  // S1 THRU S2 covers both sections and S1's paragraph; P1 THRU P2 both
  // paragraphs; P2 THRU P1 runs backwards and stands for P2 alone.
  Program p = ProgramBuilder("P")
                  .Section("MAIN", 1)
                  .Perform("S1", 2, "S2")
                  .Perform("P1", 3, "P2")
                  .Perform("P2", 4, "P1")
                  .Perform("S1", 5, "S2")
                  .Section("S1", 10)
                  .Call("'A'", 11)
                  .Paragraph("P1", 12)
                  .Call("'B'", 13)
                  .Paragraph("P2", 14)
                  .Call("'C'", 15)
                  .Section("S2", 20)
                  .Call("'D'", 21)
                  .Roots({"MAIN"})
                  .Build();
  Charted got = ChartOf(FileOf({p}), TagJump());
  EXPECT_EQ(got.chart, BoxesToSjis("PROG1.CBL ====== P 7 links\n"
                                   "PROG1.CBL 00001  MAIN\n"
                                   "PROG1.CBL 00010  ├─S1 THRU S2(+1)\n"
                                   "PROG1.CBL 00011  │   ├─'A'\n"
                                   "PROG1.CBL 00013  │   ├─'B'\n"
                                   "PROG1.CBL 00015  │   ├─'C'\n"
                                   "PROG1.CBL 00021  │   └─'D'\n"
                                   "PROG1.CBL 00012  ├─P1 THRU P2\n"
                                   "PROG1.CBL 00013  │   ├─'B'\n"
                                   "PROG1.CBL 00015  │   └─'C'\n"
                                   "PROG1.CBL 00014  └─P2 THRU P1\n"
                                   "PROG1.CBL 00015       └─'C'\n"));
}

TEST(ModernChart, ARangeIsExpandedOnceAndItsUnitsApart) {
  // The range and its first unit are different nodes: each is expanded
  // once, a later node of either refers to its own first drawing.
  Program p = ProgramBuilder("P")
                  .Section("MAIN", 1)
                  .Perform("S1", 2, "S2")
                  .Perform("S1", 3)
                  .Perform("X", 4)
                  .Section("S1", 10)
                  .Call("'A'", 11)
                  .Section("S2", 20)
                  .Call("'D'", 21)
                  .Section("X", 30)
                  .Perform("S1", 31, "S2")
                  .Perform("S1", 32)
                  .Roots({"MAIN"})
                  .Build();
  Charted got = ChartOf(FileOf({p}));
  EXPECT_EQ(got.chart, BoxesToSjis("PROG1.CBL ====== P 7 links\n"
                                   "MAIN\n"
                                   "├─S1 THRU S2\n"  // 3
                                   "│   ├─'A'\n"
                                   "│   └─'D'\n"
                                   "├─S1\n"  // 6
                                   "│   └─'A'\n"
                                   "└─X\n"
                                   "     ├─S1 THRU S2 [see 00003]\n"
                                   "     └─S1 [see 00006]\n"));
}

TEST(ModernChart, EachOfManyRangesIsExpandedOnce) {
  // MAIN performs 150 ranges of two sections, X the same ranges again:
  // each range is drawn in full under MAIN and referred to under X.
  constexpr int kRanges = 150;
  auto name = [](int i) { return "S" + std::to_string(1000 + i).substr(1); };
  ProgramBuilder b("P");
  b.Section("MAIN", 1);
  for (int i = 0; i < kRanges; ++i)
    b.Perform(name(2 * i), static_cast<std::uint64_t>(2 + i), name(2 * i + 1));
  b.Section("X", 500);
  for (int i = 0; i < kRanges; ++i)
    b.Perform(name(2 * i), static_cast<std::uint64_t>(501 + i),
              name(2 * i + 1));
  for (int i = 0; i < 2 * kRanges; ++i) {
    b.Section(name(i), static_cast<std::uint64_t>(1000 + i));
    b.Call("'C" + name(i) + "'", static_cast<std::uint64_t>(1000 + i));
  }
  Charted got = ChartOf(FileOf({b.Roots({"MAIN", "X"}).Build()}));
  ASSERT_TRUE(got.ok);
  // The heading, MAIN, per range its line and two calls, then X and a
  // line per range.
  EXPECT_EQ(got.lines,
            static_cast<std::uint32_t>(2 + 3 * kRanges + 1 + kRanges));
  for (int i = 0; i < kRanges; ++i) {
    const std::string range = name(2 * i) + " THRU " + name(2 * i + 1);
    const std::size_t first = got.chart.find(range + "\n");
    ASSERT_NE(first, std::string::npos) << range;
    const std::string see =
        " [see " + std::to_string(100000 + 3 + 3 * i).substr(1) + "]";
    EXPECT_NE(got.chart.find(range + see + "\n", first), std::string::npos)
        << range;
  }
}

TEST(ModernChart, LowerRankNamesKeepTheirLineOnly) {
  const struct {
    std::vector<std::string> lower_ranks;
    std::string chart;
    std::string console_tail;  // after the chart's lines
  } kCases[] = {
      // On a node, in any case: its line stays, its next sibling follows,
      // and a later node of it is drawn plainly too.
      {{"proc-sec"},
       "PROG1.CBL ====== PROG1 6 links\n"
       "MAIN-SEC\n"
       "├─INIT-SEC\n"
       "│   └─OPEN-FILES\n"
       "├─PROC-SEC(+1)\n"
       "└─'SUBPROG'\n"
       "OLD-SEC\n",
       kNoLinks + "\n"},
      // On a called program: a leaf anyway.
      {{"'subprog'", "CALC-PARA"},
       "PROG1.CBL ====== PROG1 6 links\n"
       "MAIN-SEC\n"
       "├─INIT-SEC\n"
       "│   └─OPEN-FILES\n"
       "├─PROC-SEC(+1)\n"
       "│   ├─CALC-PARA\n"
       "│   └─'MATHLIB'\n"
       "└─'SUBPROG'\n"
       "OLD-SEC\n",
       kNoLinks + "\n"},
      // On a root: its line alone; a root that links nothing still says so.
      {{"Main-Sec", "OLD-SEC"},
       "PROG1.CBL ====== PROG1 6 links\n"
       "MAIN-SEC\n"
       "OLD-SEC\n",
       kNoLinks + "\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.lower_ranks[0]);
    ModernChartOptions options;
    options.lower_ranks = c.lower_ranks;
    Charted got = ChartOf(FileOf({WorkedExample()}), options);
    EXPECT_EQ(got.chart, BoxesToSjis(c.chart));
    EXPECT_EQ(got.console, BoxesToSjis(c.chart) + c.console_tail);
  }
}

TEST(ModernChart, OneHeadingPerProgramAndLinesCountedOverTheFile) {
  Program first = ProgramBuilder("FIRST")
                      .Section("F-MAIN", 3)
                      .Call("'SECOND'", 4)
                      .Roots({"F-MAIN"})
                      .Build();
  Program second = ProgramBuilder("SECOND")
                       .Section("S-MAIN", 30)
                       .Perform("S-WORK", 31)
                       .Perform("S-MORE", 32)
                       .Section("S-WORK", 40)
                       .Call("'IO'", 41)
                       .Section("S-MORE", 50)
                       .Perform("S-WORK", 51)
                       .Roots({"S-MAIN"})
                       .Build();
  Program empty = ProgramBuilder("NOTHING").Build();
  Charted got = ChartOf(FileOf({first, second, empty}), TagJump());
  // The heading carries no tag prefix; "[see 00006]" counts the lines of
  // the first program and both headings.
  EXPECT_EQ(got.chart,
            BoxesToSjis("PROG1.CBL ====== FIRST 1 links\n"
                        "PROG1.CBL 00003  F-MAIN\n"
                        "PROG1.CBL 00004  └─'SECOND'\n"
                        "PROG1.CBL ====== SECOND 4 links\n"
                        "PROG1.CBL 00030  S-MAIN\n"
                        "PROG1.CBL 00040  ├─S-WORK\n"
                        "PROG1.CBL 00041  │   └─'IO'\n"
                        "PROG1.CBL 00050  └─S-MORE\n"
                        "PROG1.CBL 00040       └─S-WORK [see 00006]\n"
                        "PROG1.CBL ====== NOTHING 0 links\n"));
}

TEST(ModernChart, Utf8NamesAreWrittenInCp932) {
  // 顧客-SEC performs 한-SEC (Hangul, which CP932 lacks) and calls 'ｶﾅ'
  // (half-width katakana); the program is named 顧客.
  Program p = ProgramBuilder("\u9867\u5BA2")
                  .Section("\u9867\u5BA2-SEC", 1)
                  .Perform("\uD55C-SEC", 2)
                  .Call("'\uFF76\uFF85'", 3)
                  .Section("\uD55C-SEC", 10)
                  .Roots({"\u9867\u5BA2-SEC"})
                  .Build();
  ModernChartOptions options;
  options.lower_ranks = {"\u9867\u5BA2-sec"};       // matched before conversion
  const std::string kKokyaku = "\x8C\xDA\x8B\x71";  // 顧客
  const std::string kKana = "\xB6\xC5";             // ｶﾅ
  Charted plain = ChartOf(FileOf({p}, TextEncoding::kUtf8));
  EXPECT_EQ(plain.chart, BoxesToSjis("PROG1.CBL ====== " + kKokyaku +
                                     " 2 links\n" + kKokyaku +
                                     "-SEC\n"
                                     "├─?-SEC\n"
                                     "└─'" +
                                     kKana + "'\n"));
  EXPECT_EQ(plain.console, plain.chart);
  Charted hidden = ChartOf(FileOf({p}, TextEncoding::kUtf8), options);
  EXPECT_EQ(hidden.chart, "PROG1.CBL ====== " + kKokyaku + " 2 links\n" +
                              kKokyaku + "-SEC\n");
}

TEST(ModernChart, GrowsWithTheLinksNotWithThePaths) {
  // P00 .. P29, each performing the next two: 1.6 million paths from the
  // root, but every paragraph is expanded once.
  ProgramBuilder b("CHAIN");
  constexpr int kParagraphs = 30;
  auto name = [](int i) { return "P" + std::to_string(100 + i).substr(1); };
  int links = 0;
  for (int i = 0; i < kParagraphs; ++i) {
    b.Paragraph(name(i), static_cast<std::uint64_t>(10 * i + 1));
    for (int j = i + 1; j <= i + 2 && j < kParagraphs; ++j, ++links)
      b.Perform(name(j), static_cast<std::uint64_t>(10 * i + j - i + 1));
  }
  Program p = b.Roots({name(0)}).Build();
  Charted got = ChartOf(FileOf({p}));
  EXPECT_TRUE(got.ok);
  // The heading, the root, and one line per link.
  EXPECT_EQ(got.lines, static_cast<std::uint32_t>(2 + links));
  // The first child expands down the whole chain (P01 on line 3, P02 on
  // line 4, ...); the second children refer back to it.
  const std::string tail = BoxesToSjis(
      "│   └─P03 [see 00005]\n"
      "└─P02 [see 00004]\n");
  ASSERT_GE(got.chart.size(), tail.size());
  EXPECT_EQ(got.chart.substr(got.chart.size() - tail.size()), tail);
  EXPECT_EQ(got.chart.find(BoxesToSjis("├─P01\n│   ├─P02\n│   │   ├─P03\n")),
            got.chart.find('\n', got.chart.find('\n') + 1) + 1);
}

TEST(ModernChart, HasNoDepthLimitAndIndentsUpToLevel100) {
  // S0000 performs S0001, which performs S0002, ... 3000 levels deep; the
  // last performs the first again, and S0001 performs S0150 after S0002.
  constexpr int kDepth = 3000;
  ProgramBuilder b("DEEP");
  auto name = [](int i) { return "S" + std::to_string(10000 + i).substr(1); };
  for (int i = 0; i < kDepth; ++i) {
    b.Section(name(i), static_cast<std::uint64_t>(i + 1));
    b.Perform(name((i + 1) % kDepth), static_cast<std::uint64_t>(i + 1));
    if (i == 1) b.Perform(name(150), 2);
  }
  Program p = b.Roots({name(0)}).Build();
  Charted got = ChartOf(FileOf({p}));
  EXPECT_TRUE(got.ok);
  EXPECT_EQ(got.lines, static_cast<std::uint32_t>(kDepth + 3));
  // Line k + 1 is level k: one column per level above it, up to the 99
  // columns of level 100, then " [level N]"; the column of level 2 holds
  // the bar down to S0001's later callee.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < got.chart.size();) {
    const std::size_t end = got.chart.find('\n', at);
    lines.push_back(got.chart.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kDepth + 3));
  EXPECT_EQ(lines[1], name(0));
  for (int level = 1; level <= kDepth; ++level) {
    std::string want;
    for (int c = 1; c < std::min(level, 100); ++c)
      want += c == 2 ? BoxesToSjis("\u2502   ") : "     ";
    const bool first = level == 2;  // S0001's first callee
    want += BoxesToSjis(first ? "\u251c\u2500" : "\u2514\u2500") +
            name(level % kDepth);
    if (level == kDepth) want += "(R)";
    if (level > 100) want += " [level " + std::to_string(level) + "]";
    ASSERT_EQ(lines[static_cast<std::size_t>(level) + 1], want) << level;
  }
  // S0001's second callee, drawn already at level 150.
  EXPECT_EQ(lines.back(),
            BoxesToSjis("     \u2514\u2500") + name(150) + " [see 00152]");
}

TEST(ModernChart, StopsWhenTheChartFileFails) {
  // More lines than the writer buffers, so the failure shows while the
  // chart is drawn; nothing is drawn after it.
  ProgramBuilder b("MANY");
  b.Section("MAIN", 1);
  const std::string padding(200, 'X');
  for (int i = 0; i < 2000; ++i)
    b.Call("'" + padding + std::to_string(i) + "'",
           static_cast<std::uint64_t>(i + 2));
  Program p = b.Roots({"MAIN"}).Build();
  FileModel file = FileOf({p, p});

  MemoryFileSystem fs;
  fs.LimitWrites(1000, ENOSPC);
  ChartWriter writer;
  RecordingConsole console;
  ASSERT_TRUE(writer.Create(&fs, "PROG1.HRC"));
  EXPECT_FALSE(WriteModernChart(file, "PROG1.CBL", {}, &console, &writer));
  EXPECT_EQ(writer.error(), ENOSPC);
  EXPECT_LT(console.lines.size(), 2002u);  // the first program not finished
  EXPECT_FALSE(writer.Close());
}

TEST(ChartWriterWriteLine, WritesWholeLinesCountedWithTheRecords) {
  MemoryFileSystem fs;
  ChartWriter writer;
  ASSERT_TRUE(writer.Create(&fs, "P.HRC"));
  const std::string wide(400, 'W');  // no 150-byte cut
  ASSERT_TRUE(writer.WriteLine("ABC   "));
  ChartRecord record;
  record.Append("RECORD");
  ASSERT_TRUE(writer.Write(record));
  ASSERT_TRUE(writer.WriteLine(wide + "  "));
  ASSERT_TRUE(writer.WriteLine("   "));
  ASSERT_TRUE(writer.WriteLine("A  B"));
  EXPECT_EQ(writer.line_count(), 5u);
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(fs.Content("P.HRC"), "ABC\nRECORD\n" + wide + "\n\nA  B\n");
}

}  // namespace
}  // namespace trevica
