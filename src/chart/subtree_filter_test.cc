// The part of a model that --root and --depth keep, read from small
// programs: each unit at its smallest level, links and sections numbered
// anew, ranges written backwards, and the run's names as typed.
#include "chart/subtree_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/cobol_source.h"
#include "test_support/modern_scan_text.h"

namespace trevica {

namespace {

// The program's model after |filter|, as DescribeProgram shows it, with
// " cut" after each unit --depth cut.
std::string Kept(const std::string& source, SubtreeFilter filter) {
  FileModel file = ScanText(source);
  filter.ApplyToFile(ReadingMode::kModern, &file);
  std::string out;
  for (const Program& p : file.programs) {
    out += DescribeProgram(p);
    for (const Unit& u : p.units)
      if (u.cut) out += "cut " + u.name + "\n";
  }
  return out;
}

// MAIN reaches C through D at level 2 and through A and B at level 3: C is
// kept at 2 (so B's link to it stays), and only what C performs lies
// beyond the depth.
TEST(SubtreeFilterTest, EachUnitAtItsSmallestLevel) {
  const std::string source = Cobol({
      "PROCEDURE DIVISION.",
      "MAIN.",
      "    PERFORM A",
      "    PERFORM D.",
      "A.",
      "    PERFORM B.",
      "B.",
      "    PERFORM C.",
      "C.",
      "    PERFORM E.",
      "D.",
      "    PERFORM C.",
      "E.",
      "    DISPLAY 'E'.",
  });
  EXPECT_EQ(Kept(source, SubtreeFilter({"main"}, 2)),
            "program PROG\n"
            "MAIN paragraph 2\nA paragraph 5\nB paragraph 7\nC paragraph 9\n"
            "D paragraph 11\n"
            "  MAIN perform A -> A@5 @3 x1\n"
            "  MAIN perform D -> D@11 @4 x1\n"
            "  A perform B -> B@7 @6 x1\n"
            "  B perform C -> C@9 @8 x1\n"
            "  D perform C -> C@9 @12 x1\n"
            "roots: MAIN\n"
            "cut C\n");
}

// A section's paragraphs stand at its level and keep their section; a
// range written backwards is its first unit alone; a paragraph kept
// without its section stands outside sections.
TEST(SubtreeFilterTest, SectionsAndRanges) {
  const std::string source = Cobol({
      "PROCEDURE DIVISION.",
      "S1 SECTION.",
      "P1.",
      "    PERFORM S2",
      "    PERFORM Q2 THRU Q1.",
      "S2 SECTION.",
      "Q1.",
      "    DISPLAY 'Q1'.",
      "Q2.",
      "    PERFORM Q3.",
      "Q3.",
      "    DISPLAY 'Q3'.",
  });
  EXPECT_EQ(Kept(source, SubtreeFilter({"S1"}, 1)),
            "program PROG\n"
            "S1 section 2\n  P1 paragraph 3\nS2 section 6\n  Q1 paragraph 7\n"
            "  Q2 paragraph 9\n  Q3 paragraph 11\n"
            "  P1 perform S2 -> S2@6 @4 x1\n"
            "  P1 perform Q2 THRU Q1 -> Q2@9..Q1@7 @5 x1\n"
            "  Q2 perform Q3 -> Q3@11 @10 x1\n"
            "roots: S1\n");
  EXPECT_EQ(Kept(source, SubtreeFilter({"PROG:Q2"}, -1)),
            "program PROG\nQ2 paragraph 9\nQ3 paragraph 11\n"
            "  Q2 perform Q3 -> Q3@11 @10 x1\n"
            "roots: Q2\n");
  SubtreeFilter none({"OTHER:Q2", "Q9"}, -1);
  EXPECT_EQ(Kept(source, none), "program PROG\nroots:\n");
  EXPECT_EQ(none.Unmatched(), (std::vector<std::string>{"OTHER:Q2", "Q9"}));
}

}  // namespace
}  // namespace trevica
