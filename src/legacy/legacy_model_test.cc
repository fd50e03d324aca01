// The link table as the program model: on every fixture the model agrees
// with the legacy chart of the same run, root for root and line for line;
// and the parts the chart cannot show (verbs, split sections, the end
// marker) on small sources.
#include "legacy/legacy_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/hide_filter.h"
#include "legacy/link_table.h"
#include "legacy/statement_scanner.h"
#include "test_support/cobol_source.h"
#include "test_support/legacy_run.h"
#include "test_support/memory_file_system.h"
#include "test_support/names_kept_once.h"
#include "test_support/recording_console.h"
#include "textio/sjis_text.h"

namespace trevica {
namespace {

// A root or node line of a chart written with /T.
struct ChartLine {
  int level = 0;  // 0 for a root
  std::string name;
  std::uint64_t tag_line = 0;
  std::uint32_t repeat = 0;  // 10 stands for "*"
};

std::vector<ChartLine> ParseChart(const std::string& chart,
                                  const std::string& source_name) {
  std::vector<ChartLine> lines;
  std::istringstream in(chart);
  std::string text;
  std::getline(in, text);  // the heading line
  const std::string indent_bar = std::string(sjis::kVertical) + "   ";
  const std::string indent_blank = "     ";
  const std::string branch =
      std::string(sjis::kBranch) + std::string(sjis::kBar);
  const std::string last =
      std::string(sjis::kLastBranch) + std::string(sjis::kBar);
  while (std::getline(in, text)) {
    ChartLine line;
    EXPECT_EQ(text.substr(0, source_name.size() + 1), source_name + " ")
        << text;
    std::size_t p = source_name.size() + 1;
    line.tag_line = std::stoull(text.substr(p, 5));
    p += 7;
    while (text.compare(p, indent_bar.size(), indent_bar) == 0 ||
           text.compare(p, indent_blank.size(), indent_blank) == 0) {
      p += text.compare(p, indent_bar.size(), indent_bar) == 0
               ? indent_bar.size()
               : indent_blank.size();
      ++line.level;
    }
    if (text.compare(p, branch.size(), branch) == 0 ||
        text.compare(p, last.size(), last) == 0) {
      p += branch.size();
      ++line.level;
    } else {
      EXPECT_EQ(line.level, 0) << text;
    }
    std::string name = text.substr(p);
    std::size_t suffix = name.find("(+");
    if (suffix != std::string::npos && line.level > 0) {
      char mark = name[suffix + 2];
      line.repeat = mark == '*' ? 10u : static_cast<std::uint32_t>(mark - '0');
      name.resize(suffix);
    }
    line.name = name;
    lines.push_back(line);
  }
  return lines;
}

// The links of |unit| in model order.
std::vector<const Link*> LinksFrom(const Program& program, int unit) {
  std::vector<const Link*> links;
  for (const Link& link : program.links)
    if (link.from == unit) links.push_back(&link);
  return links;
}

int UnitNamed(const Program& program, const std::string& name) {
  for (std::size_t u = 0; u < program.units.size(); ++u)
    if (program.units[u].name == name) return static_cast<int>(u);
  return -1;
}

// True when every entry of |caller| stands in one run of the table.
bool EntriesTogether(const LinkTable& table, const std::string& caller) {
  int runs = 0;
  bool in_run = false;
  for (int i = 1; i <= table.link_count(); ++i) {
    bool mine = table.entry(i).caller.UpToSpace() == caller;
    if (mine && !in_run) ++runs;
    in_run = mine;
  }
  return runs <= 1;
}

std::vector<std::string> Fixtures() {
  std::vector<std::string> paths = {"examples/PAYROLL.CBL"};
  for (const auto& entry : std::filesystem::directory_iterator(
           std::string(TREVICA_SOURCE_DIR) + "/src/legacy/testdata"))
    if (entry.path().extension() == ".CBL")
      paths.push_back("src/legacy/testdata/" +
                      entry.path().filename().string());
  return paths;
}

TEST(LegacyModel, AgreesWithTheChartOnEveryFixture) {
  const std::vector<std::string> fixtures = Fixtures();
  ASSERT_GE(fixtures.size(), 4u);
  for (const std::string& path : fixtures) {
    SCOPED_TRACE(path);
    std::string name = path.substr(path.rfind('/') + 1);
    LegacyRun run = RunLegacy(name, ReadSourceTreeFile(path));
    ASSERT_EQ(run.file.status, FileStatus::kCharted);
    ASSERT_EQ(run.file.programs.size(), 1u);
    const Program& program = run.file.programs[0];
    EXPECT_FALSE(program.has_name);
    EXPECT_TRUE(program.names_kept_once && NamesKeptOnce(program));
    const std::vector<ChartLine> lines = ParseChart(run.chart, name);

    // Roots: the chart's root lines, in order.
    std::vector<std::string> chart_roots, model_roots;
    for (const ChartLine& line : lines)
      if (line.level == 0) chart_roots.push_back(line.name);
    for (int root : program.roots)
      model_roots.push_back(program.units[static_cast<std::size_t>(root)].name);
    EXPECT_EQ(model_roots, chart_roots);

    // Every line below a node is one of the node's links, with its count
    // and the line the chart tags it with; the lines below a section are
    // its links in order (the first run of its entries, when a repeated
    // header split them).
    std::map<std::size_t, std::vector<std::size_t>> children;  // by line index
    std::vector<std::size_t> parent_of_level;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const ChartLine& line = lines[i];
      parent_of_level.resize(static_cast<std::size_t>(line.level));
      if (line.level == 0) {
        int unit = UnitNamed(program, line.name);
        ASSERT_GE(unit, 0) << line.name;
        EXPECT_EQ(program.units[static_cast<std::size_t>(unit)].line,
                  line.tag_line);
      } else {
        children[parent_of_level.back()].push_back(i);
      }
      parent_of_level.push_back(i);
    }
    for (const auto& [parent, kids] : children) {
      SCOPED_TRACE(lines[parent].name);
      int unit = UnitNamed(program, lines[parent].name);
      ASSERT_GE(unit, 0);
      std::vector<const Link*> links = LinksFrom(program, unit);
      ASSERT_LE(kids.size(), links.size());
      if (EntriesTogether(*run.table, lines[parent].name)) {
        EXPECT_EQ(kids.size(), links.size());
      }
      for (std::size_t k = 0; k < kids.size(); ++k) {
        const ChartLine& kid = lines[kids[k]];
        const Link& link = *links[k];
        EXPECT_EQ(link.to, kid.name);
        EXPECT_EQ(std::min<std::uint32_t>(link.count - 1, 10), kid.repeat)
            << kid.name;
        std::uint64_t tag =
            link.to_unit >= 0
                ? program.units[static_cast<std::size_t>(link.to_unit)].line
                : link.line;
        EXPECT_EQ(tag, kid.tag_line) << kid.name;
        EXPECT_EQ(link.to_unit, UnitNamed(program, kid.name));
        EXPECT_TRUE(link.thru.empty());
      }
    }
    // Each unit is one section entry of the table, with its header line.
    for (const Unit& unit : program.units) {
      EXPECT_EQ(unit.kind, UnitKind::kSection);
      EXPECT_EQ(unit.section, -1);
      int entry = run.table->FindSection(Name(unit.name));
      ASSERT_GT(entry, 0) << unit.name;
      EXPECT_EQ(run.table->entry(entry).line, unit.line);
    }
  }
}

// The verb the table keeps, the split section of a repeated header, a
// split root, and a table that the chart pass has not closed yet.
TEST(LegacyModel, VerbsSplitSectionsAndTheOpenTable) {
  std::string source = Cobol({
      "PROCEDURE DIVISION.",  // 1
      "A SECTION.",           // 2
      "    CALL 'SUB'.",      // 3
      "    PERFORM B.",       // 4
      "    PERFORM B.",       // 5
      "    PERFORM 'SUB'.",   // 6: merged with the CALL, which came first
      "B SECTION.",           // 7
      "    CALL WS-PGM.",     // 8
      "D SECTION.",           // 9
      "A SECTION.",           // 10: merged into the first A
      "    PERFORM C.",       // 11: a new link of A, after D's entry
      "C SECTION.",           // 12
  });
  LegacyRun run = RunLegacy("P.CBL", source);
  const Program& p = run.file.programs[0];
  ASSERT_EQ(p.units.size(), 4u);
  EXPECT_EQ(p.units[0].name, "A");
  EXPECT_EQ(p.units[0].line, 2u);
  EXPECT_EQ(p.units[2].name, "D");
  EXPECT_EQ(p.units[3].name, "C");
  struct Expected {
    int from;
    const char* to;
    LinkVerb verb;
    std::uint64_t line;
    std::uint32_t count;
    int to_unit;
  };
  const Expected kLinks[] = {
      {0, "'SUB'", LinkVerb::kCall, 3, 2, -1},
      {0, "B", LinkVerb::kPerform, 4, 2, 1},
      {1, "WS-PGM", LinkVerb::kCall, 8, 1, -1},
      {0, "C", LinkVerb::kPerform, 11, 1, 3},
  };
  ASSERT_EQ(p.links.size(), std::size(kLinks));
  for (std::size_t i = 0; i < p.links.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.links[i].from, kLinks[i].from);
    EXPECT_EQ(p.links[i].to, kLinks[i].to);
    EXPECT_EQ(p.links[i].verb, kLinks[i].verb);
    EXPECT_EQ(p.links[i].line, kLinks[i].line);
    EXPECT_EQ(p.links[i].count, kLinks[i].count);
    EXPECT_EQ(p.links[i].to_unit, kLinks[i].to_unit);
  }
  // A is a root at its header and again at its later run after the root
  // D, as the chart's root loop takes it.
  EXPECT_EQ(p.roots, (std::vector<int>{0, 2, 0}));
  EXPECT_NE(run.chart.find("\nP.CBL 00011  A\n"), std::string::npos)
      << run.chart;

  // Before the chart pass: no end marker, the same model.
  HideFilter hide;
  MemoryFileSystem fs;
  RecordingConsole console;
  fs.AddFile("P.CBL", source);
  LinkTable table;
  StatementScanner scanner(hide, &table, &console);
  int err = 0;
  int handle = fs.OpenRead("P.CBL", &err);
  scanner.Scan(&fs, handle);
  fs.Close(handle, &err);
  Program open;
  LegacyProgramFromTable(table, &open);
  EXPECT_EQ(open.units.size(), p.units.size());
  EXPECT_EQ(open.links.size(), p.links.size());
  EXPECT_EQ(open.roots, p.roots);
}

}  // namespace
}  // namespace trevica
