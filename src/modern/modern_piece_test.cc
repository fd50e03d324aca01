// The modern reader in pieces on worker threads against the reading in
// order, on generated sources full of what makes a piece's start state
// uncertain: literals and words continued on the next line, EXEC blocks,
// format switches, the first header before column 8, CR LF, tabs, UTF-8
// and Shift-JIS, comment lines and `*>`, lines past column 72, 0x1A, and
// files that come in short reads.
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "modern/modern_pass.h"
#include "modern/modern_piece.h"
#include "modern/modern_plain_line.h"
#include "modern/modern_rules.h"
#include "modern/modern_scan.h"
#include "test_support/memory_file_system.h"
#include "test_support/modern_scan_text.h"
#include "test_support/names_kept_once.h"

namespace trevica {
namespace {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t n) {
    return static_cast<std::size_t>(Next() % n);
  }
  bool Percent(unsigned p) { return Below(100) < p; }
  template <typename T>
  const T& Pick(const std::vector<T>& v) {
    return v[Below(v.size())];
  }

 private:
  std::uint64_t state_;
};

// What a source's flavour allows beyond plain fixed-format ASCII.
struct Flavour {
  bool high_bytes = false;  // UTF-8 or Shift-JIS names and literals
  bool shift_jis = false;
  bool switches = false;  // >>SOURCE, $SET and headers before column 8
  bool crlf = false;
  bool end_mark = false;  // a 0x1A somewhere
  unsigned plain = 0;     // percent of lines of plain words only
  // Continuation lines with a CR before column 8 (whose column 7 is then
  // a later byte).
  bool cr_continuation = false;
};

const std::vector<std::string> kPlainWords = {
    "MOVE",    "ADD",        "TO",       "GIVING",   "WS-A",     "WS-QTY-009",
    "COMPUTE", "=",          "*",        "+",        "10",       "OR",
    ">",       "<",          "AND",      "CONTINUE", "UNTIL",    "VARYING",
    "WITH",    "TEST",       "FOREVER",  "display",  "Ws-b",     "A*B",
    "INSPECT", "INITIALIZE", "FROM",     "READ",     "AT",       "BY",
    "INTO",    "EX",         "PERFORMS", "CALLS",    "SECTIONS", "I",
    "X-1",     "C",          "P",        "S",        "E"};

// A line of plain words only, from the sequence number to the
// identification area, now and then one that only just fits or does not.
std::string PlainLine(Rng& rng) {
  std::string line =
      rng.Percent(80)
          ? "0" + std::to_string(100000 + rng.Below(899999)).substr(1)
          : std::string(6, ' ');
  line += rng.Percent(10) ? "*" : " ";
  line += std::string(1 + rng.Below(8), ' ');
  const std::size_t width = 60 + rng.Below(16);
  while (line.size() < width) {
    line += rng.Pick(kPlainWords);
    line += rng.Percent(5) ? ", " : " ";
  }
  if (rng.Percent(50)) {
    line.resize(rng.Percent(80) ? 72 : 71 + rng.Below(3), ' ');
    line += "W1BIGPGM";
  }
  return line;
}

const std::vector<std::string> kWords = {
    "PERFORM", "PERFORM", "PERFORM", "CALL", "THRU", "THROUGH", "OF", "IN",
    "TIMES", "UNTIL", "VARYING", "WITH", "TEST", "FOREVER", "SECTION",
    "SECTION", "EXEC", "CICS", "LINK", "XCTL", "PROGRAM", "END-EXEC", "END",
    "INPUT", "OUTPUT", "PROCEDURE", "IS", "SORT", "EXIT", "DIVISION", "MOVE",
    "TO", "ADD", "IF", "ELSE", "END-IF", "DISPLAY", "END-PERFORM", "A-1",
    "PARA-1", "PARA-2", "SEC-A", "SEC-B", "WS-X", "WS-Y", "12", "3", "X", "S1",
    "DECLARATIVES", "perform", "para-1", "Sec-a", "FUNCTION", "PROGRAM-ID",
    "ID", "IDENTIFICATION",
    // Where control goes.
    "GO", "GO", "DEPENDING", "ALTER", "PROCEED", "STOP", "RUN", "GOBACK",
    "NEXT", "SENTENCE", "ENTRY", "EVALUATE", "WHEN", "END-EVALUATE", "NOT",
    "AT", "INVALID", "ERROR", "END-READ", "SQL", "WHENEVER", "SQLERROR", "GOTO",
    "FOUND", ":PARA-1", "HANDLE", "CONDITION", "ABEND", "LABEL", "RETURN",
    "RESP", "LINKAGE", "USING", "CONTINUE"};

// One piece of code text: words, literals, separators.
std::string CodeText(Rng& rng, const Flavour& fl, std::size_t words) {
  std::string out;
  for (std::size_t i = 0; i < words; ++i) {
    if (!out.empty())
      out += rng.Percent(10) ? "\t" : rng.Percent(10) ? "  " : " ";
    switch (rng.Below(24)) {
      case 0:
        out += "'LIT " + rng.Pick(kWords) + "'";
        break;
      case 1:
        out += "\"Q\"\"X\"";
        break;
      case 2:
        out += ".";
        break;
      case 3:
        out += "(";
        break;
      case 4:
        out += ")";
        break;
      case 5:
        out += ",";
        break;
      case 6:
        if (fl.high_bytes)
          out += fl.shift_jis ? "\x93\xFA\x96\x7B-P"
                              : "\xE6\x97\xA5\xE6\x9C\xAC-P";
        else
          out += "P-" + std::to_string(rng.Below(5));
        break;
      case 7:
        out += "*> PERFORM C";
        return out;
      case 9:
        out += "SECTION " + std::to_string(rng.Below(20));
        break;
      case 8:
        out += "'OPEN LITERAL " + rng.Pick(kWords);
        return out;
      case 10:
        // The same statement again and again, in one sentence or across
        // its end, alike and in another case.
        out +=
            rng.Percent(50)
                ? "PERFORM PARA-1 PERFORM PARA-1 perform para-1"
                : "CALL 'SUB' CALL 'SUB'. CALL 'SUB' PERFORM PARA-1 THRU PARA-2";
        break;
      case 11: {
        // Literals moved to data names that calls go through, the
        // receivers subscripted, qualified, and at times on the next
        // line or past the next period.
        static const std::vector<std::string> kMoves = {
            "MOVE 'PGM-A' TO WS-X",
            "MOVE 'PGM-B' TO WS-Y(1) OF Z WS-X",
            "MOVE \"PGM-C\" TO WS-Y (I J) WS-X DISPLAY WS-Z",
            "MOVE WS-Z TO WS-X",
            "CALL WS-X",
            "CALL WS-Y CALL WS-Z",
            "EXEC CICS LINK PROGRAM(WS-Y) END-EXEC",
            "MOVE 'PGM-D' TO",
            "MOVE",
            "'PGM-E' TO WS-Z"};
        out += rng.Pick(kMoves);
        break;
      }
      default:
        out += rng.Pick(kWords);
        break;
    }
  }
  return out;
}

std::string FixedLine(Rng& rng, const Flavour& fl) {
  std::string seq = rng.Percent(20) ? "" : "000100";
  if (rng.Percent(10)) {
    // A tab from the sequence area.
    return seq.substr(0, rng.Below(4)) + "\t" +
           CodeText(rng, fl, 1 + rng.Below(6));
  }
  seq.resize(6, ' ');
  static const char kIndicators[] = {' ', ' ', ' ', ' ', ' ',
                                     ' ', '*', '/', '-', 'D'};
  char ind = kIndicators[rng.Below(sizeof kIndicators)];
  std::string area = rng.Percent(30) ? " " : "    ";
  if (rng.Percent(15)) {
    // A header, or what may look like one, in area A.
    std::string line = seq + " " + rng.Pick(kWords);
    if (rng.Percent(50)) line += " SECTION";
    if (rng.Percent(30)) {
      line += ' ';
      line += std::to_string(rng.Below(20));
    }
    if (rng.Percent(60)) line += ".";
    return line;
  }
  std::string line = seq + ind + area + CodeText(rng, fl, 1 + rng.Below(9));
  if (rng.Percent(10))
    line += std::string(rng.Below(40), ' ') + "IDAREA01 PERFORM Z";
  if (rng.Percent(3)) line += std::string(300, 'W');  // over-long
  return line;
}

std::string FreeLine(Rng& rng, const Flavour& fl) {
  return std::string(rng.Below(4), ' ') + CodeText(rng, fl, 1 + rng.Below(9));
}

std::string Directive(Rng& rng, bool* free) {
  switch (rng.Below(6)) {
    case 0:
      *free = true;
      return "       >>SOURCE FORMAT IS FREE";
    case 1:
      *free = false;
      return "      >>SOURCE FIXED";
    case 2:
      *free = true;
      return "      $SET SOURCEFORMAT\"FREE\"";
    case 3:
      *free = false;
      return "$SET SOURCEFORMAT(FIXED)";
    case 4:
      return ">>D PERFORM DEBUG-PARA";
    default:
      return " PROGRAM-ID. EARLY.";  // before column 8
  }
}

std::string Source(Rng& rng, const Flavour& fl, std::size_t lines) {
  std::vector<std::string> out = {"       IDENTIFICATION DIVISION.",
                                  "       PROGRAM-ID. GEN."};
  if (rng.Percent(50)) {
    // Data description entries whose VALUE gives the names a literal, at
    // times split over lines.
    static const std::vector<std::string> kEntries = {
        "       01  WS-X PIC X(8) VALUE 'PGM-V'.",
        "       01  WS-Y PIC X(8)\n               VALUE IS 'PGM-W'.",
        "       05  WS-Z\n           VALUE\n           'PGM-Z'.",
        "           88  WS-88 VALUE 'PGM-88'.",
        "       01  WS-Q PIC X(8) VALUE SPACES.",
        "       01  FILLER PIC X VALUE 'F'."};
    out.push_back("       DATA DIVISION.");
    out.push_back("       WORKING-STORAGE SECTION.");
    for (std::size_t i = rng.Below(8); i > 0; --i) {
      if (fl.plain > 0 && rng.Percent(30)) out.push_back(PlainLine(rng));
      out.push_back(rng.Pick(kEntries));
    }
  }
  out.push_back("       PROCEDURE DIVISION USING A.");
  bool free = false;
  for (std::size_t i = 0; i < lines; ++i) {
    if (fl.switches && rng.Percent(1)) {
      out.push_back(Directive(rng, &free));
      continue;
    }
    if (rng.Percent(3)) {
      out.push_back("");
      continue;
    }
    if (!free && rng.Percent(2)) {
      // A section number, then a name in area A that only the token after
      // it shows to be no paragraph header.
      out.push_back("       SEC-" + std::to_string(rng.Below(3)) + " SECTION " +
                    std::to_string(rng.Below(20)));
      out.push_back("       PARA-" + std::to_string(rng.Below(3)) + " WS-X.");
      continue;
    }
    if (!free && rng.Percent(2)) {
      // A word split over a continuation line: a keyword, a target, or
      // a PROCEDURE DIVISION that is none.
      static const std::vector<std::pair<std::string, std::string>> kSplit = {
          {"           PERFORM  PA", "      -      RA-1."},
          {"           PERFOR", "      -      M PARA-2 CALL 'SUB'"},
          {"       77 PROCEDURE", "      - DIVISION PIC X."},
          {"           CALL 'SUB' PERFORM PARA-", "      -    1 THRU PARA-2"},
          {"           PERFORM PARA", "\r      -    -1."}};
      const auto& split =
          kSplit[rng.Below(kSplit.size() - (fl.cr_continuation ? 0 : 1))];
      out.push_back(split.first);
      if (rng.Percent(30)) out.push_back("      *    A COMMENT LINE");
      out.push_back(split.second);
      continue;
    }
    if (!free && rng.Percent(6)) {
      // The end of a range: EXIT alone, or EXIT and more, its period on
      // the next line now and then.
      static const char* const kBodies[] = {"           EXIT.",
                                            "           EXIT",
                                            "           EXIT PROGRAM.",
                                            "           MOVE A TO B EXIT."};
      out.push_back("       PARA-" + std::to_string(rng.Below(3)) + "-EXIT.");
      const char* body = kBodies[rng.Below(std::size(kBodies))];
      out.push_back(body);
      if (rng.Percent(30)) out.push_back("      *    A COMMENT LINE");
      if (std::string_view(body).back() != '.') out.push_back("           .");
      // Mostly a header next, which ends the body.
      if (rng.Percent(70))
        out.push_back("       PARA-" + std::to_string(rng.Below(3)) + ".");
      continue;
    }
    if (rng.Percent(2)) {
      out.push_back(free ? "END PROGRAM GEN." : "       END PROGRAM GEN.");
      out.push_back(free ? "PROGRAM-ID. NEXT." : "       PROGRAM-ID. NEXT.");
      out.push_back(free ? "PROCEDURE DIVISION."
                         : "       PROCEDURE DIVISION.");
      continue;
    }
    if (!free && rng.Percent(fl.plain)) {
      out.push_back(PlainLine(rng));
      continue;
    }
    out.push_back(free ? FreeLine(rng, fl) : FixedLine(rng, fl));
  }
  std::string text;
  for (const std::string& line : out) text += line + (fl.crlf ? "\r\n" : "\n");
  if (fl.end_mark) text.insert(rng.Below(text.size()), "\x1A");
  if (rng.Percent(20)) text.pop_back();  // no line end at the end
  return text;
}

FileModel ScanWith(ModernScanner* scanner, const std::string& source,
                   std::size_t read_chunk, const ModernOptions& options,
                   bool pipe = false, std::size_t fail_at = std::string::npos) {
  MemoryFileSystem fs;
  fs.AddFile("GEN.CBL", source);
  fs.set_read_chunk(read_chunk);
  fs.set_pipes(pipe);
  if (fail_at != std::string::npos) fs.FailRead("GEN.CBL", fail_at, EIO);
  int err = 0;
  int h = fs.OpenRead("GEN.CBL", &err);
  FileModel file;
  scanner->Scan(&fs, h, "GEN.CBL", options, &file);
  fs.Close(h, &err);
  return file;
}

// |source| read in small pieces, on two workers and alone, gives the
// model |want| that the reading in order gave.
void ExpectPiecesReadAs(const std::string& source, const std::string& want) {
  for (std::size_t piece : {128u, 192u, 320u, 1024u}) {
    SCOPED_TRACE(piece);
    ModernScanner pieces;
    pieces.SetThreads(2, piece);
    EXPECT_EQ(DescribeWithFlow(ScanWith(&pieces, source, std::size_t(-1), {})),
              want);
    ModernScanner alone;
    alone.ReadAlone(piece);
    EXPECT_EQ(DescribeWithFlow(ScanWith(&alone, source, 100, {})), want);
  }
}

TEST(ModernPieceTest, WordsContinuedAcrossLinesAndPiecesReadAsInOrder) {
  // Words split over continuation lines, one of them with a CR before
  // column 8, at every offset from a piece's start (the blocks do not
  // divide the pieces' size).
  std::string source = "       PROCEDURE DIVISION.\n       MAIN.\n";
  for (int i = 0; i < 60; ++i) {
    source +=
        "           MOVE A TO B\n           PERFORM  PA\n"
        "      -      RA-1.\n           PERFOR\n      -     M PARA-2\n"
        "           PERFORM PARA\n\r      -    -1.\n";
    if (i % 7 == 0) source += "       PARA-" + std::to_string(i % 3) + ".\n";
  }
  ModernScanner in_order;
  in_order.SetThreads(0);
  const std::string want =
      DescribeWithFlow(ScanWith(&in_order, source, std::size_t(-1), {}));
  EXPECT_NE(want.find("perform PARA-1 -> PARA-1@"), std::string::npos) << want;
  EXPECT_NE(want.find("perform PARA-2 -> PARA-2@"), std::string::npos) << want;
  EXPECT_EQ(want.find("perform PARA "), std::string::npos) << want;
  ExpectPiecesReadAs(source, want);
}

TEST(ModernPieceTest, StatementsOfTheFlowReadInPiecesAsInOrder) {
  // The statements whose words a step reads furthest after a keyword, at
  // every offset from a piece's start.
  std::string source = "       PROCEDURE DIVISION.\n       MAIN.\n";
  const char* const kStatements[] = {
      "           GO TO PARA-1 PARA-2 PARA-1 PARA-2 PARA-1 PARA-2\n"
      "                 PARA-2 PARA-1 DEPENDING ON WS-X.\n",
      "           ALTER PARA-1 TO PROCEED TO PARA-2 PARA-2 TO PARA-1.\n",
      // A keyword amid the names: the plain tokens kept are counted anew.
      "           GO TO PARA-1 CICS PARA-2 PARA-1 PARA-2 PARA-1 PARA-2\n"
      "                 DEPENDING ON WS-X.\n",
      "           EXEC SQL WHENEVER NOT FOUND GOTO :PARA-2 END-EXEC.\n",
      "           EXEC SQL WHENEVER SQLWARNING GO TO PARA-1 END-EXEC.\n",
      "           EXEC SQL SELECT A INTO :B FROM T END-EXEC.\n",
      "           EXEC CICS HANDLE ABEND LABEL(PARA-2) END-EXEC.\n",
      "           EXEC CICS HANDLE CONDITION ERROR(PARA-1) NOTFND\n"
      "                (PARA-2) END-EXEC.\n",
      "           EXEC CICS RETURN TRANSID('T') RESP(WS-R) END-EXEC.\n",
      "           READ F NOT AT END GO TO PARA-2 END-READ GO TO PARA-1.\n",
      "           IF WS-X = 1 NEXT SENTENCE END-IF STOP RUN.\n",
      "           ENTRY 'ALT' USING WS-X.\n",
      "           EXIT PROGRAM.\n",
  };
  for (int i = 0; i < 120; ++i) {
    source += kStatements[i % std::size(kStatements)];
    if (i % 5 == 0) source += "       PARA-" + std::to_string(i % 3) + ".\n";
  }
  ModernScanner in_order;
  in_order.SetThreads(0);
  const std::string want =
      DescribeWithFlow(ScanWith(&in_order, source, std::size_t(-1), {}));
  EXPECT_NE(want.find("goto PARA-2 -> PARA-2@"), std::string::npos) << want;
  EXPECT_NE(want.find("alter PARA-1 -> PARA-1@"), std::string::npos) << want;
  EXPECT_NE(want.find("cics-handle PARA-2 -> PARA-2@"), std::string::npos)
      << want;
  ExpectPiecesReadAs(source, want);
}

TEST(ModernPieceTest, PiecesOnWorkersReadAsTheFileInOrder) {
  ModernScanner in_order;
  in_order.SetThreads(0);
  struct Setup {
    int workers;
    std::size_t piece_bytes;
  };
  // (No workers: the calling thread reads the pieces alone.)
  const Setup setups[] = {{1, 128}, {2, 192}, {3, 1024}, {4, 4096}, {0, 320}};
  std::vector<std::unique_ptr<ModernScanner>> pieces;
  for (const Setup& s : setups) {
    pieces.push_back(std::make_unique<ModernScanner>());
    if (s.workers == 0)
      pieces.back()->ReadAlone(s.piece_bytes);
    else
      pieces.back()->SetThreads(s.workers, s.piece_bytes);
  }
  Rng rng(20261223);
  std::uint64_t replayed = 0, reread = 0, recognised = 0, read_on = 0,
                whole = 0, exit_only = 0;
  // Sources whose calls through data names reach literals given by VALUE
  // and by MOVE.
  int by_value = 0, by_move = 0;
  for (int round = 0; round < 160; ++round) {
    Flavour fl;
    fl.high_bytes = rng.Percent(25);
    fl.shift_jis = rng.Percent(50);
    fl.switches = rng.Percent(40);
    fl.crlf = rng.Percent(30);
    fl.end_mark = rng.Percent(10);
    fl.plain = rng.Percent(50) ? 80 : 0;
    fl.cr_continuation = rng.Percent(20);
    ModernOptions options;
    options.free_format = rng.Percent(15);
    if (rng.Percent(20)) options.hidden = {"PARA-1"};
    const std::string source = Source(rng, fl, 50 + rng.Below(400));
    const std::size_t chunks[] = {static_cast<std::size_t>(-1),
                                  1 + rng.Below(300)};
    // Now and then the file cannot be read past some byte.
    const std::size_t fail_at =
        rng.Percent(8) ? rng.Below(source.size() + 1) : std::string::npos;
    const std::string want = DescribeWithFlow(
        ScanWith(&in_order, source, chunks[0], options, false, fail_at));
    for (std::size_t at = want.find(" exit-only\n"); at != std::string::npos;
         at = want.find(" exit-only\n", at + 1))
      ++exit_only;
    by_value += want.find("' value") != std::string::npos;
    by_move += want.find("' move") != std::string::npos;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      for (std::size_t chunk : chunks) {
        // Now and then the file comes from a pipe, which cannot be read at
        // offsets.
        const bool pipe = rng.Percent(10);
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ", workers " << setups[i].workers
                     << ", pieces of " << setups[i].piece_bytes << ", reads of "
                     << chunk << (pipe ? ", a pipe" : ""));
        const FileModel read =
            ScanWith(pieces[i].get(), source, chunk, options, pipe, fail_at);
        ASSERT_EQ(DescribeWithFlow(read), want) << source;
        for (const Program& p : read.programs) {
          ASSERT_TRUE(p.names_kept_once);
          ASSERT_TRUE(NamesKeptOnce(p));
          // A site for each statement of every call.
          for (const ProgramCall& c : p.calls)
            ASSERT_EQ(c.site_count,
                      p.links[static_cast<std::size_t>(c.link)].count);
        }
        replayed += pieces[i]->pieces_replayed();
        reread += pieces[i]->pieces_reread();
        recognised += pieces[i]->pieces_recognised();
        (pieces[i]->read_on_in_order() ? read_on : whole) += 1;
      }
    }
  }
  // Both ways of taking a worker's piece were gone through, many times
  // each (the first piece of a file is the calling thread's own), and of
  // the workers' tokens both with and without the workers' reading of the
  // piece's middle.
  EXPECT_GT(replayed, 1000u);
  EXPECT_GT(reread, 100u);
  EXPECT_GT(recognised, 100u);
  EXPECT_GT(replayed - recognised, 100u);
  // Files read in pieces to their end, and files whose rest was read in
  // order (a long line, a pipe).
  EXPECT_GT(whole, 100u);
  EXPECT_GT(read_on, 100u);
  // Paragraphs whose body is EXIT alone, which the pieces tell as the
  // reading in order does.
  EXPECT_GT(exit_only, 30u);
  EXPECT_GT(by_value, 10);
  EXPECT_GT(by_move, 30);
}

TEST(ModernPieceTest, WorkersKeepEveryTokenThatMatters) {
  // A piece tokenised on its own keeps keywords the recognition looks at,
  // periods and parentheses, and the first two plain tokens after them
  // (three after SECTION; at the piece's start, where the names of a GO
  // TO may be going on, all up to the first token that is not plain), and
  // no more.
  const std::string piece =
      "           MOVE A B C D E F PERFORM X Y Z W V. Q R S T U\n"
      "       SEC-X SECTION 12 P-1 W-1 W-2 PERFORM X UNTIL Y VARYING Z\n"
      "           EXEC CICS LINK PROGRAM ( 'P' W ) END-EXEC\n"
      "           CONTINUE CONTINUE CONTINUE MOVE X TO Y MOVE 'A' TO R(I J)\n"
      "             S OF T U DISPLAY V W\n";
  ModernTokenizer tokenizer;
  PieceTokens out;
  TokenizePiece(piece.data(), piece.size(), false, &tokenizer, &out);
  ASSERT_FALSE(out.in_order);
  std::string kept;
  for (const PieceToken& t : out.tokens) {
    switch (t.kind) {
      case TokenKind::kPeriod:
        kept += ". ";
        break;
      case TokenKind::kOpenParen:
        kept += "( ";
        break;
      case TokenKind::kCloseParen:
        kept += ") ";
        break;
      default:
        kept += out.text.substr(t.text, t.size) + "@" + std::to_string(t.line) +
                " ";
    }
  }
  EXPECT_EQ(kept,
            "MOVE@1 A@1 B@1 C@1 D@1 E@1 F@1 PERFORM@1 X@1 Y@1 . Q@1 R@1 "
            "SECTION@2 12@2 P-1@2 W-1@2 PERFORM@2 X@2 UNTIL@2 "
            "EXEC@3 CICS@3 LINK@3 PROGRAM@3 ( 'P'@3 W@3 ) END-EXEC@3 "
            "CONTINUE@4 CONTINUE@4 MOVE@4 'A'@4 TO@4 R@4 ( I@4 J@4 ) "
            "S@5 OF@5 T@5 U@5 DISPLAY@5 ");
  // The last word waits for the next piece, which may continue it.
  EXPECT_TRUE(out.end.HoldsWord());
  // A MOVE the piece ends with is kept: the next piece may start with its
  // literal.
  const std::string move_last =
      "           DISPLAY V. W X Y Z MOVE *> ITS LITERAL FOLLOWS\n";
  TokenizePiece(move_last.data(), move_last.size(), false, &tokenizer, &out);
  ASSERT_FALSE(out.in_order);
  kept.clear();
  for (const PieceToken& t : out.tokens)
    kept += t.kind == TokenKind::kPeriod
                ? std::string(". ")
                : out.text.substr(t.text, t.size) + " ";
  EXPECT_EQ(kept, "DISPLAY V . W X MOVE ");
  const std::string amid_run =
      "           WS-B WS-C (I J) WS-D OF E DISPLAY X Y Z. CONTINUE\n";
  TokenizePiece(amid_run.data(), amid_run.size(), false, &tokenizer, &out);
  ASSERT_FALSE(out.in_order);
  kept.clear();
  for (const PieceToken& t : out.tokens)
    kept += t.kind == TokenKind::kPeriod      ? std::string(". ")
            : t.kind == TokenKind::kOpenParen ? std::string("( ")
            : t.kind == TokenKind::kCloseParen
                ? std::string(") ")
                : out.text.substr(t.text, t.size) + " ";
  EXPECT_EQ(kept, "WS-B WS-C ( I J ) WS-D OF E DISPLAY . ");
  // Pieces the workers cannot read alone are left to the reading in order.
  for (const std::string& other :
       {std::string(
            "       PERFORM A\n       PERFORM B"),  // no line end at the end
        std::string("       PERFORM \x93\xFA\n"),   // a byte of 0x80 or above
        std::string("       PERFORM A\x1A\n"),      // the end of the data
        std::string("       DISPLAY 'OPEN\n"),      // a literal that may go on
        std::string(" PROGRAM-ID. X.\n")}) {  // a first header before column 8
    SCOPED_TRACE(other);
    TokenizePiece(other.data(), other.size(), false, &tokenizer, &out);
    EXPECT_TRUE(out.in_order);
  }
}

// The tokens of a piece as one line of text each, with the tokenizer's
// state after it.
std::string DescribePiece(const PieceTokens& out) {
  std::string text = out.in_order ? "in order\n" : "";
  for (const PieceToken& t : out.tokens) {
    text += std::to_string(static_cast<int>(t.kind)) + " " +
            out.text.substr(t.text, t.size) + " @" + std::to_string(t.line) +
            (t.area_a ? " A" : "") + " kw" + std::to_string(t.keyword) + "\n";
  }
  if (!out.in_order) {
    text += "end at line " + std::to_string(out.end.line()) +
            (out.end.free_format_next() ? " free" : " fixed") + "\n";
  }
  return text;
}

// A line that is now and then almost one a worker may leave out: a byte
// that takes other columns, a directive or a header in the sequence area,
// a keyword, a period, a literal, `*>`, a word on column 72, a CR.
std::string RiskyLine(Rng& rng) {
  static const std::vector<std::string> kSequence = {
      "000100",  "      ", "  >>  ", " $SET ", "PROG  ", "f     ", "I     ",
      "00\t010", "      ", "0001  ", ">>D   ", "000200", "      "};
  static const std::vector<std::string> kIndicators = {" ", " ", " ", "*", "/",
                                                       "-", "D", ">", "\t"};
  static const std::vector<std::string> kOdd = {
      "(",     ")",        "'",         "\"",
      ".",     "X.",       "*>",        ">>SOURCE FREE",
      "\t",    "\x93\xFA", "\r",        "$SET",
      "*",     ">",        "A.B",       "\x1A",
      ",",     ";",        ":",         "'Y'",
      "X'4F'", "'A''B'",   "\"Q\"\"\"", ".'A'",
      "*'B'",  "..",       ".:",        "**",
      "*.",    "A*",       "(1:2)",     "'*>'",
      "'.'",   "''",       "'A'B",      "PERFORM.",
      ".("};
  std::string line =
      rng.Pick(kSequence).substr(0, rng.Percent(5) ? rng.Below(7) : 6);
  if (line.size() == 6) line += rng.Pick(kIndicators);
  line += std::string(rng.Below(6), ' ');
  const std::size_t width =
      rng.Percent(10) ? rng.Below(20) : 50 + rng.Below(40);
  while (line.size() < width) {
    unsigned pick = static_cast<unsigned>(rng.Below(100));
    if (pick < 4)
      line += rng.Pick(kOdd);
    else if (pick < 12)
      line += rng.Pick(kWords);
    else
      line += rng.Pick(kPlainWords);
    line += rng.Percent(10) ? "," : " ";
  }
  if (rng.Percent(30))
    line.resize(71 + rng.Below(3), rng.Percent(50) ? ' ' : 'Z');
  if (rng.Percent(30)) line += "IDAREA" + rng.Pick(kOdd);
  if (rng.Percent(3)) {
    // Blank to column 72, then what the tokenizer still reads as blanks
    // before a directive.
    static const std::vector<std::string> kLate = {
        "\t>>SOURCE FREE", "\r>>SOURCE FREE", " \t$SET SOURCEFORMAT\"FREE\"",
        "   >>SOURCE FREE"};
    line = line.substr(0, rng.Percent(50) ? 0 : 2);
    line.resize(72, ' ');
    line += rng.Pick(kLate);
  }
  if (rng.Percent(30)) line += "\r";
  return line;
}

// The tokens a sink is handed, one line of text each.
struct TokenLog : TokenSink {
  std::string seen;
  // Words and literals the recognition passes over where a worker has
  // settled; a keyword looked at only before a literal is one of them but
  // as the last token, when the literal may follow on the next line.
  bool OnlyPlain() const { return only_plain && !last_before_literal; }
  bool only_plain = true;
  bool last_before_literal = false;
  void OnToken(const Token& t) override {
    seen += std::to_string(static_cast<int>(t.kind)) + " " +
            std::string(t.text) + " @" + std::to_string(t.line) +
            (t.area_a ? " A" : "") + "\n";
    if (t.kind != TokenKind::kWord && t.kind != TokenKind::kLiteral)
      only_plain = false;
    const ModernRules::Kw kw = t.kind == TokenKind::kWord
                                   ? ModernRules::Classify(t.text)
                                   : ModernRules::kNoKeyword;
    last_before_literal = ModernRules::BeforeLiteral(kw);
    if (ModernRules::MattersWhenSettled(kw) && !last_before_literal)
      only_plain = false;
  }
};

// |line| read by the tokenizer from the start of a file in fixed format,
// or gone past with SkipLine: the tokens of a first header and a
// statement after it, and the state the tokenizer is left in.
std::string AfterLine(const std::string& line, bool skip) {
  ModernTokenizer tokenizer;
  tokenizer.Reset(false, ColumnRule::kCp932);
  TokenLog log;
  if (skip) {
    tokenizer.SkipLine();
  } else {
    const std::string fed = line + "\n";
    tokenizer.Feed(fed.data(), fed.size(), &log);
    // The next line is no continuation line.
    if (tokenizer.HoldsWord()) tokenizer.EmitHeldWord(&log);
    if (!tokenizer.AtPlainLineStart(false)) return "not at a plain line start";
    if (!tokenizer.EndsPlainPiece()) return "not at a plain piece end";
  }
  log.seen.clear();
  const std::string probe = " PROGRAM-ID. NEXT.\n       PERFORM X.\n";
  tokenizer.Feed(probe.data(), probe.size(), &log);
  tokenizer.Finish(&log);
  return log.seen + "at line " + std::to_string(tokenizer.line()) +
         (tokenizer.free_format_next() ? " free" : " fixed");
}

// The line with the bytes after it, that the vector loads may read, and
// how far the piece reaches: past those bytes, or to the line's end.
struct Padded {
  std::string text;
  std::size_t avail[2];
};
Padded Pad(Rng& rng, const std::string& line) {
  Padded padded;
  padded.text = line + "\n" + std::string(80, rng.Percent(50) ? ' ' : '.');
  padded.avail[0] = padded.text.size();
  padded.avail[1] = line.size() + 1;
  return padded;
}

TEST(ModernPieceTest, ContinuationLinesAsTheTokenizerSeesThem) {
  // A `-` in column 7, where a tab runs to the next stop and a CR takes
  // no column: the worker asks before it reads the line before.
  const struct {
    const char* line;
    bool continues;
  } cases[] = {
      {"000100-    SS-PARA.", true},
      {"      -X", true},
      {"      -X\r", true},
      {"\r      -  X", true},
      {"      \r-  X", true},
      {"\r\r\r\r\r\r\r\r      -X", true},
      {"     \t-  X", false},
      {"\t-  X", false},
      {"00010-  X", false},
      {"      * -", false},
      {"", false},
      {"   \n   -", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string line = std::string(c.line) + "\n";
    EXPECT_EQ(ModernTokenizer::IsContinuationLine(line.data(), line.size()),
              c.continues);
    // The tokenizer agrees: the word the line before ends with goes on.
    const std::string text = "       PERFORM PA\n" + line;
    TokenLog log;
    ModernTokenizer tokenizer;
    tokenizer.Reset(false, ColumnRule::kCp932);
    tokenizer.Feed(text.data(), text.size(), &log);
    tokenizer.Finish(&log);
    EXPECT_EQ(log.seen.find("0 PA @1\n") == std::string::npos, c.continues)
        << log.seen;
  }
}

TEST(ModernPieceTest, DroppedLinesAreThoseTheTokenizerReadsAsNothing) {
  // The vector reading of a line agrees with the reading a byte at a
  // time, and a line either leaves out is one the tokenizer reads as
  // plain words only, leaving the same state as skipping it.
  Rng rng(7210);
  int dropped = 0, kept = 0;
  for (int round = 0; round < 40000; ++round) {
    const std::string line = RiskyLine(rng);
    if (line.find('\n') != std::string::npos) continue;
    const bool bytewise = DropsWholeLineBytewise(line.data(), line.size());
    const Padded padded = Pad(rng, line);
    SCOPED_TRACE(line);
    for (std::size_t avail : padded.avail) {
      ASSERT_EQ(DropsWholeLine(padded.text.data(), line.size(), avail),
                bytewise);
    }
    if (!bytewise) {
      ++kept;
      continue;
    }
    ++dropped;
    TokenLog on_line;
    const std::string fed = line + "\n";
    ModernTokenizer read;
    read.Reset(false, ColumnRule::kCp932);
    read.Feed(fed.data(), fed.size(), &on_line);
    if (read.HoldsWord()) read.EmitHeldWord(&on_line);
    EXPECT_TRUE(on_line.OnlyPlain()) << on_line.seen;
    EXPECT_EQ(AfterLine(line, false), AfterLine(line, true));
  }
  EXPECT_GT(dropped, 2000);
  EXPECT_GT(kept, 2000);
}

// A line of words, literals, periods, parentheses and asterisks, at
// times with nothing between them.
std::string TokenLine(Rng& rng) {
  static const std::vector<std::string> kSequence = {"000100", "      ",
                                                     "ABCDEF"};
  static const std::vector<std::string> kIndicators = {" ", " ", " ",
                                                       "D", "-", "*"};
  static const std::vector<std::string> kTokens = {
      "'Y'", "\"Q\"\"\"", "'A''B'",  "X'4F'", "''",   "'*>'",    "'.'", "'",
      ".",   ".",         "(",       ")",     "*",    "*>",      "..",  ":",
      ";",   ",",         "PERFORM", "A-1",   "WS-X", "SECTION", "TO"};
  static const std::vector<std::string> kBetween = {" ", " ",  " ", "",
                                                    "",  ", ", "  "};
  std::string line = rng.Pick(kSequence) + rng.Pick(kIndicators) +
                     std::string(rng.Below(8), ' ');
  const std::size_t width = 8 + rng.Below(70);
  while (line.size() < width) line += rng.Pick(kTokens) + rng.Pick(kBetween);
  if (rng.Percent(30)) line.resize(71 + rng.Below(3), ' ');
  if (rng.Percent(20)) line += "IDAREA01";
  return line;
}

TEST(ModernPieceTest, PlainLinesReadAsTheTokenizerReadsThem) {
  // A line ReadPlainLine reads gives the tokens the tokenizer hands over
  // for it and leaves the same state as skipping it; and the two ways a
  // worker takes a line at once agree with each taken alone.
  Rng rng(4711);
  int read = 0, literals = 0, periods = 0, not_plain = 0;
  for (int round = 0; round < 40000; ++round) {
    const unsigned pick = static_cast<unsigned>(rng.Below(100));
    const std::string line = pick < 40   ? RiskyLine(rng)
                             : pick < 80 ? TokenLine(rng)
                                         : PlainLine(rng);
    if (line.find('\n') != std::string::npos) continue;
    const Padded padded = Pad(rng, line);
    SCOPED_TRACE(line);
    PlainLineTokens tokens;
    const bool whole = ReadPlainLine(padded.text.data(), line.size(),
                                     padded.avail[0], &tokens);
    for (std::size_t avail : padded.avail) {
      PlainLineTokens other;
      const bool alone =
          ReadPlainLine(padded.text.data(), line.size(), avail, &other);
      if (avail < 71) {
        EXPECT_FALSE(alone);
      }
      const bool drops = DropsWholeLine(padded.text.data(), line.size(), avail);
      const LineTaken taken =
          ReadOrDropPlainLine(padded.text.data(), line.size(), avail, true,
                              &other);
      EXPECT_EQ(taken, drops   ? LineTaken::kDropped
                       : alone ? LineTaken::kRead
                               : LineTaken::kNotPlain);
    }
    if (!whole) {
      ++not_plain;
      continue;
    }
    ++read;
    TokenLog fed, fast;
    ModernTokenizer tokenizer;
    tokenizer.Reset(false, ColumnRule::kCp932);
    const std::string text = line + "\n";
    tokenizer.Feed(text.data(), text.size(), &fed);
    if (tokenizer.HoldsWord()) tokenizer.EmitHeldWord(&fed);
    Token token;
    token.line = 1;
    for (int i = 0; i < tokens.count; ++i) {
      const PlainLineTokens::Item& t = tokens.items[i];
      token.kind = t.kind;
      token.text = std::string_view(line.data() + t.at, t.size);
      if (t.kind == TokenKind::kPeriod) token.text = ".";
      if (t.kind == TokenKind::kOpenParen) token.text = "(";
      if (t.kind == TokenKind::kCloseParen) token.text = ")";
      token.area_a = t.area_a;
      fast.OnToken(token);
      literals += t.kind == TokenKind::kLiteral;
      periods += t.kind == TokenKind::kPeriod;
    }
    ASSERT_EQ(fast.seen, fed.seen);
    EXPECT_EQ(AfterLine(line, false), AfterLine(line, true));
  }
  EXPECT_GT(read, 10000);
  EXPECT_GT(not_plain, 5000);
  EXPECT_GT(literals, 2000);
  EXPECT_GT(periods, 2000);
}

// A fixed-format line with tabs: in the sequence area, on column 7,
// between words, after a period or an asterisk, and near column 72; at
// times with a literal, a CR or a byte of 0x80 or above.
std::string TabbedLine(Rng& rng) {
  static const std::vector<std::string> kStarts = {
      "\t",   "000100\t",  "00\t",      "0001\t ",   "      \t", "000100 \t",
      "\t\t", "000100*\t", "000100-\t", "      /\t", " \t",      "ABC\t"};
  static const std::vector<std::string> kTokens = {
      "PERFORM",    "A-1",        "WS-X",
      "SECTION",    "TO",         "perform",
      "CALL",       "THRU",       "OF",
      "MOVE",       "Ws-b",       "*",
      "A*B",        ".",          "X.",
      "(",          ")",          ",",
      "*>",         ">>SOURCE",   "$SET",
      "PROGRAM-ID", "'Y'",        "\"Q\"",
      "'A\tB'",     "\"\tQ\"",    "'OPEN\t",
      "EXIT",       "12",         "PER\rFORM",
      "A\r",        "\x93\xFA-P", "\xE6\x97\xA5-P"};
  static const std::vector<std::string> kBetween = {" ",   "\t",  "\t", "  ",
                                                    "\t ", " \t", ""};
  std::string line = rng.Pick(kStarts);
  const std::size_t width = rng.Below(90);
  while (line.size() < width) line += rng.Pick(kTokens) + rng.Pick(kBetween);
  if (rng.Percent(20)) line += std::string(rng.Below(8), '\t') + "IDAREA01";
  if (rng.Percent(20)) line += "\r";
  return line;
}

TEST(ModernPieceTest, TabbedLinesReadAsTheTokenizerReadsThem) {
  // A line with tabs read with them spread out gives the tokens the
  // tokenizer hands over for the line as it is, or is left out only when
  // the tokenizer finds nothing in it but plain words; either way the
  // tokenizer is left as skipping the line leaves it.
  Rng rng(1966);
  int read = 0, dropped = 0, not_plain = 0, tokens_seen = 0;
  for (int round = 0; round < 40000; ++round) {
    const std::string line = TabbedLine(rng);
    SCOPED_TRACE(line);
    const std::string fed = line + "\n";
    TokenLog tokenizer_log;
    ModernTokenizer tokenizer;
    tokenizer.Reset(false, ColumnRule::kCp932);
    tokenizer.Feed(fed.data(), fed.size(), &tokenizer_log);
    if (tokenizer.HoldsWord()) tokenizer.EmitHeldWord(&tokenizer_log);
    PlainLineTokens tokens;
    const char* text = nullptr;
    const LineTaken taken =
        ReadOrDropTabbedLine(line.data(), line.size(), rng.Percent(50), &tokens,
                             &text);
    if (taken == LineTaken::kNotPlain) {
      ++not_plain;
      continue;
    }
    ASSERT_EQ(AfterLine(line, false), AfterLine(line, true));
    if (taken == LineTaken::kDropped) {
      ++dropped;
      EXPECT_TRUE(tokenizer_log.OnlyPlain()) << tokenizer_log.seen;
      continue;
    }
    ++read;
    TokenLog fast;
    Token token;
    token.line = 1;
    for (int i = 0; i < tokens.count; ++i) {
      const PlainLineTokens::Item& t = tokens.items[i];
      token.kind = t.kind;
      token.text = std::string_view(text + t.at, t.size);
      if (t.kind == TokenKind::kPeriod) token.text = ".";
      if (t.kind == TokenKind::kOpenParen) token.text = "(";
      if (t.kind == TokenKind::kCloseParen) token.text = ")";
      token.area_a = t.area_a;
      fast.OnToken(token);
    }
    tokens_seen += tokens.count;
    ASSERT_EQ(fast.seen, tokenizer_log.seen);
  }
  EXPECT_GT(read, 3000);
  EXPECT_GT(dropped, 2000);
  EXPECT_GT(not_plain, 5000);
  EXPECT_GT(tokens_seen, 10000);
}

TEST(ModernPieceTest, PiecesWithLinesLeftOutKeepTheSameTokens) {
  // A piece tokenised with plain lines left out against the same piece
  // fed to the tokenizer whole.
  Rng rng(99);
  std::uint64_t dropped = 0;
  for (int round = 0; round < 300; ++round) {
    Flavour fl;
    fl.switches = rng.Percent(30);
    fl.crlf = rng.Percent(50);
    fl.plain = 40 + static_cast<unsigned>(rng.Below(60));
    std::string source = Source(rng, fl, 20 + rng.Below(300));
    if (rng.Percent(50)) {
      // Risky lines among them.
      std::string more;
      for (int i = 0; i < 50; ++i)
        more += (rng.Percent(50) ? RiskyLine(rng) : PlainLine(rng)) + "\n";
      source = more + source;
    }
    if (source.back() != '\n') source += '\n';
    const bool free = rng.Percent(10);
    ModernTokenizer a, b;
    PieceTokens fast, plain;
    TokenizePiece(source.data(), source.size(), free, &a, &fast);
    TokenizePiece(source.data(), source.size(), free, &b, &plain, false);
    SCOPED_TRACE(testing::Message() << "round " << round << "\n" << source);
    ASSERT_EQ(DescribePiece(fast), DescribePiece(plain));
    EXPECT_EQ(plain.lines_dropped, 0u);
    dropped += fast.lines_dropped;
  }
  EXPECT_GT(dropped, 5000u);
}

}  // namespace
}  // namespace trevica
