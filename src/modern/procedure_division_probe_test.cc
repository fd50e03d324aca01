// The quick probe for a PROCEDURE DIVISION header against the whole
// --modern reading, which says the same by charting the file or finding
// it invalid.
#include "modern/procedure_division_probe.h"

#include <string>

#include "gtest/gtest.h"
#include "modern/modern_scan.h"
#include "test_support/memory_file_system.h"

namespace trevica {
namespace {

struct Case {
  const char* what;
  std::string text;
  bool header;
};

// Opens and closes its own handle, because the probe stops reading in the middle of the file once
// it finds a header.
bool Probe(MemoryFileSystem* fs) {
  int err = 0;
  const int handle = fs->OpenRead("S.cbl", &err);
  const bool found = HasProcedureDivisionHeader(fs, handle);
  fs->Close(handle, &err);
  return found;
}

// Any status but kInvalid counts as charted, which makes the full reading answer the same yes or
// no question as the probe.
bool ModernCharts(MemoryFileSystem* fs) {
  int err = 0;
  const int handle = fs->OpenRead("S.cbl", &err);
  ModernScanner scanner;
  scanner.SetThreads(0);
  FileModel file;
  scanner.Scan(fs, handle, "S", ModernOptions(), &file);
  fs->Close(handle, &err);
  return file.status != FileStatus::kInvalid;
}

// Both readings are checked against the same expected value, so a case fails when either one
// drifts, even if the other is still right.
TEST(ProcedureDivisionProbeTest, FindsTheHeaderWhereTheModernReadingDoes) {
  const std::string id =
      "       IDENTIFICATION DIVISION.\n"
      "       PROGRAM-ID. S.\n";
  // Longer than the probe's 64 KiB block and its 4 KiB line limit: the line is cut and runs over a
  // block edge, and the header after it must still be found.
  const std::string long_line(100000, 'X');
  const Case cases[] = {
      {"upper case, fixed", id + "       PROCEDURE DIVISION.\n", true},
      {"lower case, two blanks, USING",
       id + "       procedure  division using a.\n", true},
      {"free format from column 1",
       "       >>SOURCE FORMAT IS FREE\nprocedure division.\n", true},
      {"at the end of the file without a newline",
       id + "       PROCEDURE DIVISION.", true},
      {"after a line of 100,000 bytes",
       id + "      *" + long_line + "\n       PROCEDURE DIVISION.\n", true},
      {"a comment line", id + "      *PROCEDURE DIVISION.\n", false},
      {"a page-eject comment", id + "      /PROCEDURE DIVISION.\n", false},
      {"a floating comment", id + "       *> PROCEDURE DIVISION.\n", false},
      {"a copybook: data only", "       01 REC.\n           05 F PIC X.\n",
       false},
      {"the words apart", id + "       PROCEDURE-X DIVISION.\n", false},
      {"only the one word", id + "       PROCEDURE.\n", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new file system for each case, so S.cbl holds only this case's text.
    MemoryFileSystem fs;
    fs.AddFile("S.cbl", c.text);
    EXPECT_EQ(Probe(&fs), c.header);
    EXPECT_EQ(ModernCharts(&fs), c.header);
  }
}

}  // namespace
}  // namespace trevica
