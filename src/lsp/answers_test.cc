/*
 * Checks each answer of the language server against small COBOL sources held in memory. A source
 * is added to the memory file system, read by ReadSource into a FileModel and put into the
 * WorkspaceIndex; only then is an Answers object asked about it. The JSON that comes back is
 * flattened to short strings such as "MAIN.cbl:12:7-12:10", so one comparison covers file, range
 * and order together. The expected numbers are hand-counted lines and characters of the sources,
 * so adding a line or shifting a column in a source means recounting them.
 */
#include "lsp/answers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lsp/file_uri.h"
#include "modern/copybook_search.h"
#include "modern/modern_scan.h"
#include "test_support/memory_file_system.h"

namespace trevica {
namespace {

// Line numbers from 0 in the comments, as the protocol counts them.
const char kMain[] =
    "       IDENTIFICATION DIVISION.\n"                        // 0
    "       PROGRAM-ID. MAIN.\n"                               // 1
    "       PROCEDURE DIVISION.\n"                             // 2
    "       A-SEC SECTION.\n"                                  // 3
    "       A-1.\n"                                            // 4
    "           PERFORM B-SEC.\n"                              // 5
    "           PERFORM A-2.\n"                                // 6
    "           DISPLAY 'A-2'.\n"                              // 7
    "           PERFORM A-2.\n"                                // 8
    "           CALL 'SUB'.\n"                                 // 9
    "           PERFORM NOWHERE.\n"                            // 10
    "      *    PERFORM A-2.\n"                                // 11
    "       A-2.\n"                                            // 12
    "           COPY STEPS.\n"                                 // 13
    "           COPY GONE.\n"                                  // 14
    "\n"                                                       // 15
    "       B-SEC SECTION.\n"                                  // 16
    "       B-1.\n"                                            // 17
    "           PERFORM \xe8\xa6\x8b\xe5\x87\xba THRU B-1.\n"  // 18
    "       \xe8\xa6\x8b\xe5\x87\xba.\n"                       // 19
    "           EXIT.\n";                                      // 20
// MAIN copies this text inside A-2, so both statements count as A-2's. They give B-1 a caller in
// another file and make A-2 perform itself.
const char kSteps[] =
    "           PERFORM B-1.\n"   // 0
    "           PERFORM A-2.\n";  // 1
// With no section or paragraph header, the GOBACK falls into the unit whose detail is "entry".
const char kSub[] =
    "       IDENTIFICATION DIVISION.\n"
    "       PROGRAM-ID. SUB.\n"
    "       PROCEDURE DIVISION.\n"
    "           GOBACK.\n";

// GoogleTest builds a new fixture for each test, so a source that one test adds to the index is
// not seen by the others.
class AnswersTest : public ::testing::Test {
 protected:
  // STEPS.cpy is put in the file system but never into the index by itself: it is reached only
  // through MAIN's COPY. No file is added for COPY GONE, which the missing-copybook diagnostic
  // depends on.
  void SetUp() override {
    fs_.AddDirectory("/ws");
    fs_.AddFile("/ws/MAIN.cbl", kMain);
    fs_.AddFile("/ws/STEPS.cpy", kSteps);
    fs_.AddFile("/ws/SUB.cbl", kSub);
    // The index gets its text through this callback, which looks in fs_ at the time of the call. A
    // file that a test adds later is therefore found too, and an unknown path yields null.
    index_ = std::make_unique<WorkspaceIndex>([this](const std::string& path) {
      return fs_.Exists(path)
                 ? std::make_shared<const TextLines>(fs_.Content(path))
                 : nullptr;
    });
    CopybookSearch copybooks(CopySearchOptions(), &fs_);
    ModernScanner scanner;
    for (const char* path : {"/ws/MAIN.cbl", "/ws/SUB.cbl"}) {
      FileModel model;
      // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test runs
      // on a half-filled index.
      ASSERT_TRUE(ReadSource(&scanner, &fs_, &copybooks, path, &model));
      // The model is moved from, which is why a new one is declared in each turn of the loop.
      index_->Put(std::move(model));
    }
  }

  // Makes an Answers for one kind of client. Markdown hover and diagnostic tags are on in every
  // case; a test varies only the encoding, the nesting of symbols and the links. The result holds
  // a plain pointer to the fixture's index, so it must not outlive the fixture.
  Answers With(PositionEncoding encoding = PositionEncoding::kUtf16,
               bool hierarchical = true, bool links = false) {
    ClientAbilities client;
    client.encoding = encoding;
    client.hierarchical_symbols = hierarchical;
    client.link_support = links;
    client.markdown_hover = true;
    client.diagnostic_tags = true;
    return Answers(index_.get(), client);
  }

  // "FILE:LINE:START-END" of a Location.
  static std::string Where(const Json& location) {
    std::string path;
    EXPECT_TRUE(PathOfUri(location.Find("uri")->str(), &path));
    // Keeps what follows the last slash: "/ws/MAIN.cbl" becomes "MAIN.cbl". Without a slash, rfind
    // gives npos, and npos + 1 wraps to 0, which keeps the whole path.
    return path.substr(path.rfind('/') + 1) + ":" +
           Span(*location.Find("range"));
  }
  static std::string Span(const Json& range) {
    // Writes one end of the range as "line:character"; the two ends joined give, for example,
    // "12:7-12:10".
    const auto at = [&](const char* which) {
      const Json& p = *range.Find(which);
      return std::to_string(p.Find("line")->integer()) + ":" +
             std::to_string(p.Find("character")->integer());
    };
    return at("start") + "-" + at("end");
  }
  static std::string Wheres(const Json& locations) {
    std::string out;
    // Joins the locations with single spaces in the order they came, so the tests also pin the
    // order of the results. An empty array gives an empty string.
    for (const Json& l : locations.items())
      out += (out.empty() ? "" : " ") + Where(l);
    return out;
  }

  // Declared before index_ and so destroyed after it, since the index's callback reads from this
  // member.
  MemoryFileSystem fs_;
  std::unique_ptr<WorkspaceIndex> index_;
};

DocPosition At(const char* path, std::size_t line, std::size_t character) {
  return DocPosition{path, line, character};
}

TEST_F(AnswersTest, DocumentSymbolsHoldSectionsParagraphsAndTheEntry) {
  const Json symbols = With().DocumentSymbols("/ws/MAIN.cbl");
  ASSERT_EQ(symbols.items().size(), 1u);
  // A reference into symbols, which has to stay alive for as long as main is used.
  const Json& main = symbols.items()[0];
  EXPECT_EQ(main.Find("name")->str(), "MAIN");
  // In the protocol's SymbolKind, 2 is Module, 5 Class, 6 Method and 12 Function; here they stand
  // for a program, a section, a paragraph and the entry.
  EXPECT_EQ(main.Find("kind")->integer(), 2);
  EXPECT_EQ(Span(*main.Find("range")), "0:0-20:16");
  EXPECT_EQ(Span(*main.Find("selectionRange")), "1:19-1:23");
  std::string outline;
  // A std::function rather than a plain auto lambda, because the body calls walk by name to go
  // down into the children. Each level indents by two spaces.
  const std::function<void(const Json&, int)> walk = [&](const Json& s,
                                                         int depth) {
    outline += std::string(depth * 2, ' ') + s.Find("name")->str() + " " +
               std::to_string(s.Find("kind")->integer()) + " " +
               s.Find("detail")->str() + " " + Span(*s.Find("range")) + " " +
               Span(*s.Find("selectionRange")) + "\n";
    if (const Json* kids = s.Find("children"))
      for (const Json& k : kids->items()) walk(k, depth + 1);
  };
  for (const Json& k : main.Find("children")->items()) walk(k, 0);
  // A section's range holds its paragraphs; a unit's ends at its last line
  // that is not blank; a character counts UTF-16 units.
  EXPECT_EQ(outline,
            "A-SEC 5 section 3:0-14:21 3:7-3:12\n"
            "  A-1 6 paragraph 4:0-10:27 4:7-4:10\n"
            "  A-2 6 paragraph 12:0-14:21 12:7-12:10\n"
            "B-SEC 5 section 16:0-20:16 16:7-16:12\n"
            "  B-1 6 paragraph 17:0-18:31 17:7-17:10\n"
            "  \xe8\xa6\x8b\xe5\x87\xba 6 paragraph 19:0-20:16 19:7-19:9\n");
  // Without hierarchical support: SymbolInformation, with its container.
  const Json flat =
      With(PositionEncoding::kUtf16, false).DocumentSymbols("/ws/MAIN.cbl");
  // The flat list is the tree in preorder: MAIN, A-SEC, A-1, A-2, B-SEC, B-1 and the Japanese
  // paragraph make 7, which puts A-2 at index 3.
  ASSERT_EQ(flat.items().size(), 7u);
  EXPECT_EQ(flat.items()[3].Find("name")->str(), "A-2");
  EXPECT_EQ(flat.items()[3].Find("containerName")->str(), "A-SEC");
  EXPECT_EQ(Where(*flat.items()[3].Find("location")), "MAIN.cbl:12:0-14:21");
  EXPECT_TRUE(With().DocumentSymbols("/ws/NONE.cbl").is_null());
  // The entry: statements before any header, PROCEDURE DIVISION its name.
  const Json sub = With().DocumentSymbols("/ws/SUB.cbl");
  const Json& entry = sub.items()[0].Find("children")->items()[0];
  EXPECT_EQ(entry.Find("kind")->integer(), 12);
  EXPECT_EQ(entry.Find("detail")->str(), "entry");
  EXPECT_EQ(Span(*entry.Find("range")), "2:0-3:18");
  EXPECT_EQ(Span(*entry.Find("selectionRange")), "2:7-2:25");
}

// The position may be anywhere in a name or just behind it: A-2 fills characters 19 to 21 of its
// line, and both 19 and 22 find it. A COPY name leads to the start of the copybook, and a name
// inside the copybook is resolved in the program that copies it.
TEST_F(AnswersTest, DefinitionsOfProceduresProgramsAndCopybooks) {
  const struct {
    DocPosition at;
    const char* where;
  } cases[] = {
      {At("/ws/MAIN.cbl", 6, 19), "MAIN.cbl:12:7-12:10"},  // first character
      {At("/ws/MAIN.cbl", 8, 22), "MAIN.cbl:12:7-12:10"},  // after the last
      {At("/ws/MAIN.cbl", 5, 21), "MAIN.cbl:16:7-16:12"},
      {At("/ws/MAIN.cbl", 9, 17), "SUB.cbl:1:19-1:22"},
      {At("/ws/MAIN.cbl", 13, 18), "STEPS.cpy:0:0-0:0"},
      {At("/ws/MAIN.cbl", 18, 20), "MAIN.cbl:19:7-19:9"},
      {At("/ws/MAIN.cbl", 18, 27), "MAIN.cbl:17:7-17:10"},
      {At("/ws/STEPS.cpy", 0, 20), "MAIN.cbl:17:7-17:10"},
      {At("/ws/MAIN.cbl", 7, 21), ""},   // a literal
      {At("/ws/MAIN.cbl", 11, 20), ""},  // a comment line
      {At("/ws/MAIN.cbl", 10, 20), ""},  // no such paragraph
      {At("/ws/MAIN.cbl", 14, 18), ""},  // no such copybook
  };
  for (const auto& c : cases) {
    // Names the failing position in the message, since all the cases share one expectation.
    SCOPED_TRACE(std::to_string(c.at.line) + ":" +
                 std::to_string(c.at.character));
    const Json found = With().Definition(c.at);
    // Null becomes an empty string, as an empty array would, so these cases do not tell the two
    // apart.
    EXPECT_EQ(found.is_null() ? "" : Wheres(found), c.where);
  }
  // UTF-8 positions: the Japanese name is six bytes.
  EXPECT_EQ(Wheres(With(PositionEncoding::kUtf8)
                       .Definition(At("/ws/MAIN.cbl", 18, 25))),
            "MAIN.cbl:19:7-19:13");
  // With linkSupport: LocationLinks, the target's whole range too.
  const Json links = With(PositionEncoding::kUtf16, true, true)
                         .Definition(At("/ws/MAIN.cbl", 6, 20));
  // The three ranges are the name under the cursor, the whole paragraph and the paragraph's name.
  ASSERT_EQ(links.items().size(), 1u);
  EXPECT_EQ(Span(*links.items()[0].Find("originSelectionRange")), "6:19-6:22");
  EXPECT_EQ(Span(*links.items()[0].Find("targetRange")), "12:0-14:21");
  EXPECT_EQ(Span(*links.items()[0].Find("targetSelectionRange")), "12:7-12:10");
}

TEST_F(AnswersTest, ReferencesCoverEveryStatementAndCopybookText) {
  // A-2 is performed twice from A-1 (one link in the model) and from the
  // copybook; the literal and the comment are no references.
  EXPECT_EQ(Wheres(With().References(At("/ws/MAIN.cbl", 12, 8), false)),
            "MAIN.cbl:6:19-6:22 MAIN.cbl:8:19-8:22 STEPS.cpy:1:19-1:22");
  // Asked from a PERFORM instead of the definition, the answer is the same set. The declaration
  // takes its place by line, between 8 and the copybook, not at the front or the end.
  EXPECT_EQ(Wheres(With().References(At("/ws/MAIN.cbl", 6, 19), true)),
            "MAIN.cbl:6:19-6:22 MAIN.cbl:8:19-8:22 MAIN.cbl:12:7-12:10 "
            "STEPS.cpy:1:19-1:22");
  // B-1 from a THRU end and the copybook.
  EXPECT_EQ(Wheres(With().References(At("/ws/MAIN.cbl", 17, 7), false)),
            "MAIN.cbl:18:27-18:30 STEPS.cpy:0:19-0:22");
  // A program: its call literals, quotes included.
  EXPECT_EQ(Wheres(With().References(At("/ws/SUB.cbl", 1, 20), true)),
            "MAIN.cbl:9:16-9:21 SUB.cbl:1:19-1:22");
}

// Callers and callees are found at the level of units, while the ranges always lie in the caller's
// own file. A range in STEPS.cpy would mean nothing to a client showing MAIN.cbl, hence the name
// in the COPY statement.
TEST_F(AnswersTest, CallHierarchyAcrossSectionsCopybooksAndPrograms) {
  Answers answers = With();
  const Json items = answers.PrepareCallHierarchy(At("/ws/MAIN.cbl", 17, 8));
  ASSERT_EQ(items.items().size(), 1u);
  const Json& b1 = items.items()[0];
  // The key is program and unit joined by a slash. The whole item is handed back to IncomingCalls
  // and OutgoingCalls below, as a client would do.
  EXPECT_EQ(b1.Path({"data", "key"})->str(), "MAIN/B-1");
  EXPECT_EQ(Span(*b1.Find("selectionRange")), "17:7-17:10");
  // B-1: from B-1's own THRU? No: a THRU end is not a call of it. From
  // A-2 through the copybook, whose COPY name is the range, and from A-1
  // through its section.
  std::string incoming;
  const Json in = answers.IncomingCalls(b1);
  for (const Json& call : in.items()) {
    incoming += call.Path({"from", "name"})->str() + "@";
    for (const Json& r : call.Find("fromRanges")->items())
      incoming += Span(r) + " ";
  }
  EXPECT_EQ(incoming, "A-2@13:16-13:21 A-1@5:19-5:24 ");
  // A-1 calls B-SEC, A-2 (twice) and the program SUB; NOWHERE is left out.
  const Json a1 = answers.PrepareCallHierarchy(At("/ws/MAIN.cbl", 4, 7));
  std::string outgoing;
  // Calls are grouped by callee: the two statements that perform A-2 become one entry with two
  // ranges, 6:19-6:22 and 8:19-8:22.
  const Json out = answers.OutgoingCalls(a1.items()[0]);
  for (const Json& call : out.items()) {
    outgoing += call.Path({"to", "name"})->str() + "@";
    for (const Json& r : call.Find("fromRanges")->items())
      outgoing += Span(r) + " ";
  }
  EXPECT_EQ(outgoing, "B-SEC@5:19-5:24 A-2@6:19-6:22 8:19-8:22 SUB@9:16-9:21 ");
  // A program's callers across the workspace.
  const Json sub = answers.PrepareCallHierarchy(At("/ws/SUB.cbl", 1, 19));
  const Json callers = answers.IncomingCalls(sub.items()[0]);
  ASSERT_EQ(callers.items().size(), 1u);
  // The caller is the paragraph that holds the CALL statement, not the program MAIN as a whole.
  EXPECT_EQ(callers.items()[0].Path({"from", "data", "key"})->str(),
            "MAIN/A-1");
  // The outgoing calls of a THRU go to its start.
  const Json b1_out = answers.OutgoingCalls(b1);
  // PERFORM with THRU B-1 counts as one call, which agrees with the incoming side, where B-1 is
  // not its own caller.
  ASSERT_EQ(b1_out.items().size(), 1u);
  EXPECT_EQ(b1_out.items()[0].Path({"to", "name"})->str(),
            "\xe8\xa6\x8b\xe5\x87\xba");
}

TEST_F(AnswersTest, DiagnosticsAndHover) {
  std::string diags;
  const Json found = With().Diagnostics("/ws/MAIN.cbl");
  for (const Json& d : found.items()) {
    EXPECT_EQ(d.Find("source")->str(), "trevica");
    diags += d.Find("code")->str() + "@" + Span(*d.Find("range")) + " ";
  }
  EXPECT_EQ(diags,
            "undefined-procedure@10:19-10:26 missing-copybook@14:16-14:20 "
            "thru-reversed@18:27-18:30 ");
  // The copybook's own statements name B-1 and A-2, which both exist in MAIN.
  EXPECT_EQ(With().Diagnostics("/ws/STEPS.cpy").items().size(), 0u);

  const Json hover = With().Hover(At("/ws/MAIN.cbl", 12, 8));
  const std::string text = hover.Path({"contents", "value"})->str();
  EXPECT_EQ(
      text.substr(0, text.find("\n\n```")),
      "**paragraph** A-2 \xe2\x80\x94 line 13\n\nperformed from 3 places");
  // Its subtree in the --modern chart, without the connectors before it.
  EXPECT_EQ(
      text.substr(text.find("\n\n```")),
      "\n\n```text\n"
      "A-2(+2)\n"
      "  \xe2\x94\x9c\xe2\x94\x80"
      "B-1\n"
      "  \xe2\x94\x82   \xe2\x94\x94\xe2\x94\x80\xe8\xa6\x8b\xe5\x87\xba THRU B-1\n"
      "  \xe2\x94\x94\xe2\x94\x80"
      "A-2(R)\n"
      "```");
  // The range is the name under the cursor, not the whole paragraph that the text describes.
  EXPECT_EQ(Span(*hover.Find("range")), "12:7-12:10");
}

// The query "sec" in small letters finds A-SEC and B-SEC. The empty query matches everything:
// MAIN, its six units and SUB make 8, with SUB's entry left out.
TEST_F(AnswersTest, WorkspaceSymbolsMatchPartsOfNamesInAnyCase) {
  std::string names;
  // The answer is JSON text made a symbol at a time.
  const auto read = [](const Json& raw) {
    // Written out and parsed again so that items() and Find() work on real values. Text that is
    // not valid JSON fails here, with the parser's message.
    Json value;
    std::string error;
    EXPECT_TRUE(ParseJson(raw.Write(), &value, &error)) << error;
    return value;
  };
  const Json found = read(With().WorkspaceSymbols("sec"));
  for (const Json& s : found.items())
    names += s.Find("name")->str() + "@" + Where(*s.Find("location")) + " ";
  EXPECT_EQ(names, "A-SEC@MAIN.cbl:3:7-3:12 B-SEC@MAIN.cbl:16:7-16:12 ");
  // Every program and unit but the entries.
  EXPECT_EQ(read(With().WorkspaceSymbols("")).items().size(), 8u);
  EXPECT_EQ(read(With().WorkspaceSymbols("nothing")).items().size(), 0u);
}

}  // namespace
}  // namespace trevica

namespace trevica {
namespace {

// Both paragraphs are offered for the plain P-X, even though the PERFORM itself stands in S1
// beside one of them. With OF S2 only the one in that section is left.
TEST_F(AnswersTest, AnUnqualifiedParagraphNameShowsEveryCandidate) {
  // This source has no IDENTIFICATION DIVISION or PROGRAM-ID, and ReadSource must still accept it.
  fs_.AddFile("/ws/AMB.cbl",
              "       PROCEDURE DIVISION.\n"
              "       S1 SECTION.\n"
              "       P-X.\n"
              "           PERFORM P-X.\n"        // 3
              "           PERFORM P-X OF S2.\n"  // 4
              "       S2 SECTION.\n"
              "       P-X.\n"
              "           EXIT.\n");
  CopybookSearch copybooks(CopySearchOptions(), &fs_);
  ModernScanner scanner;
  FileModel model;
  ASSERT_TRUE(ReadSource(&scanner, &fs_, &copybooks, "/ws/AMB.cbl", &model));
  // Adds to what SetUp indexed; MAIN and SUB stay in the index.
  index_->Put(std::move(model));
  EXPECT_EQ(Wheres(With().Definition(At("/ws/AMB.cbl", 3, 20))),
            "AMB.cbl:2:7-2:10 AMB.cbl:6:7-6:10");
  EXPECT_EQ(Wheres(With().Definition(At("/ws/AMB.cbl", 4, 20))),
            "AMB.cbl:6:7-6:10");
}

}  // namespace
}  // namespace trevica

namespace trevica {
namespace {

// The CALL names WS-PGM, and its VALUE 'SUB' supplies the program. SUB must therefore be in the
// index already, as SetUp leaves it.
TEST_F(AnswersTest, CallsThroughADataNameReachTheProgramsOfItsLiterals) {
  fs_.AddFile("/ws/DYN.cbl",
              "       IDENTIFICATION DIVISION.\n"
              "       PROGRAM-ID. DYN.\n"
              "       DATA DIVISION.\n"
              "       WORKING-STORAGE SECTION.\n"
              "       01  WS-PGM PIC X(8) VALUE 'SUB'.\n"
              "       PROCEDURE DIVISION.\n"
              "           CALL WS-PGM.\n"  // 6
              "           DISPLAY 'X'.\n"
              "           CALL WS-PGM.\n"  // 8
              "           GOBACK.\n");
  CopybookSearch copybooks(CopySearchOptions(), &fs_);
  ModernScanner scanner;
  FileModel model;
  ASSERT_TRUE(ReadSource(&scanner, &fs_, &copybooks, "/ws/DYN.cbl", &model));
  index_->Put(std::move(model));
  // Asked at the second CALL, so a call that is repeated must still be found by position, not just
  // its first statement.
  EXPECT_EQ(Wheres(With().Definition(At("/ws/DYN.cbl", 8, 18))),
            "SUB.cbl:1:19-1:22");
  // Both statements of the merged call, beside MAIN's literal.
  EXPECT_EQ(Wheres(With().References(At("/ws/SUB.cbl", 1, 20), false)),
            "DYN.cbl:6:16-6:22 DYN.cbl:8:16-8:22 MAIN.cbl:9:16-9:21");
}

}  // namespace
}  // namespace trevica

namespace trevica {
namespace {

TEST_F(AnswersTest, NestedProgramsAreChildrenOfTheirProgram) {
  fs_.AddFile("/ws/NEST.cbl",
              "       IDENTIFICATION DIVISION.\n"  // 0
              "       PROGRAM-ID. OUTER.\n"
              "       PROCEDURE DIVISION.\n"
              "           DISPLAY 'O'.\n"
              "       IDENTIFICATION DIVISION.\n"  // 4
              "       PROGRAM-ID. INNER.\n"
              "       PROCEDURE DIVISION.\n"
              "       IN-PARA.\n"
              "           DISPLAY 'I'.\n"
              "       END PROGRAM INNER.\n"  // 9
              "       END PROGRAM OUTER.\n");
  CopybookSearch copybooks(CopySearchOptions(), &fs_);
  ModernScanner scanner;
  FileModel model;
  ASSERT_TRUE(ReadSource(&scanner, &fs_, &copybooks, "/ws/NEST.cbl", &model));
  index_->Put(std::move(model));
  const Json symbols = With().DocumentSymbols("/ws/NEST.cbl");
  // One symbol at the top although the source holds two programs: INNER must hang below OUTER.
  ASSERT_EQ(symbols.items().size(), 1u);
  const Json& outer = symbols.items()[0];
  EXPECT_EQ(outer.Find("name")->str(), "OUTER");
  EXPECT_EQ(Span(*outer.Find("range")), "0:0-10:25");
  const auto& kids = outer.Find("children")->items();
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(kids[0].Find("detail")->str(), "entry");
  EXPECT_EQ(Span(*kids[0].Find("range")), "2:0-3:23");
  EXPECT_EQ(kids[1].Find("name")->str(), "INNER");
  EXPECT_EQ(Span(*kids[1].Find("range")), "4:0-9:25");
  EXPECT_EQ(Span(*kids[1].Find("selectionRange")), "5:19-5:24");
  // IN-PARA is the first child because no statement stands between INNER's PROCEDURE DIVISION and
  // that header, so INNER has no entry.
  EXPECT_EQ(kids[1].Find("children")->items()[0].Find("name")->str(),
            "IN-PARA");
}

}  // namespace
}  // namespace trevica

namespace trevica {
namespace {

// A-1 leaves by GO TO, so control never falls through into B-1, and no statement names B-1 either.
// C-1 is reached by the GO TO alone.
TEST_F(AnswersTest, GoToTargetsAndUnreachableUnits) {
  fs_.AddFile("/ws/FLOW.cbl",
              "       PROCEDURE DIVISION.\n"
              "       A-1.\n"
              "           GO TO C-1.\n"  // 2
              "       B-1.\n"            // 3: nothing reaches it
              "           DISPLAY 'B'.\n"
              "       C-1.\n"  // 5
              "           STOP RUN.\n");
  CopybookSearch copybooks(CopySearchOptions(), &fs_);
  ModernScanner scanner;
  FileModel model;
  ASSERT_TRUE(ReadSource(&scanner, &fs_, &copybooks, "/ws/FLOW.cbl", &model));
  index_->Put(std::move(model));
  EXPECT_EQ(Wheres(With().Definition(At("/ws/FLOW.cbl", 2, 18))),
            "FLOW.cbl:5:7-5:10");
  // A GO TO is counted apart from the PERFORMs, so C-1 shows 0 places and 1.
  const Json hover = With().Hover(At("/ws/FLOW.cbl", 5, 8));
  EXPECT_NE(hover.Path({"contents", "value"})
                ->str()
                .find("performed from 0 places (and reached by GO TO from 1)"),
            std::string::npos);
  std::string diags;
  const Json found = With().Diagnostics("/ws/FLOW.cbl");
  for (const Json& d : found.items()) {
    diags += d.Find("code")->str() + "@" + Span(*d.Find("range")) + "/" +
             std::to_string(d.Find("severity")->integer());
    // Tags are optional in a diagnostic, so they are written only when there. In the protocol,
    // severity 4 is a hint and tag 1 means unnecessary code, which editors usually show faded.
    if (const Json* tags = d.Find("tags"))
      diags += "/tag" + tags->items()[0].Write();
    diags += " ";
  }
  EXPECT_EQ(diags, "unreachable@3:7-3:10/4/tag1 ");
}

}  // namespace
}  // namespace trevica
