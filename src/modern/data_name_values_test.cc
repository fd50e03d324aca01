// Calls through data names, one rule at a time: the literals a program
// gives the name (its VALUE clause, MOVE statements), what gives none,
// whose names they are, and the sites of a call left unresolved. Each
// case is read whole, in pieces on the calling thread, and through its
// copybooks.
#include "modern/data_name_values.h"

#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/cobol_source.h"
#include "test_support/memory_copybook_finder.h"
#include "test_support/modern_scan_text.h"

namespace trevica {
namespace {

// A program PROG with |data| in its WORKING-STORAGE (line 5 on) and
// |procedure| after its PROCEDURE DIVISION and a paragraph MAIN.
std::string Source(const std::vector<std::string>& data,
                   const std::vector<std::string>& procedure) {
  std::vector<std::string> lines = {"IDENTIFICATION DIVISION.",
                                    "PROGRAM-ID. PROG.", "DATA DIVISION.",
                                    "WORKING-STORAGE SECTION."};
  lines.insert(lines.end(), data.begin(), data.end());
  lines.push_back("PROCEDURE DIVISION.");
  lines.push_back("MAIN.");
  lines.insert(lines.end(), procedure.begin(), procedure.end());
  return Cobol(lines);
}

// The calls of every program through data names.
std::string Calls(const FileModel& f) {
  std::string out;
  // Each program gets its own heading even when it has no such calls, so that a call credited to
  // the wrong one of two nested programs shows up as a difference.
  for (const Program& p : f.programs)
    out += "program " + p.name + "\n" + DescribeCalls(p, false);
  return out;
}

// One rule with the sources that show it; the further files are the copybooks the first one names.
struct Case {
  const char* rule;
  std::vector<std::pair<std::string, std::string>> files;  // the first: read
  // What Calls must return, to the byte. After each '@' stands the line of a call; after '=' stand
  // the literals as written, each with "value" or "move", or "unresolved".
  std::string calls;
};

TEST(DataNameValuesTest, LiteralsACallThroughADataNameReaches) {
  const Case cases[] = {
      {"VALUE in WORKING-STORAGE, IS and a literal on the next line; CALL "
       "and both CICS links",
       {{"PROG.CBL",
         Source({"01 WS-PGM PIC X(8) VALUE 'COACTUPC'.",
                 "01 WS-OTHER PIC X(8) VALUE IS", "       \"OTHER\"."},
                {"    CALL WS-PGM", "    EXEC CICS LINK PROGRAM(WS-OTHER)",
                 "    END-EXEC", "    EXEC CICS XCTL PROGRAM (ws-pgm)",
                 "    END-EXEC."})}},
       "program PROG\n"
       "  call WS-PGM @10 = 'COACTUPC' value\n"
       "  call WS-OTHER @11 = \"OTHER\" value\n"
       "  call WS-PGM @13 = 'COACTUPC' value\n"},
      {"VALUE in the LINKAGE SECTION, in a group and with OCCURS ... TO",
       {{"PROG.CBL",
         Cobol({"PROGRAM-ID. PROG.", "DATA DIVISION.", "LINKAGE SECTION.",
                "01 LK-AREA.", "   05 LK-PGM PIC X(8) VALUE 'LKPGM'.",
                "   05 LK-TAB OCCURS 1 TO 5 TIMES DEPENDING ON N",
                "      PIC X(8) VALUE 'TABPGM'.", "PROCEDURE DIVISION.",
                "    CALL LK-PGM CALL LK-TAB CALL LK-AREA."})}},
       "program PROG\n"
       "  call LK-PGM @9 = 'LKPGM' value\n"
       "  call LK-TAB @9 = 'TABPGM' value\n"
       "  call LK-AREA @9 = unresolved\n"},
      {"VALUE in a copybook, and a level 77",
       {{"PROG.CBL",
         Source({"COPY PGMS.", "77 WS-77 PIC X(8) VALUE 'SEVENTY'."},
                {"    CALL CPY-PGM CALL WS-77."})},
        {"PGMS.cpy", Cobol({"01 CPY-PGM PIC X(8)", "    VALUE 'FROMCPY'."})}},
       "program PROG\n"
       "  call CPY-PGM @9 = 'FROMCPY' value\n"
       "  call WS-77 @9 = 'SEVENTY' value\n"},
      {"an 88-level's values, figurative constants, X'..', N'..', empty and "
       "blank literals, FILLER give nothing",
       {{"PROG.CBL",
         Source({"01 WS-PGM PIC X(8) VALUE SPACES.", "   88 IS-A VALUE 'A'.",
                 "01 WS-HEX PIC X(2) VALUE X'4142'.",
                 "01 WS-NAT PIC N(2) VALUE N'AB'.",
                 "01 WS-EMPTY PIC X VALUE ''.", "01 WS-BLANK PIC X VALUE ' '.",
                 "01 FILLER PIC X(8) VALUE 'FILLER'.", "88 WS-88 VALUE 'C'."},
                {"    CALL WS-PGM CALL WS-HEX CALL WS-NAT CALL WS-EMPTY",
                 "    CALL WS-BLANK CALL IS-A CALL FILLER-X CALL WS-88."})}},
       "program PROG\n"
       "  call WS-PGM @15 = unresolved\n"
       "  call WS-HEX @15 = unresolved\n"
       "  call WS-NAT @15 = unresolved\n"
       "  call WS-EMPTY @15 = unresolved\n"
       "  call WS-BLANK @16 = unresolved\n"
       "  call IS-A @16 = unresolved\n"
       "  call FILLER-X @16 = unresolved\n"
       "  call WS-88 @16 = unresolved\n"},
      {"MOVE to several receivers, qualified, subscripted and reference "
       "modified, up to a reserved word; VALUE first, moves after, each "
       "literal once",
       {{"PROG.CBL",
         Source({"01 WS-PGM PIC X(8) VALUE 'FIRST'."},
                {"    MOVE 'SECOND' TO WS-A OF GRP, WS-PGM IN GRP (1)",
                 "         WS-B(I, J) WS-C (1:4) WS-D OF E OF F",
                 "    MOVE 'first' TO WS-PGM MOVE 'THIRD' TO WS-PGM",
                 "    MOVE 'LATE' TO WS-A DISPLAY WS-B WS-C",
                 "    MOVE \"SECOND\" TO WS-PGM.",
                 "    CALL WS-PGM CALL WS-A CALL WS-B CALL WS-C CALL WS-D",
                 "    CALL GRP CALL E CALL I."})}},
       "program PROG\n"
       "  call WS-PGM @13 = 'FIRST' value, 'SECOND' move, 'THIRD' move\n"
       "  call WS-A @13 = 'SECOND' move, 'LATE' move\n"
       "  call WS-B @13 = 'SECOND' move\n"
       "  call WS-C @13 = 'SECOND' move\n"
       "  call WS-D @13 = 'SECOND' move\n"
       "  call GRP @14 = unresolved\n"
       "  call E @14 = unresolved\n"
       "  call I @14 = unresolved\n"},
      {"a reserved word in a reference modification ends the receivers",
       {{"PROG.CBL",
         Source({"01 WS-E PIC X(8)."},
                {"    MOVE 'EPGM' TO WS-E(1:FUNCTION LENGTH(WS-X)) WS-F",
                 "    CALL WS-E CALL WS-F."})}},
       "program PROG\n"
       "  call WS-E @9 = 'EPGM' move\n"
       "  call WS-F @9 = unresolved\n"},
      {"MOVE CORRESPONDING, of a data name, of a figurative constant, ALL, "
       "INITIALIZE, STRING, SET and INSPECT give nothing",
       {{"PROG.CBL",
         Source({"01 WS-SRC PIC X(8) VALUE 'SRC'."},
                {"    MOVE CORRESPONDING 'X' TO WS-PGM",
                 "    MOVE CORR WS-SRC TO WS-PGM MOVE WS-SRC TO WS-PGM",
                 "    MOVE SPACES TO WS-PGM MOVE ALL 'Z' TO WS-PGM",
                 "    INITIALIZE WS-PGM REPLACING ALPHANUMERIC BY 'INI'",
                 "    STRING 'STR' DELIMITED BY SIZE INTO WS-PGM",
                 "    SET WS-PGM TO 'SETX'",
                 "    INSPECT WS-PGM CONVERTING 'AB' TO WS-PGM",
                 "    CALL WS-PGM."})}},
       "program PROG\n"
       "  call WS-PGM @15 = unresolved\n"},
      {"a nested program's names and values are its own; nothing flows to "
       "its parent, nor from it",
       {{"PROG.CBL",
         Cobol({"PROGRAM-ID. OUTER.", "DATA DIVISION.",
                "WORKING-STORAGE SECTION.",
                "01 WS-PGM PIC X(8) VALUE 'OUTERPGM' GLOBAL.",
                "PROCEDURE DIVISION.", "    CALL WS-PGM CALL WS-IN.",
                "PROGRAM-ID. INNER.", "DATA DIVISION.",
                "WORKING-STORAGE SECTION.",
                "01 WS-IN PIC X(8) VALUE 'INNERPGM'.", "PROCEDURE DIVISION.",
                "    MOVE 'MOVED' TO WS-PGM", "    CALL WS-PGM CALL WS-IN.",
                "END PROGRAM INNER.", "END PROGRAM OUTER."})}},
       "program OUTER\n"
       "  call WS-PGM @6 = 'OUTERPGM' value\n"
       "  call WS-IN @6 = unresolved\n"
       "program INNER\n"
       "  call WS-PGM @13 = 'MOVED' move\n"
       "  call WS-IN @13 = 'INNERPGM' value\n"},
      {"an unresolved call keeps each of its sites; a literal call is not "
       "through a name; every link to one name spells it as first written",
       {{"PROG.CBL",
         Source({"01 WS-PGM PIC X(8)."},
                {"    CALL WS-PGM", "    CALL 'LIT'", "    CALL WS-PGM.",
                 "NEXT-ONE.", "    CALL ws-pgm."})}},
       "program PROG\n"
       "  call WS-PGM @8 @10 = unresolved\n"
       "  call WS-PGM @12 = unresolved\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    // 0 reads the file whole. 64 is less than the length of any of these sources, so each is cut
    // into several pieces and what is given in one has to reach the calls in another. Both ways
    // must give the same text.
    for (std::size_t piece_bytes : {std::size_t{0}, std::size_t{64}}) {
      SCOPED_TRACE(piece_bytes);
      // Built anew for each reading, so that the second cannot profit from anything the first left
      // behind.
      MemoryFileSystem fs;
      for (const auto& [path, text] : c.files) fs.AddFile(path, text);
      MemoryCopybookFinder finder(&fs);
      // Only the first file is scanned by name; a copybook is read when a COPY in it asks the
      // finder for one.
      const FileModel f = ScanWithCopybooks(&fs, c.files.front().first, &finder,
                                            {}, piece_bytes);
      EXPECT_EQ(Calls(f), c.calls);
    }
  }
}

TEST(DataNameValuesTest, SitesInACopybookKeepTheirFile) {
  MemoryFileSystem fs;
  fs.AddFile("PROG.CBL", Source({"01 WS-PGM PIC X(8)."},
                                {"    CALL WS-PGM", "    COPY CALLS."}));
  fs.AddFile("CALLS.cpy", Cobol({"    CALL WS-PGM."}));
  MemoryCopybookFinder finder(&fs);
  const FileModel f = ScanWithCopybooks(&fs, "PROG.CBL", &finder);
  EXPECT_EQ(Calls(f), "program PROG\n  call WS-PGM @8 @1:1 = unresolved\n");
  // The list holds the copybook alone, without PROG.CBL, which is the file being read.
  EXPECT_EQ(f.copybook_files, std::vector<std::string>{"CALLS.cpy"});
}

TEST(DataNameValuesTest, LevelsThatMayGiveAValue) {
  // Both ends of the range 1 to 49, the forms with and without a leading zero, and 77, which
  // stands apart from the range.
  for (const char* level : {"1", "01", "05", "49", "77"})
    EXPECT_TRUE(IsValueLevel(level)) << level;
  // 0 and 50 lie just outside the range, and 66, 78 and 88 are level numbers with other uses.
  // "001" has the value 1 but is refused for its three characters, "A1" for its letter, and the
  // empty word before any digit is looked at.
  for (const char* level : {"0", "00", "50", "66", "78", "88", "001", "A1", ""})
    EXPECT_FALSE(IsValueLevel(level)) << level;
}

}  // namespace
}  // namespace trevica
