// The --modern reader against small sources, one reading rule at a time:
// each case compares the whole model of a program as text (see
// DescribeProgram).
#include "modern/modern_scan.h"

#include <iconv.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/modern_scan_text.h"

namespace trevica {
namespace {

// Fixed format: each line is given from column 7 on (indicator first).
std::string Fixed(const std::vector<std::string>& lines) {
  // Six spaces fill columns 1 to 6, so a string's first character is the indicator in column 7 and
  // its second stands in column 8. " MAIN." thus puts its header in area A, and five leading
  // spaces put a statement at column 12, in area B. The n-th string is source line n, which is how
  // the line numbers in the expected models are counted.
  std::string out;
  for (const std::string& l : lines) out += "      " + l + "\n";
  return out;
}

// |code| in columns 8 to 72 of a fixed-format line, then |tail| from
// column 73 on.
std::string PastColumn72(const std::string& code, const std::string& tail) {
  // The leading space is the indicator in column 7, as the result is passed to Fixed or put after
  // a six-column sequence number.
  std::string line = " " + code;
  // 66 characters reach from column 7 to column 72, so |tail| begins exactly at column 73. Code of
  // more than 65 characters would be cut here without notice.
  line.resize(66, ' ');
  return line + tail;
}

// Checks that the file was charted with exactly one program and gives that program's text. The
// checks are EXPECTs because a function that returns a value cannot use ASSERT.
std::string Only(const FileModel& f) {
  EXPECT_EQ(f.status, FileStatus::kCharted);
  EXPECT_EQ(f.programs.size(), 1u);
  // With no program the result is an empty text, so the caller's comparison fails instead of an
  // empty vector being indexed.
  return f.programs.empty() ? "" : DescribeProgram(f.programs[0]);
}

// One reading rule with the smallest source that shows it and the text its program must give.
struct Case {
  // Goes into the failure message, since the comparison itself is the same line for each case of a
  // table.
  const char* rule;
  std::string source;
  std::string model;
};

TEST(ModernScanTest, FixedFormatReadingRules) {
  // Two of the root cases differ in one point. S020 has a CALL in S020-10 that no PERFORM reaches,
  // so S020 is a root although S020-20 is performed. In the next case the unreached S010-10 holds
  // nothing but EXIT, so S010 is none. There S020 and S030 perform each other: S020 comes first in
  // the source and becomes the root, and S030 is then reached from it.
  const Case cases[] = {
      {"statements after IF/ELSE/WHEN/AT END, two on a line, target on the "
       "next line, inside an in-line PERFORM",
       Fixed({" PROCEDURE DIVISION.", " MAIN SECTION.",
              "     IF A = B PERFORM X ELSE PERFORM Y END-IF",
              "     MOVE 1 TO A PERFORM Z", "     PERFORM", "         W",
              "     EVALUATE TRUE WHEN OTHER CALL 'SUB' END-EVALUATE",
              "     READ F AT END PERFORM Y NOT AT END PERFORM Z END-READ",
              "     PERFORM UNTIL A > 1 PERFORM X MOVE 1 TO A END-PERFORM.",
              " X SECTION.", " Y SECTION.", " Z SECTION.", " W SECTION."}),
       "program PROG\n"
       "MAIN section 2\nX section 10\nY section 11\nZ section 12\nW section 13\n"
       "  MAIN perform X -> X@10 @3 x2\n"
       "  MAIN perform Y -> Y@11 @3 x2\n"
       "  MAIN perform Z -> Z@12 @4 x2\n"
       "  MAIN perform W -> W@13 @6 x1\n"
       "  MAIN call 'SUB' -> - @7 x1\n"
       "roots: MAIN\n"},
      {"in-line PERFORM forms, n TIMES, EXIT PERFORM / SECTION, reserved "
       "words standing alone in area A",
       Fixed({" PROCEDURE DIVISION.", " MAIN SECTION.",
              "     PERFORM VARYING I FROM 1 BY 1 UNTIL I > 9 END-PERFORM",
              "     PERFORM WITH TEST AFTER UNTIL I > 9 END-PERFORM",
              "     PERFORM TEST BEFORE UNTIL I > 9 END-PERFORM",
              "     PERFORM FOREVER EXIT PERFORM END-PERFORM",
              "     PERFORM DISPLAY 'A' END-PERFORM",
              "     PERFORM 3 TIMES EXIT PERFORM CYCLE END-PERFORM",
              "     PERFORM N TIMES DISPLAY N END-PERFORM",
              "     PERFORM X 3 TIMES", "     PERFORM Y N TIMES",
              "     PERFORM X UNTIL I > 9.", "     EXIT SECTION.", " EXIT.",
              " GOBACK.", " X SECTION.", " Y SECTION."}),
       "program PROG\nMAIN section 2\nX section 16\nY section 17\n"
       "  MAIN perform X -> X@16 @10 x2\n"
       "  MAIN perform Y -> Y@17 @11 x1\n"
       "roots: MAIN\n"},
      {"THRU ranges, qualified paragraphs, the current section first",
       Fixed({" PROCEDURE DIVISION.", " S1 SECTION.", " P.",
              "     PERFORM P OF S2", "     PERFORM Q THRU R",
              "     PERFORM Q THROUGH R.", " Q.", " R.", " S2 SECTION.", " P.",
              "     PERFORM P IN S1", "     PERFORM P.", " S3 SECTION.",
              "     PERFORM P", "     PERFORM S1 THRU S2."}),
       "program PROG\nS1 section 2\n  P paragraph 3\n  Q paragraph 7\n"
       "  R paragraph 8\nS2 section 9\n  P paragraph 10\nS3 section 13\n"
       "  P perform P -> P@10 @4 x1\n"
       "  P perform Q THRU R -> Q@7..R@8 @5 x2\n"
       "  P perform P -> P@3 @11 x1\n"
       "  P perform P -> P@10 @12 x1\n"
       "  S3 perform P -> P@3 @14 x1\n"
       "  S3 perform S1 THRU S2 -> S1@2..S2@9 @15 x1\n"
       "roots: S3\n"},
      {"literals of either quote, a continued literal and EXEC SQL yield "
       "no statements",
       Fixed(
           {" PROCEDURE DIVISION.", " MAIN SECTION.",
            "     DISPLAY 'PERFORM A' \"CALL 'B' PERFORM B\" 'IT''S PERFORM C'",
            "     MOVE \"PERFORM \"\"D\"\"\" TO X", "     DISPLAY 'PERFORM E",
            "-    'PERFORM Z' PERFORM G",
            "     EXEC SQL SELECT A INTO :B FROM T WHERE C = 'PERFORM H'",
            "         PERFORM I CALL J", "     END-EXEC", "     PERFORM K.",
            " G SECTION.", " K SECTION.", " Z SECTION."}),
       "program PROG\nMAIN section 2\nG section 11\nK section 12\nZ section 13\n"
       "  MAIN perform G -> G@11 @6 x1\n"
       "  MAIN perform K -> K@12 @10 x1\n"
       "roots: MAIN Z\n"},
      {"comment and debugging lines, *> comments, the sequence area and "
       "columns past 72",
       Fixed({" PROCEDURE DIVISION.", " MAIN SECTION.", "*    PERFORM C1",
              "/    PERFORM C2", "D    PERFORM D1", "d    PERFORM D1",
              "     PERFORM X *> PERFORM C3",
              PastColumn72("    PERFORM Y", "PERFORM C4"),
              "     CALL 'A'*> CALL 'B'", "     .", "*> PERFORM C5",
              " X SECTION.", " Y SECTION.", " D1 SECTION.", " C1 SECTION."}) +
           "CALL Z MOVE 1 TO A.\n",
       "program PROG\nMAIN section 2\nX section 12\nY section 13\nD1 section 14\n"
       "C1 section 15\n"
       "  MAIN perform D1 -> D1@14 @5 x2\n"
       "  MAIN perform X -> X@12 @7 x1\n"
       "  MAIN perform Y -> Y@13 @8 x1\n"
       "  MAIN call 'A' -> - @9 x1\n"
       "roots: MAIN C1\n"},
      {"CICS LINK and XCTL: literal or data name, PROGRAM on a later line",
       Fixed({" PROCEDURE DIVISION.", " MAIN-PARA.",
              "     EXEC CICS LINK PROGRAM('P1') COMMAREA(X) END-EXEC",
              "     EXEC CICS XCTL PROGRAM(WS-PGM) END-EXEC",
              "     EXEC CICS LINK", "          PROGRAM ( \"P2\" )",
              "     END-EXEC",
              "     EXEC CICS RETURN TRANSID('PROGRAM') END-EXEC",
              "     EXEC CICS XCTL PROGRAM ('P1') END-EXEC",
              "     EXEC CICS LINK PROGRAM('p1') END-EXEC."}),
       "program PROG\nMAIN-PARA paragraph 2\n"
       "  MAIN-PARA cics-link 'P1' -> - @3 x2\n"
       "  MAIN-PARA cics-xctl WS-PGM -> - @4 x1\n"
       "  MAIN-PARA cics-link \"P2\" -> - @6 x1\n"
       "  MAIN-PARA cics-xctl 'P1' -> - @9 x1\n"
       "roots: MAIN-PARA\n"},
      {"SORT and MERGE procedures",
       Fixed({" PROCEDURE DIVISION.", " MAIN SECTION.",
              "     SORT SF ON ASCENDING KEY K",
              "         INPUT PROCEDURE IS A THRU B",
              "         OUTPUT PROCEDURE C",
              "     MERGE MF ON KEY K USING F1 F2 OUTPUT PROCEDURE IS C.",
              " A SECTION.", " B SECTION.", " C SECTION."}),
       "program PROG\nMAIN section 2\nA section 7\nB section 8\nC section 9\n"
       "  MAIN sort A THRU B -> A@7..B@8 @4 x1\n"
       "  MAIN sort C -> C@9 @5 x2\n"
       "roots: MAIN\n"},
      {"callees: quotes kept and told apart, case ignored, first spelling",
       Fixed({" PROCEDURE DIVISION.", " MAIN SECTION.",
              "     CALL 'Sub1' USING X", "     CALL \"Sub1\"",
              "     CALL 'SUB1'", "     CALL WS-Name", "     CALL ws-name."}),
       "program PROG\nMAIN section 2\n"
       "  MAIN call 'Sub1' -> - @3 x2\n"
       "  MAIN call \"Sub1\" -> - @4 x1\n"
       "  MAIN call WS-Name -> - @6 x2\n"
       "roots: MAIN\n"},
      {"lower case: names compared without case, spelt as at their header",
       Fixed({" procedure division.", " main-sec section.",
              "     perform SUB-para", "     perform sub-para.", " Sub-Para.",
              "     perform MAIN-SEC."}),
       "program PROG\nmain-sec section 2\n  Sub-Para paragraph 5\n"
       "  main-sec perform Sub-Para -> Sub-Para@5 @3 x2\n"
       "  Sub-Para perform main-sec -> main-sec@2 @6 x1\n"
       "roots: main-sec\n"},
      {"statements before the first header form the entry unit; "
       "DECLARATIVES sections are units",
       Fixed({" PROCEDURE DIVISION.", " DECLARATIVES.", " ERR SECTION.",
              "     USE AFTER ERROR PROCEDURE ON F.", " END DECLARATIVES.",
              " MAIN SECTION.", "     PERFORM ERR."}),
       "program PROG\nERR section 3\nMAIN section 6\n"
       "  MAIN perform ERR -> ERR@3 @7 x1\n"
       "roots: MAIN\n"},
      {"roots: entry unit, self-perform, a cycle nothing performs; the "
       "targets of GO TO and ALTER are none",
       Fixed({" PROCEDURE DIVISION.", "     PERFORM A", "     GO TO C.", " A.",
              "     PERFORM A.", " B.", "     PERFORM D.", " C.",
              "     ALTER C TO PROCEED TO E.", " D.", "     PERFORM B.", " E.",
              "     PERFORM E."}),
       "program PROG\nPROG entry 1\nA paragraph 4\nB paragraph 6\n"
       "C paragraph 8\nD paragraph 10\nE paragraph 12\n"
       "  PROG perform A -> A@4 @2 x1\n"
       "  PROG goto C -> C@8 @3 x1\n"
       "  A perform A -> A@4 @5 x1\n"
       "  B perform D -> D@10 @7 x1\n"
       "  C alter E -> E@12 @9 x1\n"
       "  D perform B -> B@6 @11 x1\n"
       "  E perform E -> E@12 @13 x1\n"
       "roots: PROG B\n"},
      {"roots: a section whose paragraphs are performed is performed; one "
       "whose code is only partly reached becomes a root in its turn",
       Fixed({" PROCEDURE DIVISION.", " S000 SECTION.",
              "     PERFORM S010-10 THRU S010-EX", "     PERFORM S020-20.",
              " S010 SECTION.", " S010-10.", "     CALL 'A'.", " S010-EX.",
              "     EXIT.", " S020 SECTION.", " S020-10.", "     CALL 'B'.",
              " S020-20.", "     CALL 'C'."}),
       "program PROG\nS000 section 2\nS010 section 5\n  S010-10 paragraph 6\n"
       "  S010-EX paragraph 8 exit-only\nS020 section 10\n  S020-10 paragraph 11\n"
       "  S020-20 paragraph 13\n"
       "  S000 perform S010-10 THRU S010-EX -> S010-10@6..S010-EX@8 @3 x1\n"
       "  S000 perform S020-20 -> S020-20@13 @4 x1\n"
       "  S010-10 call 'A' -> - @7 x1\n"
       "  S020-10 call 'B' -> - @12 x1\n"
       "  S020-20 call 'C' -> - @14 x1\n"
       "roots: S000 S020\n"},
      {"roots in source order, the unreached among them: a section reached "
       "through one paragraph is none, a cycle before a unit nothing "
       "performs is",
       Fixed({" PROCEDURE DIVISION.", " S000 SECTION.", "     PERFORM S010-20.",
              " S010 SECTION.", " S010-10.", "     EXIT.", " S010-20.",
              "     CALL 'A'.", " S020 SECTION.", "     PERFORM S030.",
              " S030 SECTION.", "     PERFORM S020.", " S040 SECTION.",
              "     CALL 'B'."}),
       "program PROG\nS000 section 2\nS010 section 4\n  S010-10 paragraph 5 exit-only\n"
       "  S010-20 paragraph 7\nS020 section 9\nS030 section 11\n"
       "S040 section 13\n"
       "  S000 perform S010-20 -> S010-20@7 @3 x1\n"
       "  S010-20 call 'A' -> - @8 x1\n"
       "  S020 perform S030 -> S030@11 @10 x1\n"
       "  S030 perform S020 -> S020@9 @12 x1\n"
       "  S040 call 'B' -> - @14 x1\n"
       "roots: S000 S020 S040\n"},
  };
  // The cases share nothing: each source is scanned as a file of its own. Those without a
  // PROGRAM-ID all come out as program PROG, the name taken from the file's.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(Only(ScanText(c.source)), c.model);
  }
}

// Faults found on real programs, each the smallest source that shows it.
TEST(ModernScanTest, ReadingFaultsFoundOnRealCode) {
  // In the continuation case PA and SS-PARA, and PERFOR and M, join to whole words, which gives
  // PASS-PARA its two PERFORMs. PROCEDURE and its continued DIVISION join as well and so are no
  // division header. The comment line after PASS- ends that word, and as a name cannot end in a
  // hyphen, no third PERFORM is counted.
  const Case cases[] = {
      {"a PERFORM never names the entry unit, only sections and paragraphs",
       Fixed({" IDENTIFICATION DIVISION.", " PROGRAM-ID. WORKER.",
              " PROCEDURE DIVISION.", "     PERFORM WORKER", "     GOBACK.",
              " WORKER SECTION.", "     CALL 'X'."}),
       "program WORKER\nWORKER entry 3\nWORKER section 6\n"
       "  WORKER perform WORKER -> WORKER@6 @4 x1\n"
       "  WORKER call 'X' -> - @7 x1\n"
       "roots: WORKER\n"},
      {"a word that cannot be a procedure name is no PERFORM target",
       ">>SOURCE FREE\nPROCEDURE DIVISION.\nMAIN.\n    PERFORM\n"
       "*    WITH TEST BEFORE\n    UNTIL X > 1 PERFORM A END-PERFORM\n"
       "    PERFORM ---\n    PERFORM A-.\nA.\n",
       "program PROG\nMAIN paragraph 3\nA paragraph 9\n"
       "  MAIN perform A -> A@9 @6 x1\n"
       "roots: MAIN\n"},
      {"a PERFORM inside PERFORM UNTIL EXIT",
       Fixed({" PROCEDURE DIVISION.", " MAIN.",
              "     PERFORM UNTIL EXIT PERFORM A END-PERFORM", "     PERFORM",
              "         UNTIL EXIT", "         PERFORM B", "     END-PERFORM.",
              " A.", " B."}),
       "program PROG\nMAIN paragraph 2\nA paragraph 8\nB paragraph 9\n"
       "  MAIN perform A -> A@8 @3 x1\n"
       "  MAIN perform B -> B@9 @6 x1\n"
       "roots: MAIN\n"},
      {"PERFORM N(I) TIMES is in-line",
       Fixed({" PROCEDURE DIVISION.", " MAIN.",
              "     PERFORM N(I) TIMES DISPLAY I END-PERFORM",
              "     PERFORM N (I J) TIMES PERFORM A END-PERFORM",
              "     PERFORM A (I).", " N.", " A."}),
       "program PROG\nMAIN paragraph 2\nN paragraph 6\nA paragraph 7\n"
       "  MAIN perform A -> A@7 @4 x2\n"
       "roots: MAIN N\n"},
      {"a word continued on a - line is one word, after spaces too",
       Fixed({" PROCEDURE DIVISION.", " MAIN.", "     PERFORM  PA",
              "-      SS-PARA.", "     PERFOR", "-      M PASS-PARA.",
              " 77 PROCEDURE", "- DIVISION PIC X.", "     PERFORM PASS-",
              "*    A COMMENT LINE ENDS THE WORD", "-    PARA.",
              " PASS-PARA."}),
       "program PROG\nMAIN paragraph 2\nPASS-PARA paragraph 12\n"
       "  MAIN perform PASS-PARA -> PASS-PARA@12 @3 x2\n"
       "roots: MAIN\n"},
  };
  // In the N(I) case the words in brackets decide nothing by themselves. With TIMES after them the
  // PERFORM is in-line and N gets no link, so N is a root. Without TIMES, as in PERFORM A (I), the
  // name is a target, which makes the second PERFORM of A.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(Only(ScanText(c.source)), c.model);
  }
}

// Guards the search for format directives: one that took any `>>` on a line as a directive would
// let a remark switch the whole file to fixed format.
TEST(ModernScanTest, DirectiveInACommentIsNone) {
  // Line 1 in fixed format puts its `>>` in the code area, after a `*>`;
  // the comment line's `>>` is no directive either: both files stay
  // free format, as the first header before column 8 makes them.
  for (const char* first : {"*> GNU >>SOURCE FORMAT IS FIXED\n",
                            "      * >>SOURCE FORMAT IS FIXED\n"}) {
    // The first line is the whole difference between the two runs, so it serves as their label.
    SCOPED_TRACE(first);
    // The headers start in column 1. Read as fixed format they would lose their first seven
    // columns and neither MAIN nor A would be found, so the units in the model are themselves the
    // proof of free format.
    FileModel f = ScanText(std::string(first) +
                           "IDENTIFICATION DIVISION.\nPROGRAM-ID. T19.\n"
                           "PROCEDURE DIVISION.\nMAIN. PERFORM A.\nA.\n");
    EXPECT_EQ(Only(f),
              "program T19\nMAIN paragraph 5\nA paragraph 6\n"
              "  MAIN perform A -> A@6 @5 x1\nroots: MAIN\n");
  }
}

// WORKING-STORAGE SECTION and CONFIGURATION SECTION look just like section headers of procedure
// code. They would turn up as units if DATA DIVISION and ENVIRONMENT DIVISION did not end it.
TEST(ModernScanTest, AnyDivisionHeaderEndsTheProcedureDivision) {
  FileModel f = ScanText(Fixed(
      {" PROCEDURE DIVISION.", " MAIN.", "     PERFORM A.", " A.", "     EXIT.",
       " DATA DIVISION.", " WORKING-STORAGE SECTION.", " 01 X PIC X.",
       " ENVIRONMENT DIVISION.", " CONFIGURATION SECTION.",
       " PROCEDURE DIVISION.", " B SECTION."}));
  // The second PROCEDURE DIVISION has no PROGRAM-ID before it, so B joins the same program instead
  // of starting another. Nothing performs B, hence the second root.
  EXPECT_EQ(Only(f),
            "program PROG\nMAIN paragraph 2\nA paragraph 4\n"
            "B section 12\n"
            "  MAIN perform A -> A@4 @3 x1\nroots: MAIN B\n");
}

// Each method with its own PROCEDURE DIVISION becomes a program named after its METHOD-ID. The
// PROCEDURE DIVISION headers that merely open the methods of FACTORY and OBJECT yield none, and
// neither does the class.
TEST(ModernScanTest, ObjectOrientedClassesAndMethods) {
  FileModel f = ScanText(Fixed({
      " IDENTIFICATION DIVISION.",
      " CLASS-ID. ACCOUNT INHERITS BASE.",
      " FACTORY.",
      " PROCEDURE DIVISION.",
      " IDENTIFICATION DIVISION.",
      " METHOD-ID. NEW-ACCOUNT.",
      " DATA DIVISION.",
      " LINKAGE SECTION.",
      " 01 X PIC X.",
      " PROCEDURE DIVISION.",
      " START-IT.",
      "     PERFORM INIT-IT.",
      " INIT-IT.",
      "     EXIT.",
      " END METHOD NEW-ACCOUNT.",
      " END FACTORY.",
      " OBJECT.",
      " PROCEDURE DIVISION.",
      " METHOD-ID. \"Deposit\".",
      " DATA DIVISION.",
      " BASED-STORAGE SECTION.",
      " 01 Y PIC X.",
      " PROCEDURE DIVISION.",
      "     CALL 'LOG'.",
      " END METHOD.",
      " END OBJECT.",
      " END CLASS ACCOUNT.",
  }));
  EXPECT_EQ(DescribeFile(f),
            "charted cp932\n"
            "program NEW-ACCOUNT\nSTART-IT paragraph 11\n"
            "INIT-IT paragraph 13 exit-only\n"
            "  START-IT perform INIT-IT -> INIT-IT@13 @12 x1\n"
            "roots: START-IT\n"
            "program Deposit\nDeposit entry 23\n"
            "  Deposit call 'LOG' -> - @24 x1\n"
            "roots: Deposit\n");
}

TEST(ModernScanTest, ParagraphHeaderOnlyInAreaA) {
  // In fixed format a name standing alone in area B is no header.
  FileModel f = ScanText(Fixed(
      {" PROCEDURE DIVISION.", " MAIN.", "     PERFORM X.", "     X.", " Y."}));
  EXPECT_EQ(Only(f),
            "program PROG\nMAIN paragraph 2\nY paragraph 5\n"
            "  MAIN perform X -> - @3 x1\nroots: MAIN Y\n");
}

// All ways share one body and one expected model, so they must lead to the same reading and not
// just to some free-format one.
TEST(ModernScanTest, EachWayOfSwitchingToFreeFormat) {
  // Read as fixed format, these lines would lose their first seven
  // columns and everything past column 72.
  const std::string body =
      "PROCEDURE DIVISION.\n"
      "MAIN SECTION.\n"
      "    MOVE 1 TO X                                                            "
      "         PERFORM A.\n"
      "A.\n"
      "  PERFORM B.\n"
      "B.\n";
  const std::string model =
      "program FREE1\nMAIN section 5\n  A paragraph 7\n  B paragraph 9\n"
      "  MAIN perform A -> A@7 @6 x1\n  A perform B -> B@9 @8 x1\n"
      "roots: MAIN\n";
  // A way to switch is a head of the source, the option, or both; |name| labels a failure.
  struct Way {
    const char* name;
    // Fillers such as "*> free" and the blank line keep the count at three.
    std::string head;  // three lines
    // Becomes free_format of the options, the one way that leaves no trace in the source.
    bool option;
  };
  // Where a directive or the option is tested, ID DIVISION and PROGRAM-ID begin in column 8, so
  // that they cannot be what switches the format. In the last two ways they begin in column 1 or 3
  // and are the sole cause.
  const Way ways[] = {
      {">>SOURCE FORMAT IS FREE in column 1",
       ">>SOURCE FORMAT IS FREE\n       ID DIVISION.\n       PROGRAM-ID. FREE1.\n",
       false},
      {">>source free, lower case, in column 8",
       "       >>source free\n       ID DIVISION.\n       PROGRAM-ID. FREE1.\n",
       false},
      {"$SET SOURCEFORMAT\"FREE\"",
       "      $SET SOURCEFORMAT\"FREE\"\n       ID DIVISION.\n       PROGRAM-ID. FREE1.\n",
       false},
      {"$set sourceformat(free)",
       "$set sourceformat(free)\n       ID DIVISION.\n       PROGRAM-ID. FREE1.\n",
       false},
      {"the --free option",
       "*> free\n       ID DIVISION.\n       PROGRAM-ID. FREE1.\n", true},
      {"IDENTIFICATION DIVISION before column 8",
       "*> free\nIDENTIFICATION DIVISION.\nPROGRAM-ID. FREE1.\n", false},
      {"PROGRAM-ID first, before column 8", "*> free\n\n  PROGRAM-ID. FREE1.\n",
       false},
  };
  // The options are made anew for each way, so the flag of the --free case does not reach the ways
  // after it.
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    ModernOptions options;
    options.free_format = w.option;
    EXPECT_EQ(Only(ScanText(w.head + body, options)), model);
  }
  // Without any of them the same file is fixed format and has no
  // PROCEDURE DIVISION at all.
  EXPECT_EQ(ScanText(
                "*> free\n       ID DIVISION.\n       PROGRAM-ID. FREE1.\n" +
                body)
                .status,
            FileStatus::kInvalid);
}

// The switch takes effect amid a program: MAIN is read in free format, A and B in fixed format,
// and all three belong to one program whose links cross the change.
TEST(ModernScanTest, SourceFixedSwitchesBack) {
  FileModel f = ScanText(
      ">>SOURCE FREE\n"
      "PROCEDURE DIVISION.\n"
      "MAIN SECTION. PERFORM A.\n"
      ">>SOURCE FORMAT FIXED\n"
      "       A SECTION.\n"
      "000100" +
      PastColumn72("    PERFORM B.", "PERFORM C") +
      "\n"
      "       B SECTION.\n"
      "      >>D  PERFORM C.\n"
      "      >>IF X DEFINED PERFORM D\n");
  EXPECT_EQ(Only(f),
            "program PROG\nMAIN section 3\nA section 5\nB section 7\n"
            "  MAIN perform A -> A@5 @3 x1\n"
            "  A perform B -> B@7 @6 x1\n"
            "  B perform C -> - @8 x1\n"
            "roots: MAIN\n");
}

// Each program has a P1 of its own, so a name looked up beyond its program would land on the wrong
// line. Line numbers run on through the file and do not restart with a program.
TEST(ModernScanTest, ProgramsNestedAndOneAfterAnother) {
  FileModel f = ScanText(Fixed({
      " IDENTIFICATION DIVISION.",
      " PROGRAM-ID. OUTER.",
      " PROCEDURE DIVISION.",
      "     PERFORM P1",
      "     CALL 'INNER'.",
      " P1.",
      "     DISPLAY 'X'.",
      " IDENTIFICATION DIVISION.",
      " PROGRAM-ID. INNER.",
      " PROCEDURE DIVISION.",
      " P1.",
      "     PERFORM P2.",
      " P2.",
      "     EXIT.",
      " END PROGRAM INNER.",
      " END PROGRAM OUTER.",
      " ID DIVISION.",
      " PROGRAM-ID. 'NEXT-ONE'.",
      " DATA DIVISION.",
      " WORKING-STORAGE SECTION.",
      " 01 X PIC X.",
      " PROCEDURE DIVISION USING X.",
      " MAIN SECTION.",
      "     PERFORM P1.",
      " P1.",
      "     GOBACK.",
      " END PROGRAM NEXT-ONE.",
  }));
  // Checked first, so a program lost or split is reported as a wrong count rather than as a long
  // difference of texts.
  ASSERT_EQ(f.programs.size(), 3u);
  EXPECT_EQ(DescribeFile(f),
            "charted cp932\n"
            "program OUTER\nOUTER entry 3\nP1 paragraph 6\n"
            "  OUTER perform P1 -> P1@6 @4 x1\n"
            "  OUTER call 'INNER' -> - @5 x1\n"
            "roots: OUTER\n"
            "program INNER\nP1 paragraph 11\nP2 paragraph 13 exit-only\n"
            "  P1 perform P2 -> P2@13 @12 x1\n"
            "roots: P1\n"
            "program NEXT-ONE\nMAIN section 23\n  P1 paragraph 25\n"
            "  MAIN perform P1 -> P1@25 @24 x1\n"
            "roots: MAIN\n");
  // The names come from PROGRAM-ID here, also the quoted 'NEXT-ONE', and not from the file's name.
  for (const Program& p : f.programs) EXPECT_TRUE(p.has_name);
}

// The comparison would show anything one program leaves behind for the next, and any difference
// between finishing a program at END PROGRAM and at the end of the file.
TEST(ModernScanTest, EachProgramOfAFileReadsAsItDoesAlone) {
  // Programs ended by END PROGRAM (one nested), one with more statements
  // than a program is finished with on the spot, one with UTF-8 names
  // after them (the file turns out UTF-8 only there) and a last one that
  // runs to the end of the file. Each program's model is the one of a
  // file that holds that program alone and no END PROGRAM, every other
  // line a comment: there it is finished at the end of the file.
  struct Part {
    // An index into the file's programs, which stand in the order of their PROGRAM-IDs. OUTER is 1
    // and INNER 2, although OUTER's END PROGRAM comes after all of INNER.
    int program;  // whose lines these are
    std::vector<std::string> lines;
  };
  // Eleven lines whose names carry |name|, so a link taken from another program is visible in the
  // text. |tail| ends the last sentence and may add a statement, as OUTER's CALL 'INNER' does. HID
  // and 'SUB' are there to be hidden, also as the start of a THRU range.
  auto small = [](const std::string& name, const std::string& tail) {
    return std::vector<std::string>{" IDENTIFICATION DIVISION.",
                                    " PROGRAM-ID. " + name + ".",
                                    " PROCEDURE DIVISION.",
                                    "     PERFORM B-" + name,
                                    "     CALL 'SUB'.",
                                    " HID.",
                                    "     PERFORM A-" + name + ".",
                                    " A-" + name + ".",
                                    "     PERFORM HID THRU B-" + name + ".",
                                    " B-" + name + ".",
                                    "     PERFORM A-" + name + " CALL 'X" +
                                        name + "'" + tail};
  };
  // The callees P0 to P4999 all differ, so their CALLs cannot merge and each one remains a link.
  std::vector<std::string> large = {" IDENTIFICATION DIVISION.",
                                    " PROGRAM-ID. LARGE.",
                                    " PROCEDURE DIVISION.", " MAIN SECTION."};
  for (int i = 0; i < 5000; ++i)
    large.push_back("     CALL 'P" + std::to_string(i) + "'");
  // A link to a unit of the program itself after the 5000 calls: the names of units must still be
  // resolved when the links are many.
  large.push_back("     PERFORM MAIN.");
  large.push_back(" END PROGRAM LARGE.");
  // The order matters. INNER stands between OUTER's statements and OUTER's END PROGRAM, and the
  // first bytes above 0x7F come after four programs have already been ended, so their models must
  // survive the discovery that the file is UTF-8.
  const std::vector<Part> parts = {
      {0, small("ONE", ".")},
      {0, {" END PROGRAM ONE."}},
      {1, small("OUTER", " CALL 'INNER'.")},
      {2, small("INNER", ".")},
      {2, {" END PROGRAM INNER."}},
      {1, {" END PROGRAM OUTER."}},
      {3, large},
      {4, small("処理", ". *> 日本語")},
      {4, {" END PROGRAM 処理."}},
      {5, small("LAST", ".")},
  };
  ModernOptions options;
  // Given in lower case while the source has upper case, so the hiding is tested without regard to
  // case. The quotes are part of a hidden literal.
  options.hidden = {"hid", "'sub'"};
  std::string whole;
  for (const Part& part : parts) whole += Fixed(part.lines);
  // The joined file is scanned once; its programs are then compared one by one with files that are
  // built from the same parts.
  const FileModel file = ScanText(whole, options);
  // The loop below indexes the six programs, so a smaller number must stop the test here.
  ASSERT_EQ(file.programs.size(), 6u);
  EXPECT_EQ(file.encoding, TextEncoding::kUtf8);
  // For each program a file of the same number of lines is built, in which its own lines keep
  // their places.
  for (int program = 0; program < 6; ++program) {
    SCOPED_TRACE(program);
    std::string alone;
    for (const Part& part : parts) {
      for (const std::string& line : part.lines) {
        const bool keep = part.program == program &&
                          line.find("END PROGRAM") == std::string::npos;
        // A line of another program, or an END PROGRAM, becomes a comment with its asterisk in
        // column 7. Leaving it out instead would move the later lines up, and the line numbers in
        // the two models could not agree.
        alone += keep ? Fixed({line}) : "      *\n";
      }
    }
    const std::string model =
        DescribeProgram(file.programs[static_cast<std::size_t>(program)]);
    // Programs are compared, not whole files, because the encodings differ rightly: a program of
    // plain ASCII counts as CP932 when alone, while the joined file is UTF-8 by the names of
    // another program.
    EXPECT_EQ(Only(ScanText(alone, options)), model);
    // What was hidden is gone in either reading.
    EXPECT_EQ(model.find("HID"), std::string::npos) << model;
    EXPECT_EQ(model.find("'SUB'"), std::string::npos) << model;
  }
  // 5000 CALLs and the PERFORM of MAIN. The comparison above would also hold if both readings
  // dropped the same links, so the number is checked by itself.
  EXPECT_EQ(file.programs[3].links.size(), 5001u);
}

TEST(ModernScanTest, ProgramWithoutProgramIdIsNamedAfterTheFile) {
  // The name has two dots so that the test tells cutting the last extension from cutting at the
  // first dot: Base.Name.cbl gives Base.Name.
  FileModel f = ScanText(Fixed({" PROCEDURE DIVISION.", "     DISPLAY 'A'.",
                                "     STOP RUN."}),
                         {}, "Base.Name.cbl");
  // DISPLAY and STOP RUN make no links, yet standing before any header they form an entry unit,
  // which takes the program's name.
  EXPECT_EQ(Only(f),
            "program Base.Name\nBase.Name entry 1\nroots: Base.Name\n");
}

// The names hidden are a section and a callee; the source shows what goes with each of them and
// what stays.
TEST(ModernScanTest, HideListLeavesOutUnitsAndCallees) {
  ModernOptions options;
  // Hiding the section takes its paragraphs P1 and P2 along, with their statements and the PERFORM
  // of P2 from outside. The literal is matched with its quotes, so CALL 'SUB' goes and CALL "SUB"
  // stays.
  options.hidden = {"hid", "'sub'"};
  // A name of lower rank stays in the model like any other: KEEP has its unit, its link from MAIN
  // and its own CALL.
  options.lower_ranks = {"KEEP"};
  FileModel f = ScanText(
      Fixed({" PROCEDURE DIVISION.", " MAIN SECTION.", "     PERFORM HID",
             "     PERFORM KEEP", "     CALL 'SUB'", "     CALL \"SUB\"",
             "     PERFORM P2.", " HID SECTION.", " P1.",
             "     PERFORM ONLY-HID.", " P2.", "     CALL 'X'.",
             " KEEP SECTION.", "     CALL 'LOW'.", " ONLY-HID SECTION."}),
      options);
  // ONLY-HID is performed from the hidden P1 alone. With that statement gone nothing leads to it,
  // so it becomes a root.
  EXPECT_EQ(
      Only(f),
      "program PROG\nMAIN section 2\nKEEP section 13\nONLY-HID section 15\n"
      "  MAIN perform KEEP -> KEEP@13 @4 x1\n"
      "  MAIN call \"SUB\" -> - @6 x1\n"
      "  KEEP call 'LOW' -> - @14 x1\n"
      "roots: MAIN ONLY-HID\n");
}

// Converts |text| from one encoding to another in a single call. An empty result means that the
// pair is not supported or that the text could not be converted, which callers have to check.
std::string Iconv(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  // iconv_open reports failure with this value and not with a null pointer; such a descriptor must
  // not be used or closed.
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  // Four bytes for each byte of input and some to spare are ample for the conversions between
  // UTF-8 and CP932 here. If the room ran out, iconv would fail and the result be empty.
  std::string out(text.size() * 4 + 16, '\0');
  // iconv takes a pointer to non-const input although it does not write to the text; it moves the
  // pointer along.
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* o = out.data();
  std::size_t out_left = out.size();
  std::size_t r = iconv(cd, &in, &in_left, &o, &out_left);
  // Closed before the result is looked at, so the failing path releases the descriptor too.
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return "";
  // |out_left| is the room iconv did not use, so the difference is the number of bytes written.
  out.resize(out.size() - out_left);
  return out;
}

TEST(ModernScanTest, Utf8AndShiftJisTwinsReadAlike) {
  // Double-width names in area A, a name whose UTF-8 bytes run past column
  // 72 while its columns do not, and half-width katakana (one column each)
  // before a PERFORM that ends in column 72.
  std::string k_line = "    DISPLAY 'ｱｲｳ'";
  // The code starts in column 8 and takes 17 columns with one for each katakana, so the literal
  // ends in column 24. 39 spaces lead to column 63, PERFORM K fills 64 to 72, and PERFORM Z begins
  // at 73. The three katakana take nine bytes in UTF-8: counted in bytes, PERFORM K would begin
  // six further on and be cut off.
  std::string pad(72 - 24 - 9, ' ');  // the literal ends in column 24
  // The long name has 26 double-width characters, 52 columns but 78 bytes in UTF-8. In its PERFORM
  // it starts in column 20 and ends in 71, with the period in 72. A reader that counted bytes
  // would cut the name and miss its paragraph.
  const std::string utf8 = Fixed({
      " PROCEDURE DIVISION.",
      " 主処理 SECTION.",
      "     PERFORM 副処理.",
      "     PERFORM 処理ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸ.",
      " 副処理.",
      " " + k_line + pad + "PERFORM K" + "PERFORM Z",
      "     EXIT.",
      " 処理ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸ.",
      " K.",
  });
  // PERFORM Z is absent and PERFORM K present, which fixes the limit at column 72 from both sides.
  // This text serves both encodings.
  const std::string model =
      "program PROG\n主処理 section 2\n  副処理 paragraph 5\n"
      "  処理ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸ paragraph 8\n"
      "  K paragraph 9\n"
      "  主処理 perform 副処理 -> 副処理@5 @3 x1\n"
      "  主処理 perform 処理ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸ -> "
      "処理ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸ@8 @4 x1\n"
      "  副処理 perform K -> K@9 @6 x1\n"
      "roots: 主処理\n";
  FileModel u = ScanText(utf8);
  EXPECT_EQ(u.encoding, TextEncoding::kUtf8);
  EXPECT_EQ(Only(u), model);

  // The Shift-JIS twin is made from the same source, so the two cannot drift apart when the source
  // is edited.
  const std::string sjis = Iconv(utf8, "CP932", "UTF-8");
  // An empty text here would mean that the conversion failed, and the checks below would then test
  // nothing.
  ASSERT_FALSE(sjis.empty());
  FileModel s = ScanText(sjis);
  EXPECT_EQ(s.encoding, TextEncoding::kCp932);
  // The model keeps names as the file's own bytes, so its text is converted back before it is
  // compared.
  EXPECT_EQ(Iconv(Only(s), "UTF-8", "CP932"), model);
}

TEST(ModernScanTest, ShiftJisTrailBytesAreNeverFolded) {
  // 0x83 0x41 and 0x83 0x61 are two characters whose second bytes are
  // 'A' and 'a'; the ASCII x before them folds.
  FileModel f = ScanText(Fixed({" PROCEDURE DIVISION.", " MAIN.",
                                "     PERFORM x\x83\x61 PERFORM x\x83\x41.",
                                " X\x83\x41.", " X\x83\x61."}));
  // 0x83 can only continue a character in UTF-8, and here it follows an ASCII letter, so the bytes
  // cannot be UTF-8.
  EXPECT_EQ(f.encoding, TextEncoding::kCp932);
  // The small x is folded, as both targets find headers with X. Were the trail byte folded too,
  // 0x61 would become 0x41, and the two names would merge into one link counted twice instead of
  // two links counted once.
  EXPECT_EQ(Only(f),
            "program PROG\nMAIN paragraph 2\nX\x83\x41 paragraph 4\n"
            "X\x83\x61 paragraph 5\n"
            "  MAIN perform X\x83\x61 -> X\x83\x61@5 @3 x1\n"
            "  MAIN perform X\x83\x41 -> X\x83\x41@4 @3 x1\n"
            "roots: MAIN\n");
}

TEST(ModernScanTest, UntilTheBytesTurnOutNotToBeUtf8) {
  // Valid UTF-8 first (é, two bytes), a Shift-JIS name later: the file is
  // Shift-JIS, and its names are its bytes.
  FileModel f =
      ScanText(Fixed({"*    caf\xC3\xA9", " PROCEDURE DIVISION.", " MAIN.",
                      "     PERFORM \x8F\x88\x97\x9D.", " \x8F\x88\x97\x9D."}));
  // 0x8F cannot begin a character in UTF-8, so the later name decides for the whole file, the
  // comment line with the valid pair of bytes included.
  EXPECT_EQ(f.encoding, TextEncoding::kCp932);
  // The statements around the change are all there, once each: deciding late neither loses nor
  // doubles what was read before.
  EXPECT_EQ(Only(f),
            "program PROG\nMAIN paragraph 3\n\x8F\x88\x97\x9D paragraph 5\n"
            "  MAIN perform \x8F\x88\x97\x9D -> \x8F\x88\x97\x9D@5 @4 x1\n"
            "roots: MAIN\n");
  // Plain ASCII is no UTF-8 file.
  EXPECT_EQ(ScanText(Fixed({" PROCEDURE DIVISION."})).encoding,
            TextEncoding::kCp932);
}

// The cut applies to the header and to the target alike, so two long words that agree in their
// first 1024 bytes are the same name.
TEST(ModernScanTest, LongWordsAreCutAt1024Bytes) {
  ModernOptions free;
  // In fixed format these lines would be cut at column 72 long before the words reach the limit.
  free.free_format = true;
  // An ordinary long name after the cut words: it must come out whole, which shows that the rest
  // of a cut word is skipped and not read as a word of its own.
  std::string name40(40, 'N');
  FileModel f = ScanText("PROCEDURE DIVISION.\n" + std::string(1500, 'A') +
                             ".\nPERFORM " + std::string(2000, 'a') +
                             ".\nPERFORM " + name40 + ".\n",
                         free);
  // The sizes are asserted here and below because the elements are then taken by index.
  ASSERT_EQ(f.programs.size(), 1u);
  const Program& p = f.programs[0];
  ASSERT_EQ(p.units.size(), 1u);
  EXPECT_EQ(p.units[0].name, std::string(1024, 'A'));
  ASSERT_EQ(p.links.size(), 2u);
  EXPECT_EQ(p.links[0].to, std::string(1024, 'A'));
  // The target of 2000 small letters is cut to 1024, found without regard to case, and resolved to
  // the first unit, whose spelling the link then takes.
  EXPECT_EQ(p.links[0].to_unit, 0);
  EXPECT_EQ(p.links[1].to, name40);
}

// The source is made of what spans several characters or lines: a continued literal, EXEC CICS, an
// IF with two branches, comments, a change to free format, and a word longer than 1024 bytes
// behind 300 spaces. Each has some state that must outlast the end of a chunk.
TEST(ModernScanTest, SameModelWhateverThePiecesTheFileComesIn) {
  std::string source =
      Fixed({" IDENTIFICATION DIVISION.", " PROGRAM-ID. PIECES.",
             " PROCEDURE DIVISION.", " MAIN SECTION.",
             "     DISPLAY 'PERFORM E", "-    'PERFORM Z' PERFORM G",
             "     EXEC CICS LINK PROGRAM('P1') END-EXEC",
             "     IF A PERFORM G THRU K ELSE CALL WS-P *> PERFORM Q",
             "*    PERFORM C", " G SECTION.", " K SECTION."}) +
      "      >>SOURCE FREE\n" + std::string(300, ' ') + "PERFORM " +
      std::string(1100, 'L') + ".\nZZ.\n  perform zz.\n";
  // The same source with CR LF line ends must give the very same text, so a CR may neither count
  // as a column of code nor become part of a word.
  std::string crlf;
  for (char c : source) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // The reading with the default chunk is the measure for all others.
  const std::string whole = DescribeFile(ScanText(source));
  // All readings could agree and still be wrong together, so two links are looked for in the
  // measure itself: one from the fixed part and one from after the change to free format.
  EXPECT_NE(whole.find("cics-link 'P1'"), std::string::npos) << whole;
  EXPECT_NE(whole.find("ZZ perform ZZ"), std::string::npos) << whole;
  // With chunks of one byte each word and each CR LF pair is split. The larger sizes put the
  // boundaries in other places, with three sizes around 256.
  for (std::size_t chunk : {1u, 2u, 3u, 7u, 100u, 255u, 256u, 257u}) {
    SCOPED_TRACE(chunk);
    EXPECT_EQ(DescribeFile(ScanText(source, {}, "PROG.CBL", chunk)), whole);
    EXPECT_EQ(DescribeFile(ScanText(crlf, {}, "PROG.CBL", chunk)), whole);
  }
}

// The expected lists are computed from |targets|, so the same rules of merging are checked for
// each number of links.
TEST(ModernScanTest, StatementsMergeHoweverManyLinksAUnitHas) {
  // A unit with a few links and one with many (beyond the few a unit is
  // first searched by), each statement written again in other case, once
  // qualified and once in the unit that comes after the next.
  for (int targets : {3, 16, 17, 60}) {
    SCOPED_TRACE(targets);
    std::vector<std::string> lines = {" PROCEDURE DIVISION.", " S SECTION.",
                                      " A."};
    // The second pass writes the same statements in lower case; they must find the links of the
    // first pass and raise their counts to two, not add new ones.
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < targets; ++i)
        lines.push_back(
            std::string(pass == 0 ? "     PERFORM P-" : "     perform p-") +
            std::to_string(i));
    // A qualified name makes a link of its own even though its target has the same name, so these
    // count one each after the first |targets| links.
    for (int i = 0; i < targets; ++i)
      lines.push_back("     PERFORM P-" + std::to_string(i) + " OF S");
    // None of the PERFORMs above has a period, so this line ends their sentence before the next
    // header.
    lines.push_back("     CONTINUE.");
    lines.push_back(" B.");
    // The second name belongs to no statement: a PERFORM takes one target, so B has a link to P-0
    // and none to P-1.
    lines.push_back("     PERFORM P-0 P-1.");
    lines.push_back(" C.");
    lines.push_back("     PERFORM P-0");
    lines.push_back("     PERFORM P-0 THRU P-1");
    // Differs from the statement before it by case alone, so the two merge, while the plain
    // PERFORM P-0 above them stays a link of its own.
    lines.push_back("     PERFORM P-0 THRU p-1");
    const FileModel f = ScanText(Fixed(lines));
    ASSERT_EQ(f.programs.size(), 1u);
    const Program& p = f.programs[0];
    // The links are written out in the model's order, so the comparison also checks that they
    // stand in the order of their first statements.
    std::vector<std::string> got;
    for (const Link& l : p.links)
      got.push_back(p.units[static_cast<std::size_t>(l.from)].name + " " +
                    std::string(l.to) +
                    (l.thru.empty() ? "" : " THRU " + std::string(l.thru)) +
                    " x" + std::to_string(l.count));
    std::vector<std::string> want;
    for (int i = 0; i < targets; ++i)
      want.push_back("A P-" + std::to_string(i) + " x2");
    for (int i = 0; i < targets; ++i)
      want.push_back("A P-" + std::to_string(i) + " x1");
    want.push_back("B P-0 x1");
    want.push_back("C P-0 x1");
    want.push_back("C P-0 THRU P-1 x2");
    // For three targets the list has nine entries: three with x2, three with x1, one of B and two
    // of C. The names are spelt as first written, since P-0 and the others have no headers here.
    EXPECT_EQ(got, want);
  }
}

TEST(ModernScanTest, FileStatusAndTheEndOfTheData) {
  // A PERFORM outside a PROCEDURE DIVISION is not a statement, and without that header the file is
  // invalid rather than charted with nothing in it.
  EXPECT_EQ(ScanText(Fixed({" DATA DIVISION.", " PERFORM X."})).status,
            FileStatus::kInvalid);
  EXPECT_TRUE(ScanText(Fixed({" DATA DIVISION."})).programs.empty());
  // A 0x1A byte ends the data.
  FileModel f = ScanText(Fixed({" PROCEDURE DIVISION.", " MAIN SECTION.",
                                "     PERFORM A.\x1A PERFORM B."}));
  // PERFORM B stands behind the 0x1A on the same line and must leave no link, while the statement
  // before that byte is kept.
  EXPECT_EQ(Only(f),
            "program PROG\nMAIN section 2\n  MAIN perform A -> - @3 x1\n"
            "roots: MAIN\n");

  // The source is a good one with a PROCEDURE DIVISION, so the status below can come from nothing
  // but the read that is made to fail.
  MemoryFileSystem fs;
  fs.AddFile("BAD.CBL", Fixed({" PROCEDURE DIVISION.", " MAIN SECTION."}));
  fs.FailRead("BAD.CBL", 10, 5);
  int err = 0;
  int h = fs.OpenRead("BAD.CBL", &err);
  FileModel file;
  ModernScanner scanner;
  // The error is told both by the return value and by the status in the model; the two have to
  // agree.
  EXPECT_EQ(scanner.Scan(&fs, h, "BAD.CBL", {}, &file),
            ModernScanEnd::kReadError);
  EXPECT_EQ(file.status, FileStatus::kReadError);
  // What was read before the failure must not be handed on as a model that looks complete.
  EXPECT_TRUE(file.programs.empty());
}

TEST(ModernScanTest, ScannerIsReusedFromFileToFile) {
  // Nothing of one file reaches the next: its format, its programs, its
  // encoding.
  ModernScanner scanner;
  // One scanner and one file system serve both files; a new scanner for the second would make the
  // test meaningless.
  MemoryFileSystem fs;
  // The first file is in free format and holds a name of three UTF-8 bytes, so it sets both the
  // format and the encoding away from those of the second.
  fs.AddFile("A.CBL",
             ">>SOURCE FREE\nPROCEDURE DIVISION.\nX. PERFORM \xE5\x89\xAF.\n");
  fs.AddFile("B.CBL",
             Fixed({" PROCEDURE DIVISION.", " Y.", "     PERFORM Z."}));
  int err = 0;
  FileModel a, b;
  int h = fs.OpenRead("A.CBL", &err);
  // Each handle is closed before the next file is opened, and the results go into separate models,
  // so the scanner is what the two readings share.
  scanner.Scan(&fs, h, "A.CBL", {}, &a);
  fs.Close(h, &err);
  h = fs.OpenRead("B.CBL", &err);
  scanner.Scan(&fs, h, "B.CBL", {}, &b);
  fs.Close(h, &err);
  // Makes sure that the first file really was taken as UTF-8; otherwise the cp932 expected of the
  // second would prove nothing.
  EXPECT_EQ(a.encoding, TextEncoding::kUtf8);
  // The text of the whole file would show a program left over from the first one. The program is
  // named B after its own file, not A after the one before.
  EXPECT_EQ(
      DescribeFile(b),
      "charted cp932\nprogram B\nY paragraph 2\n  Y perform Z -> - @3 x1\n"
      "roots: Y\n");
}

}  // namespace
}  // namespace trevica
