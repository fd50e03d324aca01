/*
 * Checks the edit positions and the overlay by what can be read back: one test sends the same
 * edits in each position encoding and compares the whole text, the other opens, reads and closes
 * paths over an in-memory file system.
 */
#include "lsp/open_documents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/memory_file_system.h"

namespace trevica {
namespace {

TextChange Edit(std::size_t l0, std::size_t c0, std::size_t l1, std::size_t c1,
                std::string text) {
  TextChange c;
  c.whole = false;
  c.start_line = l0;
  c.start_character = c0;
  c.end_line = l1;
  c.end_character = c1;
  c.text = std::move(text);
  return c;
}

TEST(OpenDocumentsTest, IncrementalAndWholeChangesInEachEncoding) {
  // "é" is two UTF-8 bytes and one UTF-16 unit.
  const struct {
    PositionEncoding encoding;
    // With the "a" before it, that is 1 + 2 bytes in UTF-8 but 1 + 1 units in the other two.
    std::size_t after_e;  // the character after "é"
  } cases[] = {{PositionEncoding::kUtf8, 3},
               {PositionEncoding::kUtf16, 2},
               {PositionEncoding::kUtf32, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(PositionEncodingName(c.encoding));
    OpenDocuments docs;
    docs.Open("/w/A.cbl", 1, "a\xc3\xa9x\nline two\nthree\n");
    ASSERT_TRUE(
        docs.Change("/w/A.cbl", 2,
                    {Edit(0, c.after_e, 0, c.after_e + 1, "Y"),  // x -> Y
                     Edit(1, 5, 2, 0, "2\n"),   // across a line end
                     Edit(9, 0, 9, 0, "end")},  // past the last line
                    c.encoding));
    const auto doc = docs.Find("/w/A.cbl");
    EXPECT_EQ(doc->version, 2);
    EXPECT_EQ(doc->lines->text(), "a\xc3\xa9Y\nline 2\nthree\nend");
    TextChange whole;
    whole.text = "new";
    ASSERT_TRUE(docs.Change("/w/A.cbl", 3, {whole}, c.encoding));
    EXPECT_EQ(docs.Find("/w/A.cbl")->lines->text(), "new");
    EXPECT_FALSE(docs.Change("/w/B.cbl", 1, {whole}, c.encoding));
  }
}

TEST(OpenDocumentsTest, TheOverlayReadsOpenDocumentsAndPassesTheRestOn) {
  MemoryFileSystem below;
  below.AddFile("/w/A.cbl", "on disk");
  below.AddFile("/w/B.cbl", "B on disk");
  OpenDocuments docs;
  OverlayFileSystem fs(&docs, &below);
  docs.Open("/w/A.cbl", 1, "in the editor");
  docs.Open("/w/NEW.cbl", 1, "unsaved");
  const auto read = [&](const std::string& path) {
    int err = 0;
    const int h = fs.OpenRead(path, &err);
    if (h < 0) return std::string("<none>");
    std::string out;
    // Four bytes are fewer than the texts hold, so the loop needs several reads and the reading's
    // position must advance between them.
    char buf[4];
    for (long n; (n = fs.Read(h, buf, sizeof buf, &err)) > 0;)
      out.append(buf, static_cast<std::size_t>(n));
    char at[5] = {};
    EXPECT_GE(fs.ReadAt(h, 1, at, 4, &err), 0);
    std::uint64_t size = 0;
    EXPECT_TRUE(fs.SizeOf(h, &size));
    EXPECT_EQ(size, out.size());
    // B.cbl is read through the file system below, whose answer isn't tested here.
    EXPECT_TRUE(fs.IsSameFile(h, path) || path == "/w/B.cbl");
    EXPECT_TRUE(fs.Close(h, &err));
    return out;
  };
  EXPECT_EQ(read("/w/A.cbl"), "in the editor");
  EXPECT_EQ(read("/w/./A.cbl"), "in the editor");
  EXPECT_EQ(read("/w/NEW.cbl"), "unsaved");
  EXPECT_EQ(read("/w/B.cbl"), "B on disk");
  EXPECT_EQ(read("/w/C.cbl"), "<none>");
  EXPECT_EQ(fs.KindOf("/w/NEW.cbl"), FileSystem::Kind::kFile);
  // Once the document is closed, the same path falls through to the file below.
  docs.Close("/w/A.cbl");
  EXPECT_EQ(read("/w/A.cbl"), "on disk");
}

}  // namespace
}  // namespace trevica
