// --callers=NAME on legacy runs scanned from sources and on modern runs:
// the reverse trees with their tags, connectors, repeats and recursion
// marks, the ".L" and plain hide lists, paragraphs reached through their
// section and THRU ranges, names compared as each mode compares them.
#include "graph/callers_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/box_drawing.h"
#include "test_support/cobol_source.h"
#include "test_support/graph_fixtures.h"
#include "test_support/kept_name.h"
#include "test_support/legacy_run.h"
#include "test_support/recording_console.h"
#include "textio/console.h"
#include "textio/field.h"
#include "textio/sjis_text.h"

namespace trevica {
namespace {

// |text| with the box characters written in UTF-8 turned into Shift-JIS.
// As in the chart, a column below a node drawn with "└" is five spaces,
// as wide in bytes as "│" and its three spaces.

// A: performs B and C; B performs C; C performs B (a cycle); D performs
// C eleven times and nothing performs D.
std::string CycleSource() {
  std::vector<std::string> lines = {"PROCEDURE DIVISION.", "A SECTION.",
                                    "    PERFORM B.",      "    PERFORM C.",
                                    "B SECTION.",          "    PERFORM C.",
                                    "C SECTION.",          "    PERFORM B.",
                                    "D SECTION."};
  for (int i = 0; i < 11; ++i) lines.push_back("    PERFORM C.");
  return Cobol(lines);
}

struct Case {
  const char* title;
  RunModel run;
  const char* name;
  bool tag_jump;
  const char* hide;  // /H option: ".L" names apply in the view
  bool found;
  std::vector<std::string> lines;  // box characters in UTF-8
};

// The filter of a one-name hide option "/H:NAME" or "/H:NAME.L".
HideFilter HideOf(std::string_view option) {
  if (option.empty()) return HideFilter();
  std::string_view name = option.substr(3);
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return HideFilter({{name}});
  return HideFilter({{name.substr(0, dot), HideMark::kLowerRanks}});
}

RunModel LegacyRun1(const std::string& path, const std::string& source,
                    const std::string& hide = "") {
  RunModel run;
  run.files.push_back(RunLegacy(path, source, true, HideOf(hide)).file);
  return run;
}

std::vector<Case> Cases() {
  const RunModel worked = LegacyRun1("DIR/PROG1.CBL", WorkedExampleSource());
  return {
      {"a section, with tags",
       worked,
       "OPEN-FILES",
       true,
       "",
       true,
       {"DIR/PROG1.CBL ====== callers of OPEN-FILES",
        "DIR/PROG1.CBL 00030  OPEN-FILES", "DIR/PROG1.CBL 00021  └─INIT-SEC",
        "DIR/PROG1.CBL 00012       └─MAIN-SEC"}},
      {"a paragraph the table knows only as a callee, with a repeat",
       worked,
       "CALC-PARA",
       false,
       "",
       true,
       {"DIR/PROG1.CBL ====== callers of CALC-PARA", "CALC-PARA", "└─PROC-SEC",
        "     └─MAIN-SEC(+1)"}},
      {"a called program",
       worked,
       "'SUBPROG'",
       true,
       "",
       true,
       {"DIR/PROG1.CBL ====== callers of 'SUBPROG'",
        "DIR/PROG1.CBL 00015  'SUBPROG'", "DIR/PROG1.CBL 00015  └─MAIN-SEC"}},
      {"a root has no callers",
       worked,
       "MAIN-SEC",
       false,
       "",
       true,
       {"DIR/PROG1.CBL ====== callers of MAIN-SEC", "MAIN-SEC"}},
      {"legacy names are compared exactly",
       worked,
       "open-files",
       false,
       "",
       false,
       {}},
      {"a name that is nowhere", worked, "NO-SUCH", false, "", false, {}},
      {"recursion is marked and not followed, (+*) for many",
       LegacyRun1("C.CBL", CycleSource()),
       "C",
       true,
       "",
       true,
       {"C.CBL ====== callers of C", "C.CBL 00007  C", "C.CBL 00004  ├─A",
        "C.CBL 00006  ├─B", "C.CBL 00003  │   ├─A", "C.CBL 00008  │   └─C(R)",
        "C.CBL 00010  └─D(+*)"}},
      {"a .L name keeps its line, nothing below it",
       LegacyRun1("C.CBL", CycleSource(), "/H:B.L"),
       "C",
       false,
       "/H:B.L",
       true,
       {"C.CBL ====== callers of C", "C", "├─A", "├─B", "└─D(+*)"}},
      {"a plain hidden section is gone",
       LegacyRun1("C.CBL", CycleSource(), "/H:D"),
       "C",
       false,
       "/H:D",
       true,
       {"C.CBL ====== callers of C", "C", "├─A", "└─B", "     ├─A",
        "     └─C(R)"}},
      {"modern: a paragraph through its section and a THRU range, any case",
       GraphFixtureRun("paragraphs"),
       "2100-line",
       true,
       "",
       true,
       {"src/ORDERS.cbl ORDERS ====== callers of 2100-LINE",
        "src/ORDERS.cbl 00062  2100-LINE",
        "src/ORDERS.cbl 00052  ├─2000-START(+2)",
        "src/ORDERS.cbl 00040  │   ├─0000-START(+1)",
        "src/ORDERS.cbl 00037  │   │   └─0000-MAIN",
        "src/ORDERS.cbl 00029  │   │        └─ORDERS",
        "src/ORDERS.cbl 00050  │   └─2000-PROCESS",
        "src/ORDERS.cbl 00050  └─2000-PROCESS"}},
      {"modern: GO TO, ALTER and handler predecessors, with their verb",
       GraphFixtureRun("jumps"),
       "P3",
       false,
       "",
       true,
       {"J/JUMPS.cbl JUMPS ====== callers of P3", "P3", "├─MAIN (HANDLE)",
        "├─P1 (GO TO)", "│   ├─MAIN", "│   └─P2-SW (GO TO)",
        "└─P2-SW (ALTER)"}},
      {"modern: every program that has the name, each with its heading; "
       "past a program's root the calls of the other program, which is not "
       "followed again",
       GraphFixtureRun("mutual_modern"),
       "main-sec",
       false,
       "",
       true,
       {"MUT/CUSTUPD.cbl CUSTUPD ====== callers of MAIN-SEC", "MAIN-SEC",
        "└─CUSTUPD", "     └─MAIN-SEC (in CUSTLOG, MUT/CUSTUPD.cbl)",
        "          └─CUSTLOG",
        "               └─MAIN-SEC(R) (in CUSTUPD, MUT/CUSTUPD.cbl)",
        "MUT/CUSTUPD.cbl CUSTLOG ====== callers of MAIN-SEC", "MAIN-SEC",
        "└─CUSTLOG", "     └─MAIN-SEC (in CUSTUPD, MUT/CUSTUPD.cbl)",
        "          └─CUSTUPD",
        "               └─MAIN-SEC(R) (in CUSTLOG, MUT/CUSTUPD.cbl)"}},
  };
}

TEST(ShowCallers, ReverseTrees) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.title);
    const HideFilter hide = HideOf(c.hide);
    CallersOptions options;
    options.tag_jump = c.tag_jump;
    options.hides_lower_ranks = [&hide](std::string_view name) {
      return hide.HidesLowerRanks(Name(name));
    };
    RecordingConsole console;
    EXPECT_EQ(ShowCallers(c.run, c.name, options, &console), c.found);
    std::vector<std::string> expected;
    for (const std::string& line : c.lines)
      expected.push_back(BoxesToSjis(line));
    EXPECT_EQ(console.lines, expected);
    if (c.found) {
      EXPECT_TRUE(console.hints.empty());
    } else {
      EXPECT_EQ(console.hints,
                std::vector<std::string>{
                    std::string("trevica: ") + c.name +
                    " is performed or called nowhere in the charted programs"});
    }
  }
}

// A console that only counts, for a view of many lines.
class CountingConsole : public Console {
 public:
  void Line(std::string_view) override { ++lines; }
  void Hint(std::string_view) override { ++hints; }
  void MoveLinesToErrorStream() override {}
  bool Document(std::string_view) override { return true; }
  std::size_t lines = 0;
  std::size_t hints = 0;
};

TEST(ShowCallers, ChainAsLongAsTheProgram) {
  // P0 performs P1, P1 performs P2, ...: the callers of the last paragraph
  // go back through every unit of the program.
  constexpr int kUnits = 200000;
  RunModel run;
  run.mode = ReadingMode::kModern;
  FileModel& file = run.files.emplace_back();
  file.source = "CHAIN.cbl";
  file.encoding = TextEncoding::kCp932;
  Program& program = file.programs.emplace_back();
  program.name = "CHAIN";
  program.has_name = true;
  for (int i = 0; i < kUnits; ++i) {
    program.units.push_back({"P" + std::to_string(i), UnitKind::kParagraph,
                             static_cast<std::uint64_t>(2 * i + 2), -1});
    if (i + 1 < kUnits) {
      Link link;
      link.from = i;
      link.to = KeptName("P" + std::to_string(i + 1));
      link.to_unit = i + 1;
      link.line = static_cast<std::uint64_t>(2 * i + 3);
      program.links.push_back(link);
    }
  }
  program.roots = {0};
  CountingConsole console;
  EXPECT_TRUE(ShowCallers(run, "P" + std::to_string(kUnits - 1),
                          CallersOptions(), &console));
  EXPECT_EQ(console.lines,
            static_cast<std::size_t>(kUnits) + 1);  // and the heading
}

TEST(ShowCallers, SharedCallersAreListedOnce) {
  // MAIN performs A0 and B0; Ai and Bi both perform Ai+1 and Bi+1; the last
  // pair performs LEAF. Every path up from LEAF is a different path, 2^20
  // of them, but each unit's callers are listed once.
  constexpr int kLevels = 20;
  RunModel run;
  run.mode = ReadingMode::kModern;
  FileModel& file = run.files.emplace_back();
  file.source = "D.cbl";
  Program& program = file.programs.emplace_back();
  program.name = "D";
  program.has_name = true;
  auto unit = [&](const std::string& name) {
    program.units.push_back(
        {name, UnitKind::kParagraph, program.units.size() + 1, -1});
    return static_cast<int>(program.units.size()) - 1;
  };
  auto link = [&](int from, int to) {
    Link l;
    l.from = from;
    l.to = KeptName(program.units[static_cast<std::size_t>(to)].name);
    l.to_unit = to;
    l.line = program.units[static_cast<std::size_t>(from)].line;
    program.links.push_back(l);
  };
  const int main_unit = unit("MAIN");
  std::vector<int> a, b;
  for (int i = 0; i < kLevels; ++i) {
    a.push_back(unit("A" + std::to_string(i)));
    b.push_back(unit("B" + std::to_string(i)));
  }
  const int leaf = unit("LEAF");
  link(main_unit, a[0]);
  link(main_unit, b[0]);
  for (int i = 0; i < kLevels; ++i) {
    for (int from :
         {a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]}) {
      if (i + 1 < kLevels) {
        link(from, a[static_cast<std::size_t>(i) + 1]);
        link(from, b[static_cast<std::size_t>(i) + 1]);
      } else {
        link(from, leaf);
      }
    }
  }
  program.roots = {main_unit};
  RecordingConsole console;
  EXPECT_TRUE(ShowCallers(run, "LEAF", CallersOptions(), &console));
  // The heading, LEAF, then each unit once with its callers and once more
  // as a reference: about two lines per unit.
  EXPECT_LE(console.lines.size(), 2u * program.units.size() + 2);
  EXPECT_EQ(console.lines[0], "D.cbl D ====== callers of LEAF");
  EXPECT_EQ(console.lines[1], "LEAF");
  EXPECT_EQ(console.lines[2], kBranch + kBar + "A19");
  // B19 is performed by A18 and B18, whose callers A19's tree listed first.
  bool referred = false;
  for (const std::string& line : console.lines)
    if (line.find("A18 [see ") != std::string::npos) referred = true;
  EXPECT_TRUE(referred);
}

}  // namespace
}  // namespace trevica
