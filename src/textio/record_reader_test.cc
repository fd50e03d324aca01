/*
 * Checks the record reader against hand-written expected records and against a second reading of
 * the same bytes. Most tests build a file in memory, open it, let Drain call Next until it stops
 * returning kRecord, and compare the copied records, their line numbers and the final result. The
 * limit on bytes per read decides which path the reader takes, because its vector code needs 96
 * bytes at hand. Random files therefore read one byte at a time serve as the reference for the
 * fast path. Other tests place line ends and read failures at chosen byte offsets, read from
 * memory spans, or stream a long line while watching the heap.
 */
#include "textio/record_reader.h"

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/memory_file_system.h"

namespace trevica {
namespace {

constexpr std::size_t kColumns = SourceRecord::kSize;

// |text| padded with spaces to a whole record.
std::string Rec(const std::string& text) {
  // Text past 80 columns is cut here without notice, so a long line's continuation has to be
  // listed as an Expected of its own.
  std::string r = text.substr(0, kColumns);
  r.resize(kColumns, ' ');
  return r;
}

// The letters repeat every 26 columns, so a record that starts at the wrong column shows up as a
// mismatch. In Chars(81) the last letter has index 80, and 80 % 26 is 2, which makes the
// continuation record a single C.
std::string Chars(std::size_t n, char first = 'A') {
  std::string s;
  for (std::size_t i = 0; i < n; ++i)
    s.push_back(static_cast<char>(first + static_cast<char>(i % 26)));
  return s;
}

// Two neighbouring entries with the same line number stand for one line of the file that filled
// more than one record.
struct Expected {
  std::uint64_t line;
  std::string record;  // the whole 80 columns
};

// An empty list of records means that the first call of Next must already return kEnd.
struct ReaderCase {
  const char* name;
  std::string input;
  std::vector<Expected> records;
};

// 0x1A, spelled apart so a following hex digit is not taken into it.
const std::string kEof = "\x1A";

// Built on the first call and shared by the chunk test and the span test. An entry added here is
// thus run with each chunk size and cut at each byte offset, and it must end in kEnd without an
// error.
const std::vector<ReaderCase>& Cases() {
  static const std::vector<ReaderCase> cases = {
      {"line feeds", "ABC\nDEF\n", {{1, Rec("ABC")}, {2, Rec("DEF")}}},
      {"carriage return and line feed",
       "ABC\r\nDEF\r\n",
       {{1, Rec("ABC")}, {2, Rec("DEF")}}},
      {"carriage return inside a line takes no column",
       "AB\rC\r\rD\n",
       {{1, Rec("ABCD")}}},
      {"lines of nothing but CR LF are empty records",
       "\r\n\r\nX\n",
       {{1, Rec("")}, {2, Rec("")}, {3, Rec("X")}}},
      {"tab in column 1 puts the next letter in column 9",
       "\tPROCEDURE\n",
       {{1, Rec("        PROCEDURE")}}},
      {"tab in column 8 yields one space",
       "1234567\tX\n",
       {{1, Rec("1234567 X")}}},
      {"tab in column 3", "AB\tC\n", {{1, Rec("AB      C")}}},
      {"tab in column 9 goes on to column 17",
       "12345678\tX\n",
       {{1, Rec("12345678        X")}}},
      {"two tabs", "\t\tX\n", {{1, Rec(std::string(16, ' ') + "X")}}},
      {"tab in column 72 goes to column 73",
       Chars(71) + "\tX\n",
       {{1, Rec(Chars(71) + " X")}}},
      {"tab in column 73 fills the record; the rest continues it",
       Chars(72) + "\tX\nNEXT\n",
       {{1, Chars(72) + std::string(8, ' ')}, {1, Rec("X")}, {2, Rec("NEXT")}}},
      {"tab in column 76 before the line end",
       Chars(75) + "\t\nNEXT\n",
       {{1, Rec(Chars(75))}, {2, Rec("NEXT")}}},
      {"tab in column 79 then text",
       Chars(78) + "\tAB\n",
       {{1, Rec(Chars(78))}, {1, Rec("AB")}}},
      {"tab in column 80 then the line end",
       Chars(79) + "\t\r\nNEXT\n",
       {{1, Rec(Chars(79))}, {2, Rec("NEXT")}}},
      {"tab in column 81 starts the continuation record",
       Chars(80) + "\tX\n",
       {{1, Chars(80)}, {1, Rec("        X")}}},
      {"0x1A in the middle of a line ends the data",
       "ABC" + kEof + "DEF\nGHI\n",
       {{1, Rec("ABC")}}},
      {"0x1A at the start of a line after CR LF",
       "ABC\r\n" + kEof + "XYZ\r\n",
       {{1, Rec("ABC")}}},
      {"0x1A alone", kEof, {}},
      {"0x1A right after 80 columns",
       Chars(80) + kEof + "MORE\n",
       {{1, Chars(80)}}},
      {"exactly 80 characters and CR LF are one record",
       Chars(80) + "\r\nNEXT\r\n",
       {{1, Chars(80)}, {2, Rec("NEXT")}}},
      {"exactly 80 characters and LF are one record",
       Chars(80) + "\nNEXT\n",
       {{1, Chars(80)}, {2, Rec("NEXT")}}},
      {"exactly 80 characters without a line end", Chars(80), {{1, Chars(80)}}},
      {"81 characters continue on the same line number",
       "FIRST\n" + Chars(81) + "\nNEXT\n",
       {{1, Rec("FIRST")},
        {2, Chars(80)},
        {2, Rec(Chars(81).substr(80))},
        {3, Rec("NEXT")}}},
      {"100 characters",
       Chars(100) + "\r\nNEXT\r\n",
       {{1, Chars(80)}, {1, Rec(Chars(100).substr(80))}, {2, Rec("NEXT")}}},
      {"160 characters and CR LF give two records",
       Chars(160) + "\r\nNEXT\n",
       {{1, Chars(80)}, {1, Chars(160).substr(80)}, {2, Rec("NEXT")}}},
      {"200 characters",
       Chars(200) + "\nNEXT\n",
       {{1, Chars(80)},
        {1, Chars(200).substr(80, 80)},
        {1, Rec(Chars(200).substr(160))},
        {2, Rec("NEXT")}}},
      {"a CR after 80 columns that is not followed by LF is dropped",
       Chars(80) + "\rX\nNEXT\n",
       {{1, Chars(80)}, {1, Rec("X")}, {2, Rec("NEXT")}}},
      {"an empty line is 80 spaces",
       "A\n\nB\n",
       {{1, Rec("A")}, {2, std::string(80, ' ')}, {3, Rec("B")}}},
      {"a lone line feed", "\n", {{1, Rec("")}}},
      {"last line without a line end", "A\nB", {{1, Rec("A")}, {2, Rec("B")}}},
      {"last line ended by CR only", "A\nB\r", {{1, Rec("A")}, {2, Rec("B")}}},
      {"DOS end of file after the last line",
       "A\r\nB\r\n" + kEof,
       {{1, Rec("A")}, {2, Rec("B")}}},
      {"empty file", "", {}},
      {"NUL and other control bytes are stored",
       std::string("A\0B\x01\x1B\x7F\xFF\n", 8),
       {{1, Rec(std::string("A\0B\x01\x1B\x7F\xFF", 7))}}},
      {"Shift-JIS bytes are stored as they are",
       "\x83\x81\x83\x43\x83\x93 \x95\x5C\n",
       {{1, Rec("\x83\x81\x83\x43\x83\x93 \x95\x5C")}}},
      {"a double-byte character split at column 80",
       Chars(79) + "\x82\xA0" + "\n",
       {{1, Chars(79) + "\x82"}, {1, Rec("\xA0")}}},
  };
  return cases;
}

// Holds the result that stopped the reading and the result of one more call after it, since the
// end and an error are both final for a file.
struct Outcome {
  std::vector<Expected> records;
  RecordReader::Result last;
  RecordReader::Result after_last;
  int error;
};

// Every record |reader| gives, and what it says after the last.
Outcome Drain(RecordReader* reader) {
  Outcome out;
  // The bound stops a reader that never reports an end; last then stays kRecord and the caller's
  // check of it fails. The largest file drained here gives about 5,600 records, so a bigger one
  // needs a higher bound.
  for (int guard = 0; guard < 10000; ++guard) {
    out.last = reader->Next();
    if (out.last != RecordReader::Result::kRecord) break;
    // The record is copied because the reader builds the next one in the same buffer.
    out.records.push_back(
        {reader->line_number(), std::string(reader->record().View())});
  }
  out.after_last = reader->Next();
  out.error = reader->error();
  return out;
}

// The reader never closes the handle it is given, so that is done here, after the draining. Each
// call uses a new reader, and no state carries over from one file to the next.
Outcome ReadAll(MemoryFileSystem* fs, const std::string& path) {
  int err = 0;
  int h = fs->OpenRead(path, &err);
  EXPECT_GE(h, 0);
  RecordReader reader;
  reader.Start(fs, h);
  Outcome out = Drain(&reader);
  fs->Close(h, &err);
  return out;
}

std::string Show(const std::vector<Expected>& records) {
  std::string s;
  for (const Expected& e : records) {
    std::string text = e.record;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    s += std::to_string(e.line) + ":[" + text + "]\n";
  }
  return s;
}

// The largest size_t, which no read request exceeds, so as a chunk size it sets no limit.
constexpr std::size_t kUnlimited = static_cast<std::size_t>(-1);

// The parameter is the read chunk, the most bytes that one read hands to the reader.
class RecordReaderChunkTest : public testing::TestWithParam<std::size_t> {};

// With chunks of 82 bytes or fewer, at most a held-back CR and one chunk are at hand, 83 bytes, so
// only the byte path runs. The unlimited run takes the vector path where 96 bytes remain: the
// 100-character case has 108 bytes, so its first record comes from vectors and the other 28 bytes
// from the byte path.
TEST_P(RecordReaderChunkTest, RecordsAndLineNumbers) {
  for (const ReaderCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    fs.set_read_chunk(GetParam());
    fs.AddFile("SRC.CBL", c.input);
    Outcome out = ReadAll(&fs, "SRC.CBL");
    EXPECT_EQ(out.last, RecordReader::Result::kEnd);
    EXPECT_EQ(out.after_last, RecordReader::Result::kEnd);
    EXPECT_EQ(out.error, 0);
    // A fatal check, because the loop below indexes both lists up to the expected count.
    ASSERT_EQ(out.records.size(), c.records.size()) << Show(out.records);
    for (std::size_t i = 0; i < c.records.size(); ++i) {
      EXPECT_EQ(out.records[i].line, c.records[i].line) << "record " << i;
      EXPECT_EQ(out.records[i].record, c.records[i].record) << "record " << i;
    }
  }
}

// The sizes around 80 move the end of a read across the end of a full first line. After 80 bytes
// the reader must read again before it can tell whether the line ends; after 81 it holds a CR and
// still needs the LF; 82 brings both.
INSTANTIATE_TEST_SUITE_P(ReadChunks, RecordReaderChunkTest,
                         testing::Values(1, 3, 79, 80, 81, 82, kUnlimited),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, and the
                           // unlimited size would otherwise appear as a very long number.
                           return info.param == kUnlimited
                                      ? std::string("Whole")
                                      : "Chunk" + std::to_string(info.param);
                         });

// Whole-file reads take the reader's vector path for most lines; reads of
// one byte at a time never do. Both must give the same records on files
// full of the lines where the rules meet: lengths around 80 columns, CR LF
// and lone CRs, tabs, 0x1A, other control bytes and bytes above 0x7F.
TEST(RecordReaderTest, VectorPathGivesTheSameRecords) {
  // The seed is fixed and the numbers come from plain remainders, so each run builds the same
  // files and the file number in a failure message is enough to find the case again.
  std::mt19937 rng(80);
  // 0x1F is the highest byte that the vector scan counts as a control byte, while 0x7F, 0x80 and
  // 0xFF must pass as ordinary data. The last two would be negative in a signed comparison, so
  // they check that the scan compares unsigned.
  const char kOdd[] = {'\t',   '\r',   '\x01', '\x1F', '\x7F',
                       '\x80', '\xFF', ' ',    '.'};
  for (int file = 0; file < 30; ++file) {
    std::string text;
    while (text.size() < 40000) {
      // A quarter of the lines are 78 to 83 bytes long, around the point where a record fills up.
      // The others have 0 to 169 bytes, enough to reach a third record.
      std::size_t length = rng() % 4 == 0 ? 78 + rng() % 6 : rng() % 170;
      std::string line;
      for (std::size_t i = 0; i < length; ++i)
        line.push_back(rng() % 30 == 0 ? kOdd[rng() % sizeof kOdd]
                                       : static_cast<char>('A' + rng() % 26));
      switch (rng() % 6) {
        case 0:
          line += "\r\n";
          break;
        case 1:
          // A CR alone does not end the line, so the next generated line normally joins this one;
          // if that one is empty and brings only an LF, the two form a CR LF.
          line += "\r";
          break;
        case 2:
          break;  // runs on into the next line
        default:
          line += "\n";
          break;
      }
      text += line;
    }
    // In every third file a 0x1A falls at a random offset, and the text after it must not be read.
    // The remaining files run to their real end.
    if (file % 3 == 0) text.insert(rng() % text.size(), "\x1A");
    MemoryFileSystem whole, bytes;
    whole.AddFile("P.CBL", text);
    bytes.AddFile("P.CBL", text);
    // One byte per read leaves at most a held-back CR and one new byte at hand, far below the 96
    // that the vector path asks for, which makes this reading the reference.
    bytes.set_read_chunk(1);
    Outcome fast = ReadAll(&whole, "P.CBL");
    Outcome slow = ReadAll(&bytes, "P.CBL");
    ASSERT_EQ(fast.records.size(), slow.records.size()) << "file " << file;
    for (std::size_t i = 0; i < slow.records.size(); ++i) {
      ASSERT_EQ(fast.records[i].line, slow.records[i].line)
          << "file " << file << " record " << i;
      ASSERT_EQ(fast.records[i].record, slow.records[i].record)
          << "file " << file << " record " << i;
    }
    EXPECT_EQ(fast.last, slow.last);
  }
}

// A plain line read without its record must count as the record Next would
// have built: the same bytes padded with spaces, the same line number, and
// the reading going on after it. Reads of plain lines and of records are
// mixed at random over files full of lines that are plain and lines that
// only nearly are, and checked against reads of one byte at a time.
TEST(RecordReaderTest, PlainLinesReadLikeTheirRecords) {
  std::mt19937 rng(8080);
  const char kOdd[] = {'\t', '\r', '\x01', '\x1F', '\x7F', '\x80', ' ', '.'};
  // Counts the lines taken without a record, so that the test can tell at the end whether that
  // path ran at all.
  std::size_t plain_lines = 0;
  for (int file = 0; file < 40; ++file) {
    std::string text;
    // In the short files a large share of the text lies within the last 96 bytes, where
    // NextPlainLine gives up and Next has to take over. A size of at least 300 also keeps the
    // offset for the 0x1A below, up to 199 bytes before the end, from going under zero.
    const std::size_t size = file % 4 == 0 ? 300 : 30000;
    while (text.size() < size) {
      // A third of the lines have 76 to 83 bytes, on both sides of the 80 columns that a plain
      // line may have. Odd bytes are rarer than in the test above, 1 in 200, so that most lines
      // stay plain.
      std::size_t length = rng() % 3 == 0 ? 76 + rng() % 8 : rng() % 100;
      std::string line;
      for (std::size_t i = 0; i < length; ++i)
        line.push_back(rng() % 200 == 0 ? kOdd[rng() % sizeof kOdd]
                                        : static_cast<char>('A' + rng() % 26));
      switch (rng() % 8) {
        case 0:
          line += "\r";
          break;
        case 1:
          break;  // runs on into the next line
        case 2:
        case 3:
          line += "\r\n";
          break;
        default:
          line += "\n";
          break;
      }
      text += line;
    }
    // The data ends at a 0x1A near the end of some files.
    if (file % 5 == 0) text.insert(text.size() - rng() % 200, "\x1A");
    MemoryFileSystem mixed, bytes;
    mixed.AddFile("P.CBL", text);
    bytes.AddFile("P.CBL", text);
    bytes.set_read_chunk(1);
    // Odd-numbered files arrive in chunks of 1 to 700 bytes, so the bytes at hand run out at many
    // different places in a line. With chunks below 95 there are never 96 at hand, and Next does
    // all the work.
    if (file % 2 == 1) mixed.set_read_chunk(1 + rng() % 700);
    Outcome slow = ReadAll(&bytes, "P.CBL");
    int err = 0;
    int h = mixed.OpenRead("P.CBL", &err);
    ASSERT_GE(h, 0);
    RecordReader reader;
    reader.Start(&mixed, h);
    Outcome got;
    for (int guard = 0; guard < 100000; ++guard) {
      std::size_t length = 0;
      // Three times out of four a plain line is tried first. A nullptr has consumed nothing, so
      // Next below reads the same line; the fourth time Next is called directly, so that plain
      // lines are also read as records. The tail of a long line may come back as a plain line too:
      // after 80 columns of a 90-byte line, the other 10 carry the same line number.
      if (rng() % 4 != 0) {
        if (const char* line = reader.NextPlainLine(&length)) {
          ASSERT_LE(length, kColumns);
          // The returned pointer leads into the bytes being read, so the line is copied before the
          // next call can refill the block.
          got.records.push_back(
              {reader.line_number(), Rec(std::string(line, length))});
          ++plain_lines;
          continue;
        }
      }
      got.last = reader.Next();
      if (got.last != RecordReader::Result::kRecord) break;
      got.records.push_back(
          {reader.line_number(), std::string(reader.record().View())});
    }
    std::size_t length = 0;
    // After a 0x1A there can be 96 or more bytes left at hand, up to 199 in these files. It is the
    // reader's final state, not a shortage of bytes, that must stop NextPlainLine then.
    EXPECT_EQ(reader.NextPlainLine(&length), nullptr) << "file " << file;
    EXPECT_EQ(got.last, slow.last) << "file " << file;
    ASSERT_EQ(got.records.size(), slow.records.size()) << "file " << file;
    for (std::size_t i = 0; i < slow.records.size(); ++i) {
      ASSERT_EQ(got.records[i].line, slow.records[i].line)
          << "file " << file << " record " << i;
      ASSERT_EQ(got.records[i].record, slow.records[i].record)
          << "file " << file << " record " << i;
    }
    mixed.Close(h, &err);
  }
#if defined(__SSE2__)
  // Most lines of these files are plain and were read as such.
  EXPECT_GT(plain_lines, 4000u);
#endif
}

// Every read lands on a cache-line boundary of the reader's block and asks
// for a whole block, also the one after a CR that the block's end cut off
// from its LF.
TEST(RecordReaderTest, ReadsStartOnACacheLine) {
  // Notes the address and the size of each request before passing it on. The file is started with
  // Start, so the reader fetches its bytes through Read and not ReadAt.
  struct Watched : MemoryFileSystem {
    long Read(int handle, char* buf, std::size_t size, int* err) override {
      offsets.push_back(reinterpret_cast<std::uintptr_t>(buf) % 64);
      sizes.push_back(size);
      return MemoryFileSystem::Read(handle, buf, size, err);
    }
    std::vector<std::uintptr_t> offsets;
    std::vector<std::size_t> sizes;
  };
  const std::size_t block = RecordReader::kBlockSize;
  std::string text;
  while (text.size() < block - 1)
    text += "       MOVE ALPHA-FIELD TO BETA-FIELD OF GAMMA-RECORD.\r\n";
  // The loop has already reached this size, so the call only cuts the text. The last line keeps
  // its first 31 bytes, and the CR added next becomes the last byte of the first block, with its
  // LF opening the second.
  text.resize(block - 1, 'X');
  text += "\r\n" + std::string(2 * block, 'Y') + "\r\n";
  Watched fs;
  fs.AddFile("P.CBL", text);
  Outcome out = ReadAll(&fs, "P.CBL");
  EXPECT_EQ(out.last, RecordReader::Result::kEnd);
  // The file has 3 * block + 3 bytes: three full reads, one of 3 bytes, and one that returns 0 at
  // the end.
  ASSERT_GE(fs.offsets.size(), 4u);
  for (std::size_t i = 0; i < fs.offsets.size(); ++i) {
    EXPECT_EQ(fs.offsets[i], 0u) << "read " << i;
    // The reader's buffer is 64 bytes larger than a block. A read starts at offset 0, or at 64
    // when a CR was held back, and either way a whole block still fits behind it.
    EXPECT_EQ(fs.sizes[i], block) << "read " << i;
  }
}

// The reader's own block ends right between the CR and the LF that follow a
// full 80-column record, and right after the CR of a full record followed by
// one more character.
TEST(RecordReaderTest, LineEndSplitAcrossTheReadersBlock) {
  const std::size_t block = RecordReader::kBlockSize;
  // With block - 1 the CR is the last byte of the first read, and the reader must keep it while it
  // fetches the LF. With block the read ends right after column 80; with block + 1 the last column
  // itself falls into the second read. The final offset repeats the first situation at the end of
  // the second block.
  for (std::size_t cr_offset : {block - 1, block, block + 1, 2 * block - 1}) {
    SCOPED_TRACE(cr_offset);
    // Lines of 80 characters and LF, then one shorter line so that the CR
    // after the following full record lands at |cr_offset|.
    std::size_t before = cr_offset - 80;
    // For a CR at 131071, before is 130991: 1617 full lines take 130977 bytes, and the 14 that
    // remain become 13 letters S and an LF.
    std::size_t full_lines = before / 81;
    std::size_t rest = before % 81;  // 0..80 bytes: a line of rest-1 and LF
    std::string input;
    for (std::size_t i = 0; i < full_lines; ++i) input += Chars(80) + "\n";
    std::uint64_t lines = full_lines;
    // With nothing left over no short line is needed, and rest - 1 would wrap around.
    if (rest > 0) {
      input += std::string(rest - 1, 'S') + "\n";
      ++lines;
    }
    ASSERT_EQ(input.size() + 80, cr_offset);
    // Lower-case letters set these two records apart from the filler. The CR before Z has no LF
    // after it, so Z continues the line of the b record and both must report lines + 3.
    input += Chars(80, 'a') + "\r\n" + "NEXT\r\n" + Chars(80, 'b') + "\rZ\n";

    MemoryFileSystem fs;
    fs.AddFile("BIG.CBL", input);
    Outcome out = ReadAll(&fs, "BIG.CBL");
    EXPECT_EQ(out.last, RecordReader::Result::kEnd);
    ASSERT_EQ(out.records.size(), lines + 4);
    // Each filler line gives exactly one record, so the index of the first record after them
    // equals their number.
    const Expected* tail = &out.records[lines];
    EXPECT_EQ(tail[0].line, lines + 1);
    EXPECT_EQ(tail[0].record, Chars(80, 'a'));
    EXPECT_EQ(tail[1].line, lines + 2);
    EXPECT_EQ(tail[1].record, Rec("NEXT"));
    EXPECT_EQ(tail[2].line, lines + 3);
    EXPECT_EQ(tail[2].record, Chars(80, 'b'));
    EXPECT_EQ(tail[3].line, lines + 3);
    EXPECT_EQ(tail[3].record, Rec("Z"));
  }
}

// The first good_bytes bytes can be read and the next read fails. The records are those that must
// still come out before the result in last.
struct FailCase {
  const char* name;
  std::string input;
  std::size_t good_bytes;
  std::vector<Expected> records;
  RecordReader::Result last;
};

TEST(RecordReaderTest, ReadErrorEndsTheFile) {
  const FailCase cases[] = {
      {"at once", "LINE1\n", 0, {}, RecordReader::Result::kError},
      {"in the middle of a line",
       "LINE1\nLINE2\nLINE3\n",
       8,
       {{1, Rec("LINE1")}},
       RecordReader::Result::kError},
      {"right after a line end",
       "LINE1\nLINE2\nLINE3\n",
       6,
       {{1, Rec("LINE1")}},
       RecordReader::Result::kError},
      {"between a full record's CR and LF",
       Chars(80) + "\r\nNEXT\n",
       81,
       {{1, Chars(80)}},
       RecordReader::Result::kError},
      {"after 0x1A nothing more is read",
       "ABC" + kEof + "DEF\n",
       4,
       {{1, Rec("ABC")}},
       RecordReader::Result::kEnd},
  };
  for (const FailCase& c : cases) {
    // The point of failure stays the same while the chunk varies, so the records must not depend
    // on how the good bytes were divided into reads.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, kUnlimited}) {
      SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
      MemoryFileSystem fs;
      fs.set_read_chunk(chunk);
      fs.AddFile("SRC.CBL", c.input);
      fs.FailRead("SRC.CBL", c.good_bytes, EIO);
      Outcome out = ReadAll(&fs, "SRC.CBL");
      EXPECT_EQ(out.last, c.last);
      EXPECT_EQ(out.after_last, c.last);
      // A line cut off by the failure is not handed out: with 8 good bytes, the LI of LINE2 is
      // dropped, although a normal end of file there would make it a record. In the last case the
      // 0x1A is the fourth good byte, so reading stops before the failure and the error stays 0.
      EXPECT_EQ(out.error, c.last == RecordReader::Result::kError ? EIO : 0);
      ASSERT_EQ(out.records.size(), c.records.size()) << Show(out.records);
      for (std::size_t i = 0; i < c.records.size(); ++i) {
        EXPECT_EQ(out.records[i].line, c.records[i].line);
        EXPECT_EQ(out.records[i].record, c.records[i].record);
      }
    }
  }
}

TEST(RecordReaderTest, StartBeginsANewFileAtLineOne) {
  MemoryFileSystem fs;
  fs.AddFile("A.CBL", "A1\nA2" + kEof + "A3\n");
  fs.AddFile("B.CBL", "B1\n");
  int err = 0;
  RecordReader reader;
  int a = fs.OpenRead("A.CBL", &err);
  reader.Start(&fs, a);
  ASSERT_EQ(reader.Next(), RecordReader::Result::kRecord);
  ASSERT_EQ(reader.Next(), RecordReader::Result::kRecord);
  // Reading stopped at the 0x1A with A3 still in the block and the reader marked as done. Start
  // has to clear both, or the next file would seem to be at its end already.
  ASSERT_EQ(reader.Next(), RecordReader::Result::kEnd);
  int b = fs.OpenRead("B.CBL", &err);
  reader.Start(&fs, b);
  ASSERT_EQ(reader.Next(), RecordReader::Result::kRecord);
  EXPECT_EQ(reader.line_number(), 1u);
  EXPECT_EQ(reader.record(), SourceRecord("B1"));
  EXPECT_EQ(reader.Next(), RecordReader::Result::kEnd);
}

// The records of a span, read to the end; |fs| and |h| give the rest of the
// file for SpanEnd::kFile.
Outcome ReadSpan(const std::string& bytes, RecordReader::SpanEnd end,
                 int error = 0, MemoryFileSystem* fs = nullptr, int h = -1) {
  RecordReader reader;
  // The reader works on the caller's bytes in place. A temporary string passed as the argument
  // lives until the call is over, and the outcome holds only copies.
  reader.StartSpan(bytes.data(), bytes.size(), end, error, fs, h);
  return Drain(&reader);
}

// A failed ASSERT leaves this helper, not the test that called it, so the caller goes on with its
// next check.
void ExpectSameRecords(const Outcome& got, const std::vector<Expected>& want) {
  ASSERT_EQ(got.records.size(), want.size()) << Show(got.records);
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got.records[i].line, want[i].line) << "record " << i;
    EXPECT_EQ(got.records[i].record, want[i].record) << "record " << i;
  }
}

// Bytes in memory read as a file of their own: at their end as at the end
// of a file, or at a read error, or going on with the rest of an open file
// wherever the span is cut.
TEST(RecordReaderTest, SpanReadsLikeTheFile) {
  for (const ReaderCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Outcome whole = ReadSpan(c.input, RecordReader::SpanEnd::kEnd);
    EXPECT_EQ(whole.last, RecordReader::Result::kEnd);
    EXPECT_EQ(whole.after_last, RecordReader::Result::kEnd);
    ExpectSameRecords(whole, c.records);
    // The count of line ends is known once the data is read, unless a 0x1A
    // ended it first.
    RecordReader reader;
    // Drain hands back only its results, while the checks below ask the reader itself after the
    // end, so the span is read a second time here.
    reader.StartSpan(c.input.data(), c.input.size(),
                     RecordReader::SpanEnd::kEnd);
    while (reader.Next() == RecordReader::Result::kRecord) {
    }
    const bool marked = c.input.find('\x1A') != std::string::npos;
    EXPECT_EQ(reader.ended_by_mark(), marked);
    if (!marked) {
      // Only an LF counts as a line end: A, LF, B gives 2. The count does not hold with a 0x1A,
      // since an LF behind the mark is never reached.
      EXPECT_EQ(reader.next_line(),
                1 + static_cast<std::uint64_t>(
                        std::count(c.input.begin(), c.input.end(), '\n')));
    }
    // Both ends are included: a cut at 0 gives an empty span, so the first call of Next must
    // already read from the file, and a cut at the full size leaves an empty file. A cut between a
    // full record's CR and LF makes the reader move the CR from the span into its own block.
    for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      MemoryFileSystem fs;
      fs.AddFile("REST", c.input.substr(cut));
      int err = 0;
      int h = fs.OpenRead("REST", &err);
      Outcome joined = ReadSpan(c.input.substr(0, cut),
                                RecordReader::SpanEnd::kFile, 0, &fs, h);
      EXPECT_EQ(joined.last, RecordReader::Result::kEnd);
      ExpectSameRecords(joined, c.records);
    }
  }
  // A span that ends in a read error keeps the records a file keeps.
  const FailCase failures[] = {
      {"at once", "LINE1\n", 0, {}, RecordReader::Result::kError},
      {"in the middle of a line",
       "LINE1\nLINE2\n",
       8,
       {{1, Rec("LINE1")}},
       RecordReader::Result::kError},
      {"between a full record's CR and LF",
       Chars(80) + "\r\nNEXT\n",
       81,
       {{1, Chars(80)}},
       RecordReader::Result::kError},
      {"right after a full record",
       Chars(80) + "\nNEXT\n",
       80,
       {},
       RecordReader::Result::kError},
  };
  // One byte decides between the last two cases. With 80 good bytes the reader still has to see
  // what follows column 80, and the failure comes before the record is returned. With 81 the CR is
  // there, so the record comes out and the error is reported by the next call.
  for (const FailCase& c : failures) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    fs.AddFile("SRC.CBL", c.input);
    fs.FailRead("SRC.CBL", c.good_bytes, EIO);
    Outcome file = ReadAll(&fs, "SRC.CBL");
    Outcome span = ReadSpan(c.input.substr(0, c.good_bytes),
                            RecordReader::SpanEnd::kReadError, EIO);
    EXPECT_EQ(file.last, c.last);
    EXPECT_EQ(span.last, c.last);
    EXPECT_EQ(span.after_last, c.last);
    EXPECT_EQ(span.error, EIO);
    ExpectSameRecords(file, c.records);
    ExpectSameRecords(span, c.records);
  }
}

// A file that makes up its bytes as they are read: one line of |size|
// letters and no line end, so the test itself holds no copy of it.
class OneLongLine : public FileSystem {
 public:
  explicit OneLongLine(std::size_t size) : size_(size) {}
  // Only Read does any work in this class; the other overrides return fixed answers.
  bool ListFiles(const std::string&, const NameFilter&,
                 std::vector<std::string>*) override {
    return false;
  }
  bool IsFile(const std::string&) override { return true; }
  int OpenRead(const std::string&, int*) override { return 3; }
  long Read(int, char* buf, std::size_t size, int*) override {
    // At the end of the line n is 0, which the reader takes as the end of the file. Each letter
    // follows from its position in the whole file, so the contents do not depend on how the reads
    // are divided.
    std::size_t n = size_ - pos_ < size ? size_ - pos_ : size;
    for (std::size_t i = 0; i < n; ++i)
      buf[i] = static_cast<char>('A' + (pos_ + i) % 26);
    pos_ += n;
    return static_cast<long>(n);
  }
  int Create(const std::string&, int*) override { return -1; }
  bool Write(int, const char*, std::size_t, int*) override { return false; }
  bool Close(int, int*) override { return true; }
  bool IsSameFile(int, const std::string&) override { return false; }
  bool Identify(const std::string&, FileId*) override { return false; }

 private:
  std::size_t size_;
  // Advances with each Read and is never reset, so an object can be read through only once.
  std::size_t pos_ = 0;
};

TEST(RecordReaderTest, HugeSingleLineStreamsInFlatMemory) {
  // 131072 full records and 17 letters more, so the last record is mostly padding.
  const std::size_t size = 10 * 1024 * 1024 + 17;
  OneLongLine fs(size);
  RecordReader reader;
  reader.Start(&fs, 3);
  // Measured after the reader was built, so its block is not part of the growth.
  std::size_t heap_before = mallinfo2().uordblks;
  std::size_t heap_peak = heap_before;
  std::size_t records = 0;
  std::size_t offset = 0;
  // Collects about ten million comparisons into one result. The records are checked in place
  // instead of being gathered with Drain, whose copies would grow the heap and whose bound is far
  // below this count.
  bool all_good = true;
  while (reader.Next() == RecordReader::Result::kRecord) {
    ++records;
    const SourceRecord& r = reader.record();
    all_good = all_good && reader.line_number() == 1;
    // Letters expected in this record: 80, or 17 in the last one, where the other 63 columns must
    // be spaces.
    std::size_t filled = size - offset < kColumns ? size - offset : kColumns;
    for (std::size_t i = 0; i < kColumns; ++i) {
      char want = i < filled ? static_cast<char>('A' + (offset + i) % 26) : ' ';
      all_good = all_good && r[i] == want;
    }
    offset += filled;
    // A sample every 4096 records, or 327680 bytes, looks at the heap 32 times during the reading.
    if (records % 4096 == 0) {
      std::size_t now = mallinfo2().uordblks;
      if (now > heap_peak) heap_peak = now;
    }
  }
  EXPECT_TRUE(all_good);
  // Rounded up, because the 17 letters at the end take a record of their own: 131073 in all.
  EXPECT_EQ(records, (size + kColumns - 1) / kColumns);
  EXPECT_EQ(offset, size);
  // The peak starts at the first measurement and only rises, so the difference cannot wrap. The
  // limit is half of one block, while the line is over 10 MB long.
  EXPECT_LT(heap_peak - heap_before, 64u * 1024);
}

}  // namespace
}  // namespace trevica
