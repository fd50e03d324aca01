// The JSON document, read back by python3's json module: a legacy run as
// the scan and chart produced it, and a modern run with every kind, verb
// and status, names in Shift-JIS and UTF-8, bad bytes and characters that
// need escaping.
#include "graph/json_writer.h"

#include <gtest/gtest.h>

#include "test_support/cobol_source.h"
#include "test_support/external_tool.h"
#include "test_support/kept_name.h"
#include "test_support/legacy_run.h"
#include "test_support/memory_copybook_finder.h"

namespace trevica {
namespace {

// One file comes from a real legacy scan and one is built by hand, so the test covers both a
// charted file and a failed one. The mode is left at its default, which the document must spell as
// "legacy".
TEST(RunJson, LegacyRunOfTheWorkedExample) {
  TREVICA_NEED_TOOL("python3", "python3");
  RunModel run;
  run.files.push_back(RunLegacy("DIR/PROG1.CBL", WorkedExampleSource()).file);
  FileModel bad;
  // The chart path must appear although the status is invalid: the "chart" value follows
  // has_chart, not the status. The file holds no program, so "programs" is an empty array and not
  // null.
  bad.source = "DIR/EMPTY.CBL";
  bad.chart = "DIR/EMPTY.HRC";
  bad.has_chart = true;
  bad.status = FileStatus::kInvalid;
  run.files.push_back(bad);
  // A legacy program has no name, hence null, and its units carry no "falls_through", "reachable"
  // or "flow" keys. CALC-PARA is the target of a link without being a unit, so a link's "to" must
  // not depend on finding one. The roots are the two sections that no link here targets, MAIN-SEC
  // and OLD-SEC.
  const char* expected = R"({"version": 1, "mode": "legacy", "files": [
    {"source": "DIR/PROG1.CBL", "chart": "DIR/PROG1.HRC", "status": "charted",
     "programs": [{"name": null,
       "units": [
        {"name": "MAIN-SEC", "kind": "section", "line": 11},
        {"name": "INIT-SEC", "kind": "section", "line": 20},
        {"name": "PROC-SEC", "kind": "section", "line": 25},
        {"name": "OPEN-FILES", "kind": "section", "line": 30},
        {"name": "OLD-SEC", "kind": "section", "line": 40}],
       "links": [
        {"from": "MAIN-SEC", "to": "INIT-SEC", "thru": null, "verb": "perform", "line": 12, "count": 1},
        {"from": "MAIN-SEC", "to": "PROC-SEC", "thru": null, "verb": "perform", "line": 13, "count": 2},
        {"from": "MAIN-SEC", "to": "'SUBPROG'", "thru": null, "verb": "call", "line": 15, "count": 1},
        {"from": "INIT-SEC", "to": "OPEN-FILES", "thru": null, "verb": "perform", "line": 21, "count": 1},
        {"from": "PROC-SEC", "to": "CALC-PARA", "thru": null, "verb": "perform", "line": 26, "count": 1}],
       "roots": ["MAIN-SEC", "OLD-SEC"]}]},
    {"source": "DIR/EMPTY.CBL", "chart": "DIR/EMPTY.HRC", "status": "invalid", "programs": []}]})";
  // An empty difference means the two texts parse to the same value, so the indentation and line
  // breaks of the expected text are free to differ from the writer's.
  EXPECT_EQ(PythonJsonDifference(RunJson(run), expected), "");
}

TEST(RunJson, ModernRunWithEveryKindVerbStatusAndEscape) {
  TREVICA_NEED_TOOL("python3", "python3");
  RunModel run;
  run.mode = ReadingMode::kModern;

  // A UTF-8 file: paragraphs in a section, an entry, THRU, every verb, a
  // link to another program, names that need escaping, a bad byte.
  FileModel utf8;
  utf8.source = "src/注文.cbl";
  utf8.chart = "src/注文.HRC";
  utf8.has_chart = true;
  utf8.encoding = TextEncoding::kUtf8;
  Program orders;
  orders.name = "ORDERS";
  orders.has_name = true;
  // The last number is the index of the section a paragraph lies in, -1 for none: 1 is MAIN-SEC,
  // so the three paragraphs must come out with "section": "MAIN-SEC". Reordering this list changes
  // the meaning of the indices used in the links, flags and roots below. The final name ends in a
  // byte that is never valid in UTF-8 and must come back as U+FFFD.
  orders.units = {{"ORDERS", UnitKind::kEntry, 5, -1},
                  {"MAIN-SEC", UnitKind::kSection, 10, -1},
                  {"P-100", UnitKind::kParagraph, 11, 1},
                  {"P-100-EXIT", UnitKind::kParagraph, 20, 1},
                  {"受注\xFF", UnitKind::kParagraph, 30, 1}};
  // Besides returning a link, each call appends an entry to orders.link_programs, so that list
  // runs parallel to orders.links. A braced list is evaluated from left to right, which keeps the
  // two in step. The default empty program still takes up a place, and the link is then written
  // without a "program" key.
  auto link = [&orders](int from, std::string to, std::string thru,
                        LinkVerb verb, std::uint64_t line, std::uint32_t count,
                        std::string program = "") {
    Link l;
    l.from = from;
    // The parameters are strings of the lambda itself and end when it returns, so the link takes
    // its names through KeptName instead of pointing into them.
    l.to = KeptName(to);
    l.thru = KeptName(thru);
    l.verb = verb;
    l.line = line;
    l.count = count;
    orders.link_programs.push_back(KeptName(program));
    return l;
  };
  // The first argument is an index into orders.units, and -1 stands for a link that starts in no
  // unit, which gives "from": null. With 2 the link starts in P-100, a paragraph, so
  // "from_section" is expected as well; with 0 or 1 it starts in an entry or a section and the key
  // is absent.
  orders.links = {
      link(0, "MAIN-SEC", "", LinkVerb::kPerform, 6, 1),
      link(2, "P-100", "P-100-EXIT", LinkVerb::kPerform, 12, 3),
      link(2, "'PRICE\"01'", "", LinkVerb::kCall, 13, 1, "PRICE\"01"),
      link(2, "\"A\\B\"", "", LinkVerb::kCicsLink, 14, 1),
      link(2, "'TAB\tCTL\x01'", "", LinkVerb::kCicsXctl, 15, 1),
      link(-1, "受注\xFF", "", LinkVerb::kSort, 16, 2),
      link(3, "P-100", "", LinkVerb::kGoto, 21, 2),
      link(3, "MAIN-SEC", "", LinkVerb::kAlter, 22, 1),
      link(1, "P-100-EXIT", "", LinkVerb::kCicsHandle, 23, 1),
  };
  // Both ends in the section: the link names it for each.
  orders.links[1].to_unit = 2;
  // The expected text has "to_section" for this link alone, since it is the one whose to_unit is
  // set. The goto back to P-100 has the same target name but no target unit, and so no
  // "to_section". thru_unit adds no key of its own.
  orders.links[1].thru_unit = 3;
  // Units 3 and 4 are P-100-EXIT and the paragraph with the bad byte. Each gets one flag turned
  // off while the other stays true, so swapped flags would show up as a difference.
  orders.units[3].falls_through = false;
  orders.units[4].reachable = false;
  orders.roots = {0};
  utf8.programs.push_back(orders);
  run.files.push_back(utf8);

  // A Shift-JIS file: 在庫 and 処理 as its bytes; a path that is not UTF-8
  // (but whose middle bytes happen to be one UTF-8 character, U+074C).
  FileModel sjis;
  // The path is read as UTF-8 whatever the file's encoding: 8D cannot start a character and
  // becomes U+FFFD, DD 8C is (0x1D << 6) + 0x0C = 0x74C, and C9 before a dot is U+FFFD again. A
  // hex escape takes in all hex digits that follow it, so the dot after \xC9 is also what ends
  // that escape.
  sjis.source = "old/\x8D\xDD\x8C\xC9.CBL";
  sjis.chart = "old/\x8D\xDD\x8C\xC9.HRC";
  sjis.has_chart = true;
  sjis.encoding = TextEncoding::kCp932;
  Program stock;
  // These are the same four bytes as in the path, but a program name is decoded by the file's
  // encoding, so here they must give 在庫.
  stock.name = "\x8D\xDD\x8C\xC9";
  stock.has_name = true;
  stock.units = {{"\x8F\x88\x97\x9D-SEC", UnitKind::kSection, 3, -1}};
  // This call of the lambda also adds an entry to orders.link_programs. That has no effect on the
  // document, because orders was copied into its file before.
  stock.links = {link(0, "\x8F\x88\x97\x9D-SEC", "", LinkVerb::kPerform, 4, 1)};
  // A false flow_exact must be written as "flow": "approximate". No root was set either, which
  // must give an empty array.
  stock.flow_exact = false;
  sjis.programs.push_back(stock);
  run.files.push_back(sjis);

  // Files that were not charted, one status each.
  const FileStatus kOthers[] = {FileStatus::kNotOpen, FileStatus::kReadError,
                                FileStatus::kOverflow, FileStatus::kDepthLimit};
  // These files leave has_chart at its default, so "chart" must be null in contrast to the invalid
  // file of the legacy test.
  for (FileStatus status : kOthers) {
    FileModel f;
    f.source = "X.CBL";
    f.status = status;
    run.files.push_back(f);
  }

  const char* expected = R"({"version": 1, "mode": "modern", "files": [
    {"source": "src/注文.cbl", "chart": "src/注文.HRC", "status": "charted",
     "programs": [{"name": "ORDERS",
       "units": [
        {"name": "ORDERS", "kind": "entry", "line": 5, "falls_through": true, "reachable": true},
        {"name": "MAIN-SEC", "kind": "section", "line": 10, "falls_through": true, "reachable": true},
        {"name": "P-100", "kind": "paragraph", "line": 11, "section": "MAIN-SEC", "falls_through": true, "reachable": true},
        {"name": "P-100-EXIT", "kind": "paragraph", "line": 20, "section": "MAIN-SEC", "falls_through": false, "reachable": true},
        {"name": "受注\uFFFD", "kind": "paragraph", "line": 30, "section": "MAIN-SEC", "falls_through": true, "reachable": false}],
       "links": [
        {"from": "ORDERS", "to": "MAIN-SEC", "thru": null, "verb": "perform", "line": 6, "count": 1},
        {"from": "P-100", "from_section": "MAIN-SEC", "to": "P-100", "to_section": "MAIN-SEC", "thru": "P-100-EXIT", "verb": "perform", "line": 12, "count": 3},
        {"from": "P-100", "from_section": "MAIN-SEC", "to": "'PRICE\"01'", "thru": null, "verb": "call", "line": 13, "count": 1, "program": "PRICE\"01"},
        {"from": "P-100", "from_section": "MAIN-SEC", "to": "\"A\\B\"", "thru": null, "verb": "cics-link", "line": 14, "count": 1},
        {"from": "P-100", "from_section": "MAIN-SEC", "to": "'TAB\tCTL\u0001'", "thru": null, "verb": "cics-xctl", "line": 15, "count": 1},
        {"from": null, "to": "受注\uFFFD", "thru": null, "verb": "sort", "line": 16, "count": 2},
        {"from": "P-100-EXIT", "from_section": "MAIN-SEC", "to": "P-100", "thru": null, "verb": "goto", "line": 21, "count": 2},
        {"from": "P-100-EXIT", "from_section": "MAIN-SEC", "to": "MAIN-SEC", "thru": null, "verb": "alter", "line": 22, "count": 1},
        {"from": "MAIN-SEC", "to": "P-100-EXIT", "thru": null, "verb": "cics-handle", "line": 23, "count": 1}],
       "roots": ["ORDERS"], "flow": "exact"}]},
    {"source": "old/\uFFFD\u074C\uFFFD.CBL", "chart": "old/\uFFFD\u074C\uFFFD.HRC", "status": "charted",
     "programs": [{"name": "在庫",
       "units": [{"name": "処理-SEC", "kind": "section", "line": 3, "falls_through": true, "reachable": true}],
       "links": [{"from": "処理-SEC", "to": "処理-SEC", "thru": null, "verb": "perform", "line": 4, "count": 1}],
       "roots": [], "flow": "approximate"}]},
    {"source": "X.CBL", "chart": null, "status": "not-open", "programs": []},
    {"source": "X.CBL", "chart": null, "status": "read-error", "programs": []},
    {"source": "X.CBL", "chart": null, "status": "overflow", "programs": []},
    {"source": "X.CBL", "chart": null, "status": "depth-limit", "programs": []}]})";
  const std::string document = RunJson(run);
  EXPECT_EQ(PythonJsonDifference(document, expected), "") << document;
  // Control characters are written as \u00XX, never as themselves.
  EXPECT_NE(document.find("TAB\\u0009CTL\\u0001"), std::string::npos);
}

TEST(RunJson, UnitsAndLinksFromCopybooksNameTheirFileAndEveryCopyIsListed) {
  TREVICA_NEED_TOOL("python3", "python3");
  MemoryFileSystem fs;
  fs.AddFile("src/PROG.CBL",
             "       PROCEDURE DIVISION.\n"
             "       MAIN SECTION.\n"
             "           COPY PARAS OF LIB.\n"
             "           COPY \"GONE\".\n"
             "           PERFORM P1.\n");
  fs.AddFile("src/PARAS.cpy",
             "       P1.\n"
             "           PERFORM P2.\n"
             "           COPY MORE.\n");
  fs.AddFile("src/MORE.cpy", "       P2.\n           PERFORM P1.\n");
  MemoryCopybookFinder finder(&fs);
  RunModel run;
  run.mode = ReadingMode::kModern;
  // The reference points into run.files and is good only until the next push_back, which may move
  // the elements. Everything set through it must come before the second file is added.
  FileModel& file =
      run.files.emplace_back(ScanWithCopybooks(&fs, "src/PROG.CBL", &finder));
  file.source = "src/PROG.CBL";
  FileModel plain;
  plain.source = "X.CBL";
  plain.status = FileStatus::kInvalid;
  run.files.push_back(plain);
  // A null "file" means the COPY stands in the source itself, and a null "path" that no file was
  // found for it. MORE is listed before GONE, in the order the expansion meets them. A file
  // without copybooks has no "copybooks" key at all.
  const char* expected = R"({"version": 1, "mode": "modern", "files": [
    {"source": "src/PROG.CBL", "chart": null, "status": "charted",
     "programs": [{"name": "PROG",
       "units": [
        {"name": "MAIN", "kind": "section", "line": 2, "falls_through": true, "reachable": true},
        {"name": "P1", "kind": "paragraph", "file": "src/PARAS.cpy", "line": 1, "section": "MAIN", "falls_through": true, "reachable": true},
        {"name": "P2", "kind": "paragraph", "file": "src/MORE.cpy", "line": 1, "section": "MAIN", "falls_through": true, "reachable": true}],
       "links": [
        {"from": "P1", "from_section": "MAIN", "to": "P2", "to_section": "MAIN", "thru": null, "verb": "perform", "file": "src/PARAS.cpy", "line": 2, "count": 1},
        {"from": "P2", "from_section": "MAIN", "to": "P1", "to_section": "MAIN", "thru": null, "verb": "perform", "file": "src/MORE.cpy", "line": 2, "count": 2}],
       "roots": ["MAIN"], "flow": "approximate"}],
     "copybooks": [
      {"name": "PARAS", "library": "LIB", "line": 3, "file": null, "path": "src/PARAS.cpy"},
      {"name": "MORE", "library": null, "line": 3, "file": "src/PARAS.cpy", "path": "src/MORE.cpy"},
      {"name": "GONE", "library": null, "line": 4, "file": null, "path": null}]},
    {"source": "X.CBL", "chart": null, "status": "invalid", "programs": []}]})";
  const std::string document = RunJson(run);
  EXPECT_EQ(PythonJsonDifference(document, expected), "") << document;
}

// With no file at all the document must still be complete, with its version, the default mode and
// an empty array.
TEST(RunJson, EmptyRun) {
  TREVICA_NEED_TOOL("python3", "python3");
  EXPECT_EQ(
      PythonJsonDifference(RunJson(RunModel{}),
                           R"({"version": 1, "mode": "legacy", "files": []})"),
      "");
}

}  // namespace
}  // namespace trevica
