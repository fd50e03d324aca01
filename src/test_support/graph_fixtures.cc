#include "test_support/graph_fixtures.h"

#include <stdexcept>

#include "core/program_links.h"
#include "test_support/cobol_source.h"
#include "test_support/kept_name.h"
#include "test_support/legacy_run.h"
#include "test_support/modern_scan_text.h"

namespace trevica {

namespace {

Link MakeLink(int from, std::string to, LinkVerb verb, std::uint64_t line,
              std::uint32_t count = 1, int to_unit = -1, std::string thru = "",
              int thru_unit = -1) {
  Link l;
  l.from = from;
  l.to = KeptName(to);
  l.verb = verb;
  l.line = line;
  l.count = count;
  l.to_unit = to_unit;
  l.thru = KeptName(thru);
  l.thru_unit = thru_unit;
  return l;
}

RunModel Legacy(const std::vector<std::pair<std::string, std::string>>& files) {
  RunModel run;
  for (const auto& [path, source] : files)
    run.files.push_back(RunLegacy(path, source).file);
  return run;
}

// ORDERS in modern mode: the entry performs 0000-MAIN; its paragraph
// 0000-START performs 2000-PROCESS THRU 2000-EXIT twice, calls a literal
// and a data name, links and transfers by CICS and sorts with an input
// procedure; 2000-START performs the paragraph 2100-LINE three times and a
// paragraph that does not exist.
RunModel Paragraphs() {
  RunModel run;
  run.mode = ReadingMode::kModern;
  FileModel file;
  file.source = "src/ORDERS.cbl";
  file.chart = "src/ORDERS.HRC";
  file.has_chart = true;
  file.encoding = TextEncoding::kUtf8;
  Program p;
  p.name = "ORDERS";
  p.has_name = true;
  p.units = {{"ORDERS", UnitKind::kEntry, 28, -1},
             {"0000-MAIN", UnitKind::kSection, 37, -1},
             {"0000-START", UnitKind::kParagraph, 38, 1},
             {"2000-PROCESS", UnitKind::kSection, 50, -1},
             {"2000-START", UnitKind::kParagraph, 51, 3},
             {"2000-EXIT", UnitKind::kParagraph, 60, 3},
             {"2100-LINE", UnitKind::kParagraph, 62, 3},
             {"9000-SORT-IN", UnitKind::kSection, 70, -1}};
  p.links = {MakeLink(0, "0000-MAIN", LinkVerb::kPerform, 29, 1, 1),
             MakeLink(2, "2000-START", LinkVerb::kPerform, 40, 2, 4,
                      "2000-EXIT", 5),
             MakeLink(2, "'PRICE01'", LinkVerb::kCall, 41),
             MakeLink(2, "WS-PRICER", LinkVerb::kCall, 42),
             MakeLink(2, "'CICSPGM'", LinkVerb::kCicsLink, 43),
             MakeLink(2, "'MENU'", LinkVerb::kCicsXctl, 44),
             MakeLink(2, "9000-SORT-IN", LinkVerb::kSort, 45, 1, 7),
             MakeLink(4, "2100-LINE", LinkVerb::kPerform, 52, 3, 6),
             MakeLink(4, "NO-SUCH-PARA", LinkVerb::kPerform, 53)};
  p.roots = {0};
  file.programs.push_back(p);
  run.files.push_back(file);
  return run;
}

// Japanese names: a legacy source in Shift-JIS (在庫-SEC performs
// 出力-SEC, whose second byte is "o", and ソート-SEC, whose second byte is
// a backslash, and calls '表示') next to a UTF-8 program, in modern mode.
RunModel Japanese() {
  const std::string zaiko = "\x8D\xDD\x8C\xC9-SEC";         // 在庫-SEC
  const std::string shutsu = "\x8F\x6F\x97\xCD-SEC";        // 出力-SEC
  const std::string sort = "\x83\x5C\x81\x5B\x83\x67-SEC";  // ソート-SEC
  const std::string hyoji = "'\x95\x5C\x8E\xA6'";           // '表示'
  RunModel run = Legacy(
      {{"JP/ZAIKO.CBL",
        Cobol({"PROCEDURE DIVISION.", zaiko + " SECTION.",
               "    PERFORM " + shutsu + ".", "    PERFORM " + sort + ".",
               "    PERFORM " + sort + ".", "    CALL " + hyoji + ".",
               shutsu + " SECTION.", "    EXIT.", sort + " SECTION.",
               "    PERFORM " + shutsu + "."})}});
  FileModel file;
  file.source = "JP/受注.cbl";
  file.chart = "JP/受注.HRC";
  file.has_chart = true;
  file.encoding = TextEncoding::kUtf8;
  Program p;
  p.name = "受注";
  p.has_name = true;
  p.units = {{"受注", UnitKind::kEntry, 5, -1},
             {"主処理", UnitKind::kSection, 10, -1},
             {"明細-編集", UnitKind::kParagraph, 20, 1}};
  p.links = {MakeLink(0, "主処理", LinkVerb::kPerform, 6, 1, 1),
             MakeLink(1, "明細-編集", LinkVerb::kPerform, 11, 2, 2),
             MakeLink(2, "'在庫照会'", LinkVerb::kCall, 21)};
  p.roots = {0};
  file.programs.push_back(p);
  run.files.push_back(file);
  // Read in modern mode, where a Shift-JIS source keeps its encoding.
  run.mode = ReadingMode::kModern;
  return run;
}

// Legacy names full of quotes and of the syntax of DOT and Mermaid: the
// scanner takes any run of characters but spaces and periods as a name.
RunModel Quoted() {
  return Legacy(
      {{"Q/QUOTES.CBL",
        Cobol({"PROCEDURE DIVISION.", "A\"B SECTION.", "    PERFORM end",
               "    PERFORM subgraph", "    PERFORM {a}|[b]<c>&#d;",
               "    PERFORM \\N\\G\\", "    PERFORM -->", "    PERFORM %%x",
               "    PERFORM `tick`", "    PERFORM style", "    CALL \"X'Y\"",
               "    CALL 'Q\"Q'", "    CALL 'A\"B'", "end SECTION.",
               "    PERFORM A\"B", "subgraph SECTION.", "    PERFORM graph",
               "    PERFORM (x)", "    PERFORM [[y]]"})}});
}

// PROGA calls 'PROGB' (twice) and a program that is not in the run;
// PROGB calls "proga", its caller in other letters, and itself.
RunModel Mutual() {
  RunModel run = Legacy(
      {{"MUT/PROGA.CBL",
        Cobol({"PROCEDURE DIVISION.", "A-MAIN SECTION.", "    PERFORM A-WORK.",
               "    CALL 'NOSUCH'.", "A-WORK SECTION.", "    CALL 'PROGB'.",
               "    CALL 'PROGB'."})},
       {"MUT/PROGB.CBL",
        Cobol({"PROCEDURE DIVISION.", "B-MAIN SECTION.",
               "    CALL \"proga\" USING X.", "    CALL 'PROGB'."})}});
  return run;
}

// The same in modern mode, two programs of one file by their PROGRAM-IDs.
RunModel MutualModern() {
  RunModel run;
  run.mode = ReadingMode::kModern;
  FileModel file;
  file.source = "MUT/CUSTUPD.cbl";
  file.chart = "MUT/CUSTUPD.HRC";
  file.has_chart = true;
  file.encoding = TextEncoding::kUtf8;
  Program a;
  a.name = "CUSTUPD";
  a.has_name = true;
  a.units = {{"CUSTUPD", UnitKind::kEntry, 7, -1},
             {"MAIN-SEC", UnitKind::kSection, 10, -1}};
  a.links = {MakeLink(0, "MAIN-SEC", LinkVerb::kPerform, 8, 1, 1),
             MakeLink(1, "\"CUSTLOG\"", LinkVerb::kCall, 15)};
  a.roots = {0};
  Program b;
  b.name = "CUSTLOG";
  b.has_name = true;
  b.units = {{"CUSTLOG", UnitKind::kEntry, 36, -1},
             {"MAIN-SEC", UnitKind::kSection, 39, -1}};
  b.links = {MakeLink(0, "MAIN-SEC", LinkVerb::kPerform, 37, 1, 1),
             MakeLink(1, "'custupd'", LinkVerb::kCicsXctl, 41)};
  b.roots = {0};
  file.programs = {a, b};
  run.files.push_back(file);
  return run;
}

// Where control goes, read by --modern: a CICS handler, GO TO, ALTER, and
// units nothing reaches (drawn greyed).
RunModel Jumps() {
  RunModel run;
  run.mode = ReadingMode::kModern;
  FileModel file = ScanText(Cobol(
      {"IDENTIFICATION DIVISION.", "PROGRAM-ID. JUMPS.", "PROCEDURE DIVISION.",
       "MAIN.", "    EXEC CICS HANDLE ABEND LABEL(P3) END-EXEC.",
       "    PERFORM P1.", "    GOBACK.", "P1.", "    GO TO P3.", "P2.",
       "    ALTER P2-SW TO PROCEED TO P3.", "P2-SW.", "    GO TO P1.", "P3.",
       "    DISPLAY 1.", "    GOBACK.", "P4.", "    DISPLAY 4."}));
  file.source = "J/JUMPS.cbl";
  run.files.push_back(std::move(file));
  return run;
}

}  // namespace

std::vector<GraphFixture> GraphFixtures() {
  std::vector<GraphFixture> fixtures = {
      {"sections", Legacy({{"examples/PAYROLL.CBL",
                            ReadSourceTreeFile("examples/PAYROLL.CBL")}})},
      {"paragraphs", Paragraphs()},
      {"japanese", Japanese()},
      {"quoted", Quoted()},
      {"mutual", Mutual()},
      {"mutual_modern", MutualModern()},
      {"jumps", Jumps()},
  };
  for (GraphFixture& f : fixtures) LinkProgramsOfRun(&f.run);
  return fixtures;
}

RunModel GraphFixtureRun(const std::string& name) {
  for (GraphFixture& f : GraphFixtures())
    if (f.name == name) return std::move(f.run);
  throw std::invalid_argument("no graph fixture " + name);
}

}  // namespace trevica
