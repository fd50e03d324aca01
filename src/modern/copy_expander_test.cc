// The --modern reading through COPY statements: copybooks read in place of
// the statement, nested, in the format of the COPY, and the notes about
// copybooks that are missing, copy themselves or cannot be read; COPY
// REPLACING and REPLACE applied to the text read.
#include "modern/copy_expander.h"

#include <pthread.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/cobol_source.h"
#include "test_support/memory_copybook_finder.h"

namespace trevica {
namespace {

// The units and links of every program with the file and line of each
// ("-" for the source itself), then the COPY statements met and the notes.
std::string Describe(const FileModel& f) {
  // Copybooks are numbered from 1, as 0 stands for the source, so file 1 is copybook_files[0]. A
  // number past the list makes at() throw, which fails the test instead of reading beyond the
  // vector.
  auto file_of = [&](std::uint32_t file) {
    return file == 0 ? std::string("-") : f.copybook_files.at(file - 1);
  };
  std::string out;
  for (const Program& p : f.programs) {
    out += "program " + p.name + "\n";
    for (const Unit& u : p.units)
      out += "  " + u.name + " " + std::string(UnitKindName(u.kind)) + " " +
             file_of(u.file) + ":" + std::to_string(u.line) + "\n";
    // A link holds the index of the unit it comes from, not its name, and at() checks that index
    // too. Repeats of a link only raise the count after the x; the file and line stay those of the
    // first one read.
    for (const Link& l : p.links)
      out += "  " + p.units.at(static_cast<std::size_t>(l.from)).name + " " +
             std::string(LinkVerbName(l.verb)) + " " + std::string(l.to) + " " +
             file_of(l.file) + ":" + std::to_string(l.line) + " x" +
             std::to_string(l.count) + "\n";
  }
  // COPY statements and notes belong to the file and not to one of its programs, so they come
  // once, after the last program.
  for (const CopyStatement& c : f.copybooks)
    out += "copy " + c.name + (c.has_library ? " of " + c.library : "") +
           " in " + file_of(c.file) + ":" + std::to_string(c.line) + " -> " +
           (c.found ? c.path : "none") + "\n";
  for (const FileNote& n : f.notes) out += "note " + n.text + "\n";
  return out;
}

// One reading: the files to put in the memory file system and the exact text Describe has to give
// for it. There must be at least one file, since Check takes files.front() as the source.
struct Case {
  const char* rule;
  std::vector<std::pair<std::string, std::string>> files;  // the first: read
  std::string model;
};

// Scans the first file, with the others there for the finder. The checks are EXPECTs, so a wrong
// model does not keep the handle count from being checked, and a loop over cases goes on to the
// next one.
void Check(const Case& c, const ModernOptions& options = {}) {
  SCOPED_TRACE(c.rule);
  MemoryFileSystem fs;
  for (const auto& [path, text] : c.files) fs.AddFile(path, text);
  MemoryCopybookFinder finder(&fs);
  const FileModel f =
      ScanWithCopybooks(&fs, c.files.front().first, &finder, options);
  EXPECT_EQ(Describe(f), c.model);
  // The source and the copybooks opened on the way must be closed again when the scan returns,
  // also where a copybook is missing or copies itself.
  EXPECT_EQ(fs.open_handles(), 0);
}

TEST(CopyExpanderTest, CopybooksReadInPlaceOfTheirStatements) {
  const Case cases[] = {
      {"nested copybooks, each unit and link on its own file and line, "
       "the statements depth first; a merged link keeps its first line",
       {{"src/PROG.CBL",
         Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.", "    PERFORM P1.",
                "    COPY A.", "    PERFORM P2.", "    COPY C."})},
        {"src/A.cpy", Cobol({"P1.", "    COPY B.", "    PERFORM P2."})},
        {"src/B", Cobol({"P2.", "    PERFORM P1."})},
        {"src/C.cpy", Cobol({"    PERFORM P1."})}},
       "program PROG\n"
       "  MAIN section -:2\n"
       "  P1 paragraph src/A.cpy:1\n"
       "  P2 paragraph src/B:1\n"
       "  MAIN perform P1 -:3 x1\n"
       "  P2 perform P1 src/B:2 x2\n"
       "  P2 perform P2 src/A.cpy:3 x2\n"
       "copy A in -:4 -> src/A.cpy\n"
       "copy B in src/A.cpy:2 -> src/B\n"
       "copy C in -:6 -> src/C.cpy\n"},
      {"COPY mid-line: the text after its period goes on at the same column, "
       "so a word there is no paragraph header; any case, OF, SUPPRESS, "
       "REPLACING read over up to the period outside pseudo-text",
       {{"PROG.CBL",
         Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.",
                "    MOVE 1 TO A copy \"X.cpy\" of LIB SUPPRESS PRINTING. "
                "P-B.",
                "    PERFORM P-B.",
                "    COPY Y REPLACING == . == BY == COPY Z. ==",
                "        A BY B. PERFORM P-C.", "P-B.", "P-C."})},
        {"X.cpy", Cobol({"    PERFORM P-X."})},
        {"Y.cpy", Cobol({"    PERFORM P-Y."})}},
       "program PROG\n"
       "  MAIN section -:2\n"
       "  P-B paragraph -:7\n"
       "  P-C paragraph -:8\n"
       "  MAIN perform P-X X.cpy:1 x1\n"
       "  MAIN perform P-B -:4 x1\n"
       "  MAIN perform P-Y Y.cpy:1 x1\n"
       "  MAIN perform P-C -:6 x1\n"
       "copy X.cpy of LIB in -:3 -> X.cpy\n"
       "copy Y in -:5 -> Y.cpy\n"},
      {"no COPY statement in a literal, a comment line, a *> comment, "
       "the pseudo-text of REPLACE, EXEC SQL INCLUDE",
       {{"PROG.CBL", Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.",
                            "    DISPLAY \"COPY X.\" PERFORM P1.",
                            "    PERFORM P2. *> COPY X.",
                            "    REPLACE ==COPY X.== BY ==PERFORM P3.==.",
                            "    EXEC SQL INCLUDE X END-EXEC."}) +
                         "      *    COPY X.\n"},
        {"X.cpy", Cobol({"    PERFORM P-X."})}},
       "program PROG\n"
       "  MAIN section -:2\n"
       "  MAIN perform P1 -:3 x1\n"
       "  MAIN perform P2 -:4 x1\n"},
      {"missing, copying itself (the source too), a statement never ended "
       "(still copied); no copybook problem stops the reading",
       {{"PROG.CBL",
         Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.", "    COPY NONE.",
                "    COPY NONE.", "    COPY SELF.", "    COPY PROG.CBL.",
                "    COPY TAIL"})},
        {"SELF.cpy", Cobol({"    PERFORM P-S.", "    COPY SELF."})},
        {"TAIL.cpy", Cobol({"    PERFORM P-T."})}},
       "program PROG\n"
       "  MAIN section -:2\n"
       "  MAIN perform P-S SELF.cpy:1 x1\n"
       "  MAIN perform P-T TAIL.cpy:1 x1\n"
       "copy NONE in -:3 -> none\n"
       "copy NONE in -:4 -> none\n"
       "copy SELF in -:5 -> SELF.cpy\n"
       "copy SELF in SELF.cpy:2 -> SELF.cpy\n"
       "copy PROG.CBL in -:6 -> PROG.CBL\n"
       "copy TAIL in -:7 -> TAIL.cpy\n"
       "note PROG.CBL:3: copybook NONE not found\n"
       "note PROG.CBL:4: copybook NONE not found\n"
       "note SELF.cpy:2: copybook SELF copies itself\n"
       "note PROG.CBL:6: copybook PROG.CBL copies itself\n"
       "note PROG.CBL:7: COPY statement not ended\n"},
      {"a copybook is read in the format of its COPY: fixed here (PERFORM "
       "in the sequence area is no word), and a >>SOURCE in a copybook "
       "holds to its end",
       {{"PROG.CBL", Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.",
                            "    COPY FMT.", "    COPY SRC.", "P3."}) +
                         "PERFORM     P4.\n"},
        {"FMT.cpy", "PERFORM     P2.\n       PERFORM P1.\n"},
        {"SRC.cpy", "      >>SOURCE FORMAT IS FREE\nPERFORM P3.\n"}},
       "program PROG\n"
       "  MAIN section -:2\n"
       "  P3 paragraph -:5\n"
       "  MAIN perform P1 FMT.cpy:2 x1\n"
       "  MAIN perform P3 SRC.cpy:2 x1\n"
       "copy FMT in -:3 -> FMT.cpy\n"
       "copy SRC in -:4 -> SRC.cpy\n"},
      {"the same copybook in a free-format program: read free",
       {{"PROG.CBL",
         "IDENTIFICATION DIVISION.\nPROCEDURE DIVISION.\nMAIN SECTION.\n"
         "  COPY FMT.\n"},
        {"FMT.cpy", "PERFORM     P2.\n       PERFORM P1.\n"}},
       "program PROG\n"
       "  MAIN section -:3\n"
       "  MAIN perform P2 FMT.cpy:1 x1\n"
       "  MAIN perform P1 FMT.cpy:2 x1\n"
       "copy FMT in -:4 -> FMT.cpy\n"},
      {"the PROCEDURE DIVISION header from a copybook",
       {{"PROG.CBL",
         Cobol({"PROGRAM-ID. P.", "COPY ENTRY.", "    PERFORM X.", "X."})},
        {"ENTRY.cpy", Cobol({"PROCEDURE DIVISION."})}},
       "program P\n"
       "  P entry ENTRY.cpy:1\n"
       "  X paragraph -:4\n"
       "  P perform X -:3 x1\n"
       "copy ENTRY in -:2 -> ENTRY.cpy\n"},
  };
  // In fixed format a PERFORM from column 1 fills the six columns of the sequence area and the
  // indicator column, so FMT.cpy gives only P1 there, but both P2 and P1 when read free. The free
  // format set in SRC.cpy is gone after it: the last line of PROG.CBL, written the same way, gives
  // no link to P4. In SELF.cpy the inner COPY is listed with its path but not read, so PERFORM P-S
  // counts once.
  for (const Case& c : cases) Check(c);
}

TEST(CopyExpanderTest, ReplacingAndReplaceApplyToTheTextRead) {
  const Case cases[] = {
      {"a word, pseudo-text, a literal, LEADING and TRAILING; a "
       "replacement takes the file and line of the first word it replaced",
       {{"PROG.CBL",
         Cobol(
             {"PROCEDURE DIVISION.", "MAIN SECTION.",
              "    COPY A REPLACING DO-IT BY ==PERFORM P-Z==",
              "        ==PERFORM P-X== BY ==PERFORM P-Y==",
              "        \"OLD\" BY \"NEW\"", "        LEADING ==PRE== BY ==AB==",
              "        TRAILING ==-END== BY ==-FIN==.", "    PERFORM DO-IT."})},
        {"A.cpy",
         Cobol({"    DO-IT.", "    PERFORM", "      P-X.", "    CALL \"OLD\".",
                "    PERFORM PRE-PARA.", "    PERFORM PARA-END."})}},
       "program PROG\n"
       "  MAIN section -:2\n"
       "  MAIN perform P-Z A.cpy:1 x1\n"
       "  MAIN perform P-Y A.cpy:2 x1\n"
       "  MAIN call \"NEW\" A.cpy:4 x1\n"
       "  MAIN perform AB-PARA A.cpy:5 x1\n"
       "  MAIN perform PARA-FIN A.cpy:6 x1\n"
       "  MAIN perform DO-IT -:8 x1\n"
       "copy A in -:3 -> A.cpy\n"},
      {"nested: a copybook's own REPLACING first, then that of the COPY "
       "that brought in its holder; REPLACE after both, on copybook text "
       "too, until REPLACE OFF; a COPY in REPLACE pseudo-text is none",
       {{"PROG.CBL",
         Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.",
                "    REPLACE ==X3== BY ==X4== ==COPY NONE.== BY ==X5==.",
                "    COPY A REPLACING ==X2== BY ==X3==.", "    PERFORM X3.",
                "    REPLACE OFF.", "    PERFORM X3."})},
        {"A.cpy",
         Cobol({"    COPY B REPLACING ==X1== BY ==X2==.", "    PERFORM X1."})},
        {"B.cpy", Cobol({"    PERFORM X1."})}},
       "program PROG\n"
       "  MAIN section -:2\n"
       "  MAIN perform X4 B.cpy:1 x2\n"
       "  MAIN perform X1 A.cpy:2 x1\n"
       "  MAIN perform X3 -:7 x1\n"
       "copy A in -:4 -> A.cpy\n"
       "copy B in A.cpy:1 -> B.cpy\n"},
      {"a colon tag inside words, the words read split at their colons "
       "afterwards; REPLACE without pseudo-text spelling COPY; a REPLACE "
       "ends with its target file",
       {{"PROG.CBL", Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.",
                            "    COPY A REPLACING ==:TAG:== BY ==ACCT==.",
                            "    PERFORM WS:TAG:P."})},
        {"A.cpy",
         Cobol({"    PERFORM WS-:tag:-P.", "    MOVE X(1:2) TO Y PERFORM P1.",
                "    REPLACE ==P2== BY ==P3==.", "    PERFORM P2."})}},
       "program PROG\n"
       "  MAIN section -:2\n"
       "  MAIN perform WS-ACCT-P A.cpy:1 x1\n"
       "  MAIN perform P1 A.cpy:2 x1\n"
       "  MAIN perform P3 A.cpy:4 x1\n"
       "  MAIN perform WS -:4 x1\n"
       "copy A in -:3 -> A.cpy\n"},
      {"malformed phrases are noted where the fault is; the pairs read "
       "whole are applied; a REPLACING never ended",
       {{"PROG.CBL",
         Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.",
                "    COPY A REPLACING ==P1== BY ==P2== ==P3== ==P4==.",
                "    REPLACE ==P5== BY ==P6== BY.", "    PERFORM P5.",
                "    COPY A REPLACING ==P1== BY ==P7== ==P3"})},
        {"A.cpy", Cobol({"    PERFORM P1.", "    PERFORM P3."})}},
       "program PROG\n"
       "  MAIN section -:2\n"
       "  MAIN perform P2 A.cpy:1 x1\n"
       "  MAIN perform P3 A.cpy:2 x2\n"
       "  MAIN perform P6 -:5 x1\n"
       "  MAIN perform P7 A.cpy:1 x1\n"
       "copy A in -:3 -> A.cpy\n"
       "copy A in -:6 -> A.cpy\n"
       "note PROG.CBL:3: BY expected in REPLACING phrase\n"
       "note PROG.CBL:4: pseudo-text expected in REPLACE statement\n"
       "note PROG.CBL:6: pseudo-text not ended\n"
       "note PROG.CBL:6: COPY statement not ended\n"},
  };
  for (const Case& c : cases) Check(c);
}

TEST(CopyExpanderTest, ReplaceInAFileWithoutCopyReadInPieces) {
  // The workers keep the word REPLACE, so that a file without COPY is
  // read in order through its REPLACE statements too.
  std::vector<std::string> lines = {"PROCEDURE DIVISION.", "MAIN SECTION."};
  for (int i = 0; i < 400; ++i) lines.push_back("    PERFORM P1.");
  lines.push_back("    REPLACE ==P1== BY ==P2==.");
  for (int i = 0; i < 400; ++i) lines.push_back("    PERFORM P1.");
  MemoryFileSystem fs;
  fs.AddFile("PROG.CBL", Cobol(lines));
  MemoryCopybookFinder finder(&fs);
  // The lines hold over 12,000 bytes, so with 1024 as the last argument the file is read in many
  // pieces, and the REPLACE stands well past the first.
  const FileModel f = ScanWithCopybooks(&fs, "PROG.CBL", &finder, {}, 1024);
  EXPECT_EQ(Describe(f),
            "program PROG\n  MAIN section -:2\n  MAIN perform P1 -:3 x400\n"
            "  MAIN perform P2 -:404 x400\n");
  // A REPLACE names no copybook, so reading through it must not ask the finder for one.
  EXPECT_EQ(finder.searches(), 0);
}

TEST(CopyExpanderTest, CopybookThatIsNoFileOrCannotBeRead) {
  MemoryFileSystem fs;
  fs.AddFile("PROG.CBL",
             Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.", "    COPY DIR.",
                    "    COPY BAD.", "    COPY HALF.", "    PERFORM P9."}));
  fs.AddFile("BAD.cpy", "       PERFORM P1.\n");
  fs.AddFile("HALF.cpy", "       PERFORM P2.\n       PERFORM P3.\n");
  // BAD.cpy is found and only its opening fails, so its COPY is listed with a path; DIR, which the
  // finder turns down, is listed as none.
  fs.FailOpen("BAD.cpy", EACCES);
  // The first line of HALF.cpy is 7 blanks, 11 characters and a newline, 19 bytes in all, so the
  // read fails right after it: PERFORM P2 is in the model and PERFORM P3 is not.
  fs.FailRead("HALF.cpy", 19, EIO);
  MemoryCopybookFinder finder(&fs);
  finder.not_regular.insert("DIR");
  const FileModel f = ScanWithCopybooks(&fs, "PROG.CBL", &finder);
  // Trouble with a copybook is only noted. The source itself still counts as charted, and PERFORM
  // P9 after the three statements is read.
  EXPECT_EQ(f.status, FileStatus::kCharted);
  EXPECT_EQ(Describe(f),
            "program PROG\n"
            "  MAIN section -:2\n"
            "  MAIN perform P2 HALF.cpy:1 x1\n"
            "  MAIN perform P9 -:6 x1\n"
            "copy DIR in -:3 -> none\n"
            "copy BAD in -:4 -> BAD.cpy\n"
            "copy HALF in -:5 -> HALF.cpy\n"
            "note PROG.CBL:3: copybook DIR not found (DIR is not a regular "
            "file)\n"
            "note PROG.CBL:4: copybook BAD: BAD.cpy: Permission denied\n"
            "note PROG.CBL:5: copybook HALF: HALF.cpy: Input/output error\n");
  // Shown once per run for each holding file and name in upper case.
  ASSERT_EQ(f.notes.size(), 3u);
  EXPECT_EQ(f.notes[0].once, "PROG.CBL\nDIR");
  // A copybook that was found but could not be opened leaves the key empty.
  EXPECT_EQ(f.notes[1].once, "");
}

TEST(CopyExpanderTest, MissingCopybookNotedOnceForEachHolderAndName) {
  MemoryFileSystem fs;
  fs.AddFile("PROG.CBL",
             Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.", "    COPY nope.",
                    "    COPY A.", "    COPY NOPE.", "    COPY A."}));
  fs.AddFile("A.cpy", Cobol({"    COPY NOPE."}));
  MemoryCopybookFinder finder(&fs);
  const FileModel f = ScanWithCopybooks(&fs, "PROG.CBL", &finder);
  std::vector<std::string> keys;
  for (const FileNote& n : f.notes) keys.push_back(n.once);
  EXPECT_EQ(keys, (std::vector<std::string>{"PROG.CBL\nNOPE", "A.cpy\nNOPE",
                                            "PROG.CBL\nNOPE", "A.cpy\nNOPE"}));
}

TEST(CopyExpanderTest, WithoutAFinderOrACopyTheFileReadsAsBefore) {
  // A file with COPY read without a finder, and one without COPY read
  // with one: neither is read through copybooks.
  MemoryFileSystem fs;
  const std::string with_copy = Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.",
                                       "    COPY A.", "    PERFORM P1."});
  fs.AddFile("PROG.CBL", with_copy);
  fs.AddFile("A.cpy", Cobol({"    PERFORM P-A."}));
  ModernOptions plain;
  FileModel f;
  {
    int err = 0;
    const int h = fs.OpenRead("PROG.CBL", &err);
    ModernScanner scanner;
    scanner.Scan(&fs, h, "PROG.CBL", plain, &f, "PROG.CBL");
    fs.Close(h, &err);
  }
  EXPECT_EQ(Describe(f),
            "program PROG\n  MAIN section -:2\n  MAIN perform P1 -:4 x1\n");
  fs.AddFile("NOCOPY.CBL", Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.",
                                  "    PERFORM P1."}));
  MemoryCopybookFinder finder(&fs);
  // The model is dropped, as the count of searches is enough to show that the finder was left
  // alone.
  ScanWithCopybooks(&fs, "NOCOPY.CBL", &finder);
  EXPECT_EQ(finder.searches(), 0);
}

TEST(CopyExpanderTest, ReadInPiecesTheCopyIsFoundAndFollowed) {
  // A COPY far into a file read in pieces, where the workers' tokens and
  // their recognition of the pieces' middles stand for the file.
  std::vector<std::string> lines = {"PROCEDURE DIVISION.", "MAIN SECTION."};
  for (int i = 0; i < 400; ++i) lines.push_back("    PERFORM P1.");
  lines.push_back("    COPY A.");
  for (int i = 0; i < 400; ++i) lines.push_back("    PERFORM P1.");
  MemoryFileSystem fs;
  fs.AddFile("PROG.CBL", Cobol(lines));
  fs.AddFile("A.cpy", Cobol({"    PERFORM P-A."}));
  MemoryCopybookFinder finder(&fs);
  const FileModel f = ScanWithCopybooks(&fs, "PROG.CBL", &finder, {}, 1024);
  EXPECT_EQ(Describe(f),
            "program PROG\n  MAIN section -:2\n  MAIN perform P1 -:3 x800\n"
            "  MAIN perform P-A A.cpy:1 x1\ncopy A in -:403 -> A.cpy\n");
}

TEST(CopyExpanderTest, FileReadThroughItsCopybooksAtOnceReadsAsInPieces) {
  // A file read whole in its first piece, in which COPY or REPLACE may
  // stand, is read through its copybooks from its first byte; the model
  // is the one of the same file read in pieces first.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    // Set in the last case only; the others leave it out and are read as plain files.
    bool pipe = false;
  };
  const Case cases[] = {
      {"COPY in a comment and a literal only",
       {"*    COPY A.", "    DISPLAY 'COPY A.'"}},
      {"copy in lower case", {"    copy a."}},
      {"REPLACE without COPY", {"    REPLACE ==P1== BY ==P2==."}},
      {"neither word", {"    MOVE 1 TO X."}},
      {"UTF-8 bytes after the COPY",
       {"    COPY A.", "    DISPLAY '\xC3\xA9'.", "    PERFORM P1."}},
      {"Shift-JIS bytes after the COPY",
       {"    COPY A.", "    DISPLAY '\x83\x5C'.", "    PERFORM P1."}},
      {"the data ended by 0x1A after the COPY",
       {"    COPY A.", "    PERFORM P1.\x1A    COPY A.", "    PERFORM P9."}},
      {"a COPY in a file read as from a pipe", {"    COPY A."}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = {"PROCEDURE DIVISION.", "MAIN SECTION."};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    // These lines make the source long enough that the reading with 1024 has more than one piece
    // to go through.
    for (int i = 0; i < 60; ++i) lines.push_back("    PERFORM P1.");
    MemoryFileSystem fs;
    // A file read as from a pipe is not read through its copybooks.
    fs.set_pipes(c.pipe);
    fs.AddFile("PROG.CBL", Cobol(lines));
    fs.AddFile("A.cpy", Cobol({"    PERFORM P-A."}));
    MemoryCopybookFinder finder(&fs);
    const FileModel at_once = ScanWithCopybooks(&fs, "PROG.CBL", &finder);
    const FileModel in_pieces =
        ScanWithCopybooks(&fs, "PROG.CBL", &finder, {}, 1024);
    // Neither side is a model written out by hand, so this shows that the two ways of reading
    // agree; what a reading has to give is fixed by the other tests.
    EXPECT_EQ(Describe(at_once), Describe(in_pieces));
    // Describe does not print the encoding, so a reading that settled on another one, say because
    // of the bytes after the COPY, would show up only here.
    EXPECT_EQ(at_once.encoding, in_pieces.encoding);
    // The comparison above would also hold if both readings had followed the COPY, so its absence
    // is checked by itself.
    if (c.pipe) {
      EXPECT_TRUE(at_once.copybooks.empty());
    }
    EXPECT_EQ(fs.open_handles(), 0);
  }
}

// Each shift moves the start of the COPY line against the end of the first block, from 40 bytes
// before it to 300 bytes after it. The expected model is the same for all of them, so where the
// block ends must not show in the result.
TEST(CopyExpanderTest, StatementAcrossTheBlocksOfTheReading) {
  // The reading goes on after the period wherever the block the period
  // came in ends, in the line's first bytes too (where the tokenizer holds
  // them until the line's start is complete).
  for (int shift : {-40, -25, -20, -15, -10, -4, 0, 3, 200, 300}) {
    SCOPED_TRACE(shift);
    std::string source = Cobol({"PROCEDURE DIVISION.", "MAIN SECTION."});
    // The offset at which the COPY line is to start: with shift 0 it is the first byte after
    // kBlockBytes bytes, with -4 the line's first four bytes still belong to the block before.
    const std::size_t at = CopyExpander::kBlockBytes + shift;
    // A comment line up to where the COPY's line starts.
    std::string comment = "      *";
    // The header lines, this comment and its newline have to add up to exactly that offset, hence
    // the 1 taken off. It needs a block much larger than the header lines: otherwise the
    // subtraction would wrap, or the resize would cut off the asterisk.
    comment.resize(at - source.size() - 1, 'x');
    source += comment + "\n";
    source += Cobol({"    COPY A. PERFORM P2.", "    PERFORM P3."});
    MemoryFileSystem fs;
    fs.AddFile("PROG.CBL", source);
    fs.AddFile("A.cpy", Cobol({"    PERFORM P-A."}));
    MemoryCopybookFinder finder(&fs);
    const FileModel f = ScanWithCopybooks(&fs, "PROG.CBL", &finder);
    EXPECT_EQ(Describe(f),
              "program PROG\n  MAIN section -:2\n"
              "  MAIN perform P-A A.cpy:1 x1\n  MAIN perform P2 -:4 x1\n"
              "  MAIN perform P3 -:5 x1\ncopy A in -:4 -> A.cpy\n");
  }
}

// 10,000 copybooks, each copying the next, read on a thread whose stack
// holds no frame per level; at most 16 copybooks open at once.
struct DeepChain {
  MemoryFileSystem fs;
  // Set up with the address of fs, so it is declared after it and destroyed before it.
  MemoryCopybookFinder finder{&fs};
  FileModel model;
  double seconds = 0;
};

// The thread's entry point, with the signature pthread_create asks for. The chain stays owned by
// the test, which must not look at model or seconds before it has joined the thread. Only the scan
// is timed, not the building of the files.
void* ReadDeepChain(void* arg) {
  auto* chain = static_cast<DeepChain*>(arg);
  const auto start = std::chrono::steady_clock::now();
  chain->model = ScanWithCopybooks(&chain->fs, "PROG.CBL", &chain->finder);
  chain->seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  return nullptr;
}

TEST(CopyExpanderTest, TenThousandNestedCopybooksOnASmallStack) {
  constexpr int kDepth = 10000;
  DeepChain chain;
  chain.fs.AddFile("PROG.CBL", Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.",
                                      "    COPY C0.", "    PERFORM P-LAST."}));
  // Copybook i performs Ai, copies the next one and then performs Bi, so each level has text left
  // to read after its COPY. The last, C9999, performs DEEPEST where the others have their COPY.
  for (int i = 0; i < kDepth; ++i) {
    const std::string next = i + 1 < kDepth
                                 ? "    COPY C" + std::to_string(i + 1) + "."
                                 : "    PERFORM DEEPEST.";
    chain.fs.AddFile("C" + std::to_string(i) + ".cpy",
                     Cobol({"    PERFORM A" + std::to_string(i) + ".", next,
                            "    PERFORM B" + std::to_string(i) + "."}));
  }
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // 262,144 bytes for 10,000 levels come to about 26 bytes a level, too little for a function call
  // each, so a reading that recursed into every copybook would overflow this stack.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  // An ASSERT, since it leaves the test on failure, when there would be no thread to join.
  ASSERT_EQ(pthread_create(&thread, &attr, ReadDeepChain, &chain), 0);
  // The join has to come before the checks, as the thread writes into chain until it returns.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_LT(chain.seconds, 10.0);
  const FileModel& f = chain.model;
  ASSERT_EQ(f.programs.size(), 1u);
  const std::vector<Link>& links = f.programs[0].links;
  // 10,000 links to A names, 10,000 to B names, DEEPEST and P-LAST make 20,002. It is an ASSERT
  // because the checks below index up to 2 * kDepth + 1.
  ASSERT_EQ(links.size(), 2u * kDepth + 2);
  // In reading order: down the chain, the deepest, back up, after it.
  EXPECT_EQ(std::string(links[0].to), "A0");
  EXPECT_EQ(std::string(links[kDepth - 1].to), "A9999");
  EXPECT_EQ(std::string(links[kDepth].to), "DEEPEST");
  // On the way back up the order is reversed: Bi stands at index 2 * kDepth - i, so B9999 is at
  // 10,001 and B0 at 20,000.
  EXPECT_EQ(std::string(links[kDepth + 1].to), "B9999");
  EXPECT_EQ(std::string(links[2 * kDepth].to), "B0");
  EXPECT_EQ(f.copybook_files.at(links[2 * kDepth].file - 1), "C0.cpy");
  // PERFORM B0 is the third line of C0.cpy and is read only after the 9,999 copybooks below it, so
  // the file and line of a holder must come back unchanged when its reading goes on.
  EXPECT_EQ(links[2 * kDepth].line, 3u);
  EXPECT_EQ(std::string(links[2 * kDepth + 1].to), "P-LAST");
  EXPECT_EQ(links[2 * kDepth + 1].file, 0u);
  // One COPY in the source and one in each copybook but the last: 1 + 9,999.
  EXPECT_EQ(f.copybooks.size(), static_cast<std::size_t>(kDepth));
  // All names in the chain differ, so none may be taken for a copybook that copies itself, and the
  // depth alone is no reason for a note.
  EXPECT_TRUE(f.notes.empty());
  // The source and at most 16 copybooks open at each search.
  EXPECT_LE(chain.finder.most_open(), 1 + CopyExpander::kMostOpen);
  EXPECT_EQ(chain.fs.open_handles(), 0);
}

}  // namespace
}  // namespace trevica
