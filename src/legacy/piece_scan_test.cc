// The scan of a file in pieces by worker threads against the scan of the
// whole file in the calling thread, on generated programs.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/hide_filter.h"
#include "gtest/gtest.h"
#include "legacy/legacy_rules.h"
#include "legacy/link_table.h"
#include "legacy/piece_scan.h"
#include "legacy/statement_scanner.h"
#include "test_support/memory_file_system.h"
#include "test_support/recording_console.h"

namespace trevica {
namespace {

// What one scan leaves: its outcome, the console, the used entries.
struct ScanResult {
  StatementScanner::Outcome outcome;
  std::vector<std::string> console;
  std::vector<std::string> entries;
};

std::string Show(const LinkEntry& e) {
  return std::string(e.caller.View()) + "|" + std::string(e.callee.View()) +
         "|" + std::to_string(e.line) + "|" + std::to_string(e.repeat);
}

// One program with the features a test asks for.
struct Shape {
  int lines = 3000;
  bool crlf = false;
  int targets = 60;        // distinct PERFORM and CALL targets
  int perform_share = 30;  // of 100 lines
  bool long_line = false;  // one line longer than any piece
  bool mark = false;       // a 0x1A somewhere
  bool no_last_end = false;
};

std::string Generate(std::mt19937& rng, const Shape& shape) {
  auto pick = [&](int n) {
    return static_cast<int>(rng() % static_cast<unsigned>(n));
  };
  auto target = [&] {
    char name[16];
    std::snprintf(name, sizeof name, "T%04d", pick(shape.targets));
    return std::string(name);
  };
  auto section = [&] {
    char name[16];
    std::snprintf(name, sizeof name, "S%03d", pick(40));
    return std::string(name);
  };
  const std::string eol = shape.crlf ? "\r\n" : "\n";
  const int long_at = shape.long_line ? pick(shape.lines) : -1;
  std::string text;
  for (int n = 0; n < shape.lines; ++n) {
    std::string line;
    // Sequence numbers in some lines, spaces in the others.
    std::string area = pick(2) ? "000100" : "      ";
    if (n == long_at) {
      // Over 5000 columns: many continuation records, some that look like
      // statements.
      line = area + "     MOVE";
      while (line.size() < 5200)
        line += pick(8) ? std::string(1 + pick(30), 'X') + " "
                        : std::string(80 - line.size() % 80, ' ') +
                              "       PERFORM " + target();
    } else if (pick(100) < shape.perform_share) {
      switch (pick(6)) {
        case 0:
          line = area + "     PERFORM " + target() + ".";
          break;
        case 1:
          line = area + "     CALL '" + target() + "' USING A";
          break;
        case 2:
          line = "\tPERFORM\t" + target();
          break;
        case 3:
          line = area + "     PERFORM VARYING I FROM 1 BY 1";
          break;
        case 4:
          line = area + "     PERFORM " + target() + " THRU X";
          break;
        default:
          line = area + " " + section() + " SECTION.";
          break;
      }
    } else {
      switch (pick(12)) {
        case 0:
          line = area + "* PERFORM " + target();
          break;  // comment
        case 1:
          line = "";
          break;
        case 2:
          line = area + "     IF A = B PERFORM " + target();
          break;
        case 3:  // continues as a record of its own that holds a CALL
          line = area + std::string(74, 'Y') + "     CALL " + target();
          break;
        case 4:
          line = area + "     PER\rFORM " + target();
          break;  // lone CR
        case 5:
          line = area + " PROCEDURE DIVISION.";
          break;
        case 6:
          line = area + "     MOVE\tA\tTO B";
          break;
        case 7:
          line = area + std::string(73, 'Z');
          break;  // ends at column 80
        default:
          line = area + "     MOVE WS-A TO WS-B";
          break;
      }
    }
    text += line + eol;
  }
  if (shape.no_last_end) text.resize(text.size() - eol.size());
  if (shape.mark) text.insert(rng() % text.size(), "\x1A");
  return text;
}

class PieceScanTest : public testing::Test {
 protected:
  // Scans |text| with |scanner|; |fail_at| makes reading fail there.
  // From a pipe, the file cannot be read at offsets.
  ScanResult Scan(StatementScanner* scanner, const std::string& text,
                  std::size_t read_chunk, std::size_t fail_at,
                  bool pipe = false) {
    MemoryFileSystem fs;
    fs.AddFile("P.CBL", text);
    fs.set_read_chunk(read_chunk);
    fs.set_pipes(pipe);
    if (fail_at != kNoFailure) fs.FailRead("P.CBL", fail_at, EIO);
    table_->Clear();
    console_.lines.clear();
    int err = 0;
    int h = fs.OpenRead("P.CBL", &err);
    EXPECT_GE(h, 0);
    ScanResult r;
    r.outcome = scanner->Scan(&fs, h);
    fs.Close(h, &err);
    r.console = console_.lines;
    for (int i = 1; i <= table_->link_count(); ++i)
      r.entries.push_back(Show(table_->entry(i)));
    return r;
  }

  // Scans |text| in order and in pieces of every size asked for; the
  // results must all be the same.
  void Compare(const std::string& label, const std::string& text,
               std::size_t read_chunk = kWhole,
               std::size_t fail_at = kNoFailure) {
    ScanResult want = Scan(&in_order_, text, read_chunk, fail_at);
    outcomes_seen_.push_back(want.outcome);
    // Pieces read at their offsets by the workers, and read in order by
    // the calling thread from a pipe.
    for (bool pipe : {false, true}) {
      for (std::unique_ptr<StatementScanner>& pieces : in_pieces_) {
        ScanResult got = Scan(pieces.get(), text, read_chunk, fail_at, pipe);
        const std::string where = label + (pipe ? ", a pipe" : "");
        if (pipe) {
          ASSERT_EQ(pieces->pieces_at_offsets(), 0u) << where;
        }
        pieces_at_offsets_ += pieces->pieces_at_offsets();
        ASSERT_EQ(got.outcome, want.outcome) << where;
        ASSERT_EQ(got.console, want.console) << where;
        ASSERT_EQ(got.entries.size(), want.entries.size()) << where;
        for (std::size_t i = 0; i < want.entries.size(); ++i)
          ASSERT_EQ(got.entries[i], want.entries[i])
              << where << ", entry " << i + 1;
      }
    }
  }

  void SetUp() override {
    in_order_.SetThreads(0);
    // (workers, piece bytes): pieces of a few lines up to many, one worker
    // and several. The scanners live through all files of a test, as in a
    // run, so that every file also follows earlier ones.
    // Read at offsets, and one scanner that reads the pieces in order.
    using Reading = ParallelScan::Reading;
    const struct {
      int workers;
      std::size_t bytes;
      Reading reading;
    } settings[] = {{1, 1024, Reading::kAtOffsets},
                    {3, 128, Reading::kAtOffsets},
                    {3, 4096, Reading::kAtOffsets},
                    {4, 65536, Reading::kAtOffsets},
                    {2, 2048, Reading::kInOrder}};
    for (auto [workers, bytes, reading] : settings) {
      in_pieces_.push_back(
          std::make_unique<StatementScanner>(hide_, table_.get(), &console_));
      in_pieces_.back()->SetThreads(workers, bytes, reading);
    }
  }

  static constexpr std::size_t kWhole = static_cast<std::size_t>(-1);
  static constexpr std::size_t kNoFailure = static_cast<std::size_t>(-1);
  HideFilter hide_;
  std::unique_ptr<LinkTable> table_ = std::make_unique<LinkTable>();
  RecordingConsole console_;
  StatementScanner in_order_{hide_, table_.get(), &console_};
  std::vector<std::unique_ptr<StatementScanner>> in_pieces_;
  std::vector<StatementScanner::Outcome> outcomes_seen_;
  std::uint64_t pieces_at_offsets_ = 0;
};

TEST_F(PieceScanTest, SameLinksAndMessagesAsTheScanInOrder) {
  std::mt19937 rng(2212);
  for (int round = 0; round < 40; ++round) {
    Shape shape;
    shape.lines = 500 + static_cast<int>(rng() % 4000);
    shape.crlf = round % 2 == 1;
    shape.perform_share = static_cast<int>(rng() % 60);
    // Every fourth file has more distinct links than the table holds.
    shape.targets = round % 4 == 3 ? 3000 : 20 + static_cast<int>(rng() % 200);
    shape.long_line = round % 5 == 2;
    shape.mark = round % 6 == 4;
    shape.no_last_end = round % 3 == 0;
    const std::string text = Generate(rng, shape);
    const std::string label = "round " + std::to_string(round);
    Compare(label, text);
    // A read error somewhere, also near the start and the end.
    std::size_t fail_at = round % 7 == 0   ? rng() % 300
                          : round % 7 == 1 ? text.size() - rng() % 300
                                           : rng() % text.size();
    Compare(label + ", read error at " + std::to_string(fail_at), text, kWhole,
            fail_at);
  }
  // Most pieces were read by the workers at their offsets.
  EXPECT_GT(pieces_at_offsets_, 2000u);
  // The files met every way a scan ends.
  for (auto outcome : {StatementScanner::Outcome::kComplete,
                       StatementScanner::Outcome::kTableFull,
                       StatementScanner::Outcome::kReadError}) {
    EXPECT_NE(std::find(outcomes_seen_.begin(), outcomes_seen_.end(), outcome),
              outcomes_seen_.end());
  }
}

TEST_F(PieceScanTest, ShortReads) {
  std::mt19937 rng(7);
  for (std::size_t chunk :
       {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    for (int round = 0; round < 3; ++round) {
      Shape shape;
      shape.lines = 400;
      shape.crlf = round == 1;
      shape.long_line = round == 2;
      const std::string text = Generate(rng, shape);
      const std::string label =
          "chunk " + std::to_string(chunk) + ", round " + std::to_string(round);
      Compare(label, text, chunk);
      Compare(label + ", read error", text, chunk, rng() % text.size());
    }
  }
}

// The table fills up on an exact line: the 1001st distinct link, with
// pieces of the file still being scanned after it.
TEST_F(PieceScanTest, TableFullStopsAtTheSameLine) {
  std::string text = "       PROCEDURE DIVISION.\n       MAIN SECTION.\n";
  char line[64];
  for (int i = 1; i <= 999; ++i) {
    std::snprintf(line, sizeof line, "           PERFORM P%04d.\n", i);
    text += line;
  }
  for (int i = 0; i < 3000; ++i) {
    std::snprintf(line, sizeof line, "           PERFORM P%04d.\n",
                  1 + i % 999);
    text += line;
    text += "           MOVE A TO B.\n";
  }
  const std::string filled = text;
  text += "           PERFORM NEW-ONE.\n";
  for (int i = 0; i < 3000; ++i) text += "           CALL 'AFTER'.\n";
  Compare("full", text);
  EXPECT_EQ(outcomes_seen_.back(), StatementScanner::Outcome::kTableFull);
  Compare("exactly full", filled);
  EXPECT_EQ(outcomes_seen_.back(), StatementScanner::Outcome::kComplete);
}

// A piece keeps exactly the lines the rules may act on, with their words;
// a verb at the end of its line keeps an empty second word.
TEST(ScanPieceTest, KeepsTheLinesThatMayMatter) {
  const std::string text =
      "       PROCEDURE DIVISION.\n"
      "       MAIN SECTION.\n"
      "           MOVE A TO B.\n"
      "      * PERFORM X.\n"
      "           PERFORM\n"
      "           CALL 'SUB'.\n"
      "           IF A PERFORM Y.\n";
  Piece piece;
  piece.data = text.data();
  piece.size = text.size();
  Candidate room[8];
  PieceResult result;
  result.candidates = room;
  result.capacity = 8;
  SourceReader reader;
  HideFilter hide;
  const LegacyRules rules(hide, nullptr);  // MayMatter looks at no table
  ScanPiece(piece, rules, &reader, &result);
  ASSERT_FALSE(result.overflow);
  EXPECT_EQ(result.line_ends, 7u);
  ASSERT_EQ(result.count, 4u);
  const struct {
    std::uint64_t line;
    const char* word2;
    const char* word3;
  } want[] = {{1, "PROCEDURE", "DIVISION"},
              {2, "MAIN", "SECTION"},
              {5, "PERFORM", ""},
              {6, "CALL", "'SUB'"}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(room[i].line, want[i].line) << i;
    EXPECT_EQ(room[i].Words().word2, want[i].word2) << i;
    EXPECT_EQ(room[i].Words().word3, want[i].word3) << i;
  }
  // One more kept line than there is room for marks the piece.
  result.capacity = 3;
  ScanPiece(piece, rules, &reader, &result);
  EXPECT_TRUE(result.overflow);
}

// The heads the rules give hold for every line they may act on: a line
// whose words begin with none of them is one MayMatter passes over.
TEST(ScanPieceTest, RulesMayMatterOnlyToLinesWithTheirHeads) {
  HideFilter hide;
  const LegacyRules rules(hide, nullptr);
  const LineSieve sieve(rules.Heads());
  const char* const kWords[] = {"PERFORM",   "CALL",   "PROCEDURE",  "SECTION",
                                "DIVISION",  "EXIT",   "WITH",       "VARYING",
                                "PERFORMED", "CALLED", "PROCEDURES", "SECTIONS",
                                "MOVE",      "X",      "",           "."};
  std::mt19937 rng(4242);
  int matter = 0;
  for (int round = 0; round < 50000; ++round) {
    std::string line = rng() % 2 ? "000100" : "      ";
    line += rng() % 8 ? " " : ".";
    while (line.size() < 72) {
      line += kWords[rng() % (sizeof kWords / sizeof kWords[0])];
      line += rng() % 5 ? " " : ".";
    }
    line.resize(rng() % 81);
    SourceRecord record(line);
    if (!rules.MayMatter(FindWordsPlain(record))) continue;
    ++matter;
    ASSERT_TRUE(sieve.PassesPlain(record)) << "[" << line << "]";
  }
  EXPECT_GT(matter, 5000);
}

}  // namespace
}  // namespace trevica
