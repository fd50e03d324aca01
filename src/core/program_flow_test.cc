/*
 * Checks what a --modern reading says about control flow by reading small COBOL programs and
 * looking at the falls_through, reachable and flow_exact left in the result. The tests do not call
 * FindFlow themselves: Read wraps the lines in a program header and passes them through Cobol and
 * ScanText, so a failure can come from how statements and scopes were read as well as from the
 * flow analysis. Most expectations are the names of the unreached units, since a unit wrongly
 * taken as unreachable is the error the analysis must not make.
 */
#include "core/program_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/cobol_source.h"
#include "test_support/modern_scan_text.h"

namespace trevica {
namespace {

// The program of |lines| (a PROCEDURE DIVISION and what follows), read by
// --modern.
Program Read(const std::vector<std::string>& lines) {
  // The sources start at a division header, so the identification lines they share are put in
  // front here.
  std::vector<std::string> all = {"IDENTIFICATION DIVISION.",
                                  "PROGRAM-ID. FLOWT."};
  all.insert(all.end(), lines.begin(), lines.end());
  FileModel file = ScanText(Cobol(all));
  // A non-fatal check, because ASSERT_EQ cannot be used in a function that returns a value; the
  // empty Program below then lets the caller run on and fail its own checks.
  EXPECT_EQ(file.programs.size(), 1u);
  return file.programs.empty() ? Program() : std::move(file.programs[0]);
}

// Joins the names of the unreached units with single spaces, in the order of p.units. The result
// is "" both when everything is reached and when there are no units, so it shows nothing about a
// program that was not read.
std::string Unreachable(const Program& p) {
  std::string out;
  for (const Unit& u : p.units)
    if (!u.reachable) out += (out.empty() ? "" : " ") + u.name;
  return out;
}

// Returns a reference into |p|, which must outlive it. With a name given twice, the first unit is
// meant.
const Unit& UnitNamed(const Program& p, const std::string& name) {
  for (const Unit& u : p.units)
    if (u.name == name) return u;
  // The failure is recorded and the first unit stands in, since a reference has to be returned;
  // checks made on it afterwards say nothing.
  ADD_FAILURE() << "no unit " << name;
  return p.units.front();
}

TEST(ProgramFlowTest, ReachesWhatControlReaches) {
  struct Case {
    const char* rule;
    std::vector<std::string> source;
    // Compared as a whole string, so the names must stand in source order with one space between
    // them. A section and its paragraphs are units of their own, hence "S2 S2-A".
    const char* unreachable;
  };
  // Each row leaves out just the units no path leads to. In the THRU range left by a GO TO, MAIN
  // performs A THRU B, A jumps to OUT-P, and B, the return point, is never met: control runs on
  // into NEXT-P and only B is unreached. The WHENEVER rows show that a WHENEVER holds for the SQL
  // statements after it in the text, whether or not its own unit is reached: the one in DEAD still
  // sends Q's SELECT to ERR-P, until a CONTINUE for the same condition cancels it.
  const Case cases[] = {
      {"a paragraph between two performed ones is reached by none",
       {"PROCEDURE DIVISION.", "MAIN.", "    PERFORM A.", "    PERFORM C.",
        "    GOBACK.", "A.", "    DISPLAY 1.", "B.", "    DISPLAY 2.", "C.",
        "    DISPLAY 3."},
       "B"},
      {"PERFORM A THRU A-EXIT, GO TO A-EXIT inside A: the range returns",
       {"PROCEDURE DIVISION.", "MAIN.", "    PERFORM A THRU A-EXIT.",
        "    GOBACK.", "A.", "    IF X = 1 GO TO A-EXIT END-IF.",
        "    DISPLAY 1.", "    GO TO A-EXIT.", "A-EXIT.", "    EXIT.",
        "AFTER-EXIT.", "    DISPLAY 2."},
       "AFTER-EXIT"},
      {"GO TO ... DEPENDING goes to each target, or on when none",
       {"PROCEDURE DIVISION.", "MAIN.", "    GO TO P1 P2 DEPENDING ON X.",
        "P0.", "    DISPLAY 0.", "    GOBACK.", "P1.", "    GOBACK.", "P2.",
        "    GOBACK.", "P3.", "    DISPLAY 3."},
       "P3"},
      {"ALTER makes an alterable GO TO go to its new target",
       {"PROCEDURE DIVISION.", "MAIN.", "    ALTER SW TO PROCEED TO P2.",
        "    GO TO SW.", "SW.", "    GO TO.", "P1.", "    DISPLAY 1.", "P2.",
        "    DISPLAY 2.", "    STOP RUN."},
       "P1"},
      {"a PERFORM THRU range left by a GO TO: on from where it went",
       {"PROCEDURE DIVISION.", "MAIN.", "    PERFORM A THRU B.", "    GOBACK.",
        "A.", "    GO TO OUT-P.", "B.", "    EXIT.", "OUT-P.", "    DISPLAY 1.",
        "NEXT-P.", "    DISPLAY 2."},
       "B"},
      {"PERFORM of a section returns at its last paragraph",
       {"PROCEDURE DIVISION.", "S0 SECTION.", "M.", "    PERFORM S1.",
        "    STOP RUN.", "S1 SECTION.", "S1-A.", "    DISPLAY 1.", "S1-B.",
        "    DISPLAY 2.", "S2 SECTION.", "S2-A.", "    DISPLAY 3."},
       "S2 S2-A"},
      {"a top-level GO TO followed by more statements does not fall through",
       {"PROCEDURE DIVISION.", "MAIN.", "    GO TO Z.", "    DISPLAY 'X'.",
        "P.", "    DISPLAY 1.", "Z.", "    STOP RUN."},
       "P"},
      {"a GO TO loop",
       {"PROCEDURE DIVISION.", "P1.", "    DISPLAY 1.", "    GO TO P1.", "P2.",
        "    DISPLAY 2."},
       "P2"},
      {"DECLARATIVES: each section is a start, its end no fall into the "
       "next; the first unit after them starts the program",
       {"PROCEDURE DIVISION.", "DECLARATIVES.", "ERR SECTION.",
        "    USE AFTER ERROR PROCEDURE ON F.", "ERR-1.", "    DISPLAY 'E'.",
        "END DECLARATIVES.", "MAIN SECTION.", "M1.", "    DISPLAY 1.",
        "    STOP RUN.", "DEAD SECTION.", "D1.", "    DISPLAY 2."},
       "DEAD D1"},
      {"a section with a parameter list is a start, returning at its end",
       {"PROCEDURE DIVISION.", "MAIN SECTION.", "M.", "    STOP RUN.",
        "FN SECTION USING A RETURNING B.", "FN-1.", "    DISPLAY 1.",
        "NEXT-S SECTION.", "N-1.", "    DISPLAY 2."},
       "NEXT-S N-1"},
      {"a unit holding an ENTRY statement is a start",
       {"PROCEDURE DIVISION.", "MAIN.", "    DISPLAY 1.", "    GOBACK.", "E1.",
        "    ENTRY 'ALT'.", "    DISPLAY 2.", "    GOBACK.", "LATER-P.",
        "    DISPLAY 3."},
       "LATER-P"},
      {"statements before an ENTRY do not end the entry's flow",
       {"PROCEDURE DIVISION.", "MAIN.", "    GOBACK.", "E1.", "    GOBACK.",
        "    ENTRY 'ALT'.", "    DISPLAY 2.", "LATER-P.", "    DISPLAY 3."},
       ""},
      {"CICS handlers named in a reached unit are starts; RETURN ends the "
       "unit",
       {"PROCEDURE DIVISION.", "MAIN.",
        "    EXEC CICS HANDLE ABEND LABEL(ABEND-ROUTINE) END-EXEC.",
        "    EXEC CICS HANDLE CONDITION NOTFND(NF-PARA) ERROR END-EXEC.",
        "    EXEC CICS HANDLE AID PF3(AID-PARA) CLEAR END-EXEC.",
        "    EXEC CICS RETURN END-EXEC.", "NEXT-P.", "    DISPLAY 1.",
        "ABEND-ROUTINE.", "    DISPLAY 2.", "    GOBACK.", "NF-PARA.",
        "    DISPLAY 3.", "    GOBACK.", "AID-PARA.", "    GOBACK.", "UNUSED.",
        "    DISPLAY 4."},
       "NEXT-P UNUSED"},
      {"HANDLE ABEND PROGRAM and IGNORE CONDITION name no label",
       {"PROCEDURE DIVISION.", "MAIN.",
        "    EXEC CICS HANDLE ABEND PROGRAM(ABEND-P) END-EXEC.",
        "    EXEC CICS IGNORE CONDITION ERROR(ERR-P) END-EXEC.", "    GOBACK.",
        "ABEND-P.", "    DISPLAY 1.", "    GOBACK.", "ERR-P.",
        "    DISPLAY 2."},
       "ABEND-P ERR-P"},
      {"a WHENEVER label: reached from the WHENEVER's unit",
       {"PROCEDURE DIVISION.", "MAIN.",
        "    EXEC SQL WHENEVER SQLERROR GOTO ERR-P END-EXEC.", "    PERFORM Q.",
        "    GOBACK.", "Q.", "    DISPLAY 1.", "ERR-P.", "    DISPLAY 2."},
       ""},
      {"a WHENEVER in an unreached unit, no SQL statement after it: its "
       "label is not reached",
       {"PROCEDURE DIVISION.", "MAIN.", "    PERFORM Q.", "    GOBACK.",
        "DEAD.", "    EXEC SQL WHENEVER SQLERROR GO TO :ERR-P END-EXEC.", "Q.",
        "    DISPLAY 1.", "ERR-P.", "    DISPLAY 2."},
       "DEAD ERR-P"},
      {"... an SQL statement after it in a reached unit reaches it",
       {"PROCEDURE DIVISION.", "MAIN.", "    PERFORM Q.", "    GOBACK.",
        "DEAD.", "    EXEC SQL WHENEVER NOT FOUND GO TO ERR-P END-EXEC.", "Q.",
        "    EXEC SQL SELECT A INTO :B FROM T END-EXEC.", "ERR-P.",
        "    DISPLAY 2."},
       "DEAD"},
      {"... unless a WHENEVER CONTINUE for its condition stands between",
       {"PROCEDURE DIVISION.", "MAIN.", "    PERFORM Q.", "    GOBACK.",
        "DEAD.", "    EXEC SQL WHENEVER SQLERROR GO TO ERR-P END-EXEC.",
        "    EXEC SQL WHENEVER SQLERROR CONTINUE END-EXEC.", "Q.",
        "    EXEC SQL SELECT A INTO :B FROM T END-EXEC.", "ERR-P.",
        "    DISPLAY 2."},
       "DEAD ERR-P"},
      {"EXIT SECTION goes on after the section",
       {"PROCEDURE DIVISION.", "S0 SECTION.", "S0-A.", "    EXIT SECTION.",
        "S0-B.", "    DISPLAY 1.", "S1 SECTION.", "S1-A.", "    STOP RUN."},
       "S0-B"},
      {"a sentence's end closes the scopes of an IF without END-IF",
       {"PROCEDURE DIVISION.", "MAIN.", "    IF X = 1", "        DISPLAY 1.",
        "    GO TO Z.", "P.", "    DISPLAY 1.", "Z.", "    STOP RUN."},
       "P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    const Program p = Read(c.source);
    // Checked along with the names because an approximate flow can reach more units; a row that
    // expects "" would pass on such a flow without testing its rule.
    EXPECT_TRUE(p.flow_exact);
    EXPECT_EQ(Unreachable(p), c.unreachable);
  }
}

// The rule is about position: a transfer inside a conditional or a loop leaves a way past it, so
// only one outside every open scope stops control from falling into P.
TEST(ProgramFlowTest, OnlyATransferAtTheTopLevelEndsAUnit) {
  // MAIN's statement; P follows it, Z ends the program.
  struct Case {
    const char* statement;
    bool falls_through;
  };
  // An IF with a GO TO in both branches still counts as falling through, which errs toward
  // reachable. END-ADD closes just the ADD, so the GO TO after it is still under AT END. PERFORM Z
  // 3 TIMES names a procedure and opens no scope, unlike PERFORM 3 TIMES. NEXT SENTENCE jumps past
  // the period and so skips the GO TO Z. STOP with a literal pauses and goes on. CICS RETURN and
  // XCTL with RESP or NOHANDLE can hand control back when the command fails.
  const Case cases[] = {
      {"IF X = 1 GO TO Z END-IF", true},
      {"IF X = 1 GO TO Z ELSE GO TO Z END-IF", true},
      {"IF X = 1 CONTINUE END-IF GO TO Z", false},
      {"IF X = 1 IF Y = 1 CONTINUE ELSE CONTINUE ELSE CONTINUE END-IF "
       "GO TO Z",
       false},
      {"EVALUATE X WHEN 1 GO TO Z END-EVALUATE", true},
      {"EVALUATE X WHEN 1 CONTINUE WHEN OTHER CONTINUE END-EVALUATE GO TO Z",
       false},
      {"SEARCH T AT END GO TO Z WHEN T-X = 1 CONTINUE END-SEARCH", true},
      {"PERFORM UNTIL X = 1 GO TO Z END-PERFORM", true},
      {"PERFORM 3 TIMES GO TO Z END-PERFORM", true},
      {"PERFORM Z 3 TIMES GO TO Z", false},
      {"PERFORM VARYING I FROM 1 BY 1 UNTIL I > 3 CONTINUE END-PERFORM "
       "GO TO Z",
       false},
      {"READ F AT END GO TO Z END-READ", true},
      {"READ F AT END GO TO Z", true},
      {"READ F AT END DISPLAY 1 NOT AT END DISPLAY 2 END-READ GO TO Z", false},
      {"READ F INVALID KEY DISPLAY 1 END-READ GO TO Z", false},
      {"ADD 1 TO X ON SIZE ERROR DISPLAY 1 END-ADD GO TO Z", false},
      {"READ F AT END ADD 1 TO X END-ADD GO TO Z END-READ", true},
      {"CALL 'X' ON EXCEPTION GO TO Z END-CALL", true},
      {"WRITE R AT END-OF-PAGE GO TO Z END-WRITE", true},
      {"IF X = 1 NEXT SENTENCE END-IF GO TO Z", true},
      {"STOP RUN", false},
      {"STOP 'WAIT'", true},
      {"GOBACK", false},
      {"EXIT PROGRAM", true},  // a main program goes on after it
      {"EXIT PARAGRAPH", true},
      {"GO TO", false},
      {"EXEC CICS RETURN END-EXEC", false},
      {"EXEC CICS XCTL PROGRAM('NEXT') END-EXEC", false},
      {"EXEC CICS RETURN TRANSID('T1') RESP(R) END-EXEC", true},
      {"EXEC CICS XCTL PROGRAM('NEXT') NOHANDLE END-EXEC", true},
      {"EXEC CICS LINK PROGRAM('SUB') END-EXEC", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // The statement on lines of a few words each.
    std::vector<std::string> lines = {"PROCEDURE DIVISION.", "MAIN."};
    // Three spaces, and one more before each word, put the first word after four. A line is closed
    // once it is longer than 40 characters: "IF X = 1 GO TO Z END-IF" makes 27 and stays whole,
    // while longer statements also test scopes that run over several lines.
    std::string line = "   ";
    for (const char* w = c.statement; *w != '\0';) {
      const char* end = w;
      while (*end != '\0' && *end != ' ') ++end;
      if (line.size() > 40) {
        lines.push_back(line);
        line = "   ";
      }
      line += " " + std::string(w, end);
      // Steps over the space, but stays on the terminating null after the last word so that the
      // loop ends there.
      w = *end == ' ' ? end + 1 : end;
    }
    // Adds the last, unfinished line and the statement's only period. An earlier period would
    // close open scopes and change the answer for rows such as READ F AT END GO TO Z, which have
    // no END phrase.
    lines.push_back(line + ".");
    for (const char* l : {"P.", "    DISPLAY 1.", "Z.", "    STOP RUN."})
      lines.push_back(l);
    const Program p = Read(lines);
    EXPECT_EQ(UnitNamed(p, "MAIN").falls_through, c.falls_through);
    // P has no other way in: the statements name no target but Z, and Z stops the run. So P is
    // reached exactly when MAIN falls through, which ties the unit's own bit to the result of the
    // whole analysis.
    EXPECT_EQ(UnitNamed(p, "P").reachable, c.falls_through);
  }
}

// The table above has EXIT PROGRAM falling through in a main program; here the program shows that
// it is called, and the same statement ends the unit.
TEST(ProgramFlowTest, ExitProgramReturnsWhereAProgramIsCalled) {
  // Each round leaves just one sign of being called: a LINKAGE SECTION without USING, then USING
  // with the item in WORKING-STORAGE. Either must be enough by itself.
  for (const bool using_list : {false, true}) {
    SCOPED_TRACE(using_list);
    const Program p = Read(
        {"DATA DIVISION.",
         using_list ? "WORKING-STORAGE SECTION." : "LINKAGE SECTION.",
         "01 A PIC X.",
         using_list ? "PROCEDURE DIVISION USING A." : "PROCEDURE DIVISION.",
         "MAIN.", "    EXIT PROGRAM.", "P.", "    DISPLAY 1."});
    EXPECT_FALSE(UnitNamed(p, "MAIN").falls_through);
    EXPECT_EQ(Unreachable(p), "P");
  }
  // A nested program returns to the one that contains it.
  const FileModel file = ScanText(Cobol(
      {"IDENTIFICATION DIVISION.", "PROGRAM-ID. OUTER.", "PROCEDURE DIVISION.",
       "MAIN.", "    CALL 'INNER'.", "    EXIT PROGRAM.", "P.",
       "    DISPLAY 1.", "IDENTIFICATION DIVISION.", "PROGRAM-ID. INNER.",
       "PROCEDURE DIVISION.", "I-MAIN.", "    EXIT PROGRAM.", "I-P.",
       "    DISPLAY 2.", "END PROGRAM INNER.", "END PROGRAM OUTER."}));
  ASSERT_EQ(file.programs.size(), 2u);
  // OUTER shows no sign of being called, so its EXIT PROGRAM goes on into P; INNER has neither
  // USING nor a LINKAGE SECTION and returns only because it is nested.
  EXPECT_EQ(Unreachable(file.programs[0]), "");
  EXPECT_EQ(Unreachable(file.programs[1]), "I-P");
}

TEST(ProgramFlowTest, MissingProcedureTextMakesEveryUnitReachable) {
  const std::vector<std::vector<std::string>> sources = {
      // A target that is no unit of the program.
      {"PROCEDURE DIVISION.", "MAIN.", "    PERFORM NOWHERE.", "    GOBACK.",
       "P.", "    DISPLAY 1."},
      {"PROCEDURE DIVISION.", "MAIN.", "    GO TO NOWHERE.", "P.",
       "    DISPLAY 1."},
      {"PROCEDURE DIVISION.", "MAIN.", "    ALTER NOWHERE TO P.", "    GOBACK.",
       "P.", "    DISPLAY 1."},
      // A COPY whose text was not read.
      {"PROCEDURE DIVISION.", "MAIN.", "    COPY MISSING.", "    GOBACK.", "P.",
       "    DISPLAY 1."},
      // Qualified names in the middle of a GO TO ... DEPENDING.
      {"PROCEDURE DIVISION.", "S SECTION.", "MAIN.",
       "    GO TO A OF S B C DEPENDING ON X.", "    GOBACK.", "A.", "B.", "C.",
       "P.", "    DISPLAY 1."},
  };
  for (const auto& source : sources) {
    // The third line is the telling statement in all sources but the last, where it is "MAIN.",
    // which still sets that one apart.
    SCOPED_TRACE(source[2]);
    const Program p = Read(source);
    // Both checks are needed: no unreached unit is also what an exact reading gives for a program
    // whose units are all really reached.
    EXPECT_FALSE(p.flow_exact);
    EXPECT_EQ(Unreachable(p), "");
  }
}

// Pi is visited once for each range that ends at Pi or later, n - i + 1 times, so the ranges alone
// give n(n + 1) / 2 pairs: 55 for n = 10. The units and links grow only in step with n, so a large
// n must pass any bound that is a fixed multiple of them.
TEST(ProgramFlowTest, TooManyReturnPointsAreIgnoredAndTheFlowApproximate) {
  // MAIN performs P1 THRU Pi for every i, and each Pi falls into the next:
  // Pi is reached with as many return points as there are ranges past
  // it. The last range returns at its end, before LAST-P.
  auto ranges = [](int n) {
    std::vector<std::string> lines = {"PROCEDURE DIVISION.", "MAIN."};
    for (int i = 1; i <= n; ++i)
      lines.push_back("    PERFORM P1 THRU P" + std::to_string(i) + ".");
    lines.push_back("    GOBACK.");
    for (int i = 1; i <= n; ++i) {
      lines.push_back("P" + std::to_string(i) + ".");
      lines.push_back("    DISPLAY " + std::to_string(i) + ".");
    }
    lines.push_back("LAST-P.");
    lines.push_back("    DISPLAY 0.");
    return lines;
  };
  // With one link for each PERFORM and the default factor of 4, the bound is 4 x (12 units + 10
  // links) = 88, above the 55 pairs of the ranges, so the return points are kept.
  const Program few = Read(ranges(10));
  EXPECT_TRUE(few.flow_exact);
  EXPECT_EQ(Unreachable(few), "LAST-P");
  // 10,000 ranges visit some 50 million pairs: past the bound, the flow is
  // found again without return points, and LAST-P is reached.
  const Program many = Read(ranges(10000));
  EXPECT_FALSE(many.flow_exact);
  EXPECT_EQ(Unreachable(many), "");
}

}  // namespace
}  // namespace trevica
