// Which CALL and CICS links name a program of the run, and where a call
// enters it.
#include "core/program_links.h"

#include <gtest/gtest.h>

namespace trevica {
namespace {

// Builds a program whose root is unit 0 and whose entry unit is unit 1, so that a test can tell
// from ProgramRef::entry which of the two was chosen. |name| is also the name of the entry unit.
Program Named(const std::string& name, bool has_name) {
  Program p;
  p.name = name;
  p.has_name = has_name;
  p.units = {{"MAIN", UnitKind::kSection, 1, -1},
             {name, UnitKind::kEntry, 2, -1}};
  p.roots = {0};
  return p;
}

// The encoding matches the one the tests pass to FindCallee, since names are turned into keys with
// the encoding of their file.
FileModel File(const std::string& source, std::vector<Program> programs) {
  FileModel f;
  f.source = source;
  f.encoding = TextEncoding::kUtf8;
  f.programs = std::move(programs);
  return f;
}

TEST(LinkProgramsOfRun, WhichCalleesNameAProgram) {
  struct Case {
    const char* name;
    ReadingMode mode;
    LinkVerb verb;
    const char* callee;
    const char* program;  // link_programs afterwards
  };
  // All rows call into dir/PayCalc.cbl, which holds TAXPGM and then SUBPGM. The name expected is
  // the program's own, not the callee's spelling: "paycalc" gives "PayCalc" in legacy mode, and in
  // modern mode it gives TAXPGM, because a base name stands for the first program of its file.
  const Case kCases[] = {
      {"legacy base name", ReadingMode::kLegacy, LinkVerb::kCall, "'PAYCALC'",
       "PayCalc"},
      {"legacy in other letters", ReadingMode::kLegacy, LinkVerb::kCall,
       "\"paycalc\"", "PayCalc"},
      {"legacy ignores PROGRAM-IDs", ReadingMode::kLegacy, LinkVerb::kCall,
       "'TAXPGM'", ""},
      {"modern PROGRAM-ID", ReadingMode::kModern, LinkVerb::kCall, "'taxpgm'",
       "TAXPGM"},
      {"modern base name gives the PROGRAM-ID", ReadingMode::kModern,
       LinkVerb::kCicsLink, "'paycalc'", "TAXPGM"},
      {"second program of a file", ReadingMode::kModern, LinkVerb::kCicsXctl,
       "'SUBPGM'", "SUBPGM"},
      {"a data name is no literal", ReadingMode::kModern, LinkVerb::kCall,
       "TAXPGM", ""},
      {"PERFORM of a literal", ReadingMode::kModern, LinkVerb::kPerform,
       "'TAXPGM'", ""},
      {"unmatched quotes", ReadingMode::kModern, LinkVerb::kCall, "'TAXPGM\"",
       ""},
      {"a program not in the run", ReadingMode::kModern, LinkVerb::kCall,
       "'OTHER'", ""},
      {"the directory is not part of it", ReadingMode::kLegacy, LinkVerb::kCall,
       "'dir/PayCalc'", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunModel run;
    run.mode = c.mode;
    // Only the modern rows have PROGRAM-IDs, so a legacy program can be found by its file's base
    // name alone.
    const bool named = c.mode == ReadingMode::kModern;
    run.files.push_back(File("dir/PayCalc.cbl",
                             {Named("TAXPGM", named), Named("SUBPGM", named)}));
    FileModel caller = File("CALLER.CBL", {Named("CALLER", named)});
    Link link;
    link.from = 0;
    link.to = c.callee;
    link.verb = c.verb;
    caller.programs[0].links.push_back(link);
    // Two old names for a single link: linking must both shrink the list to one and replace what
    // it held, also in the rows that expect an empty name.
    caller.programs[0].link_programs = {"stale", "stale"};
    run.files.push_back(caller);
    LinkProgramsOfRun(&run);
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(run.files[1].programs[0].link_programs.size(), 1u);
    EXPECT_EQ(run.files[1].programs[0].link_programs[0], c.program);
  }
}

TEST(LinkProgramsOfRun, ACallThroughADataNameReachesEachLiteralItIsGiven) {
  // Each literal names a program by the rule of a literal callee; the
  // link itself names none.
  RunModel run;
  run.mode = ReadingMode::kModern;
  run.files.push_back(File("dir/PayCalc.cbl", {Named("TAXPGM", true)}));
  FileModel caller = File("CALLER.CBL", {Named("CALLER", true)});
  Program& p = caller.programs[0];
  Link link;
  link.from = 0;
  link.to = "WS-PGM";
  link.verb = LinkVerb::kCicsXctl;
  p.links.push_back(link);
  ProgramCall call;
  call.link = 0;
  call.through_name = true;
  // The first literal matches by PROGRAM-ID in other letters, the second by base name, and the
  // third matches nothing, so its old name must be cleared and not kept.
  call.values = {{"'taxpgm'", ValueVia::kValue, "stale"},
                 {"'PAYCALC'", ValueVia::kMove, {}},
                 {"'OTHER'", ValueVia::kMove, "stale"}};
  p.calls.push_back(call);
  run.files.push_back(caller);
  LinkProgramsOfRun(&run);
  const Program& linked = run.files[1].programs[0];
  // WS-PGM has no quotes and so is no literal; what it can reach is recorded in the call's values
  // only.
  EXPECT_EQ(linked.link_program(0), "");
  ASSERT_EQ(linked.calls.size(), 1u);
  // The address is compared, so call_of must return the stored call itself and not an equal one.
  ASSERT_EQ(linked.call_of(0), &linked.calls[0]);
  // There is only link 0, so no call belongs to link 1.
  EXPECT_EQ(linked.call_of(1), nullptr);
  const std::vector<NameValue>& values = linked.calls[0].values;
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].program, "TAXPGM");
  EXPECT_EQ(values[1].program, "TAXPGM");
  EXPECT_EQ(values[2].program, "");
}

TEST(ProgramIndex, WhereACallEnters) {
  // Modern: the program's entry unit; legacy: its first root; -1 when it
  // has neither.
  for (ReadingMode mode : {ReadingMode::kModern, ReadingMode::kLegacy}) {
    const bool modern = mode == ReadingMode::kModern;
    SCOPED_TRACE(modern ? "modern" : "legacy");
    RunModel run;
    run.mode = mode;
    Program bare = Named("BARE", modern);
    // Without units and roots there is nothing to enter, yet the program must still be found by
    // name.
    bare.units.clear();
    bare.roots.clear();
    run.files.push_back(File("A.CBL", {Named("APGM", modern)}));
    run.files.push_back(File("B.CBL", {bare}));
    const ProgramIndex index(run);
    // The callee differs by mode because a PROGRAM-ID can be called only in modern mode; legacy
    // goes by the file, so A.CBL is 'A'.
    const ProgramRef* a =
        index.FindCallee(modern ? "'APGM'" : "'A'", TextEncoding::kUtf8);
    ASSERT_NE(a, nullptr);
    // Unit 1 is of kind kEntry in both modes, but legacy does not look for it and takes the root,
    // unit 0.
    EXPECT_EQ(a->entry, modern ? 1 : 0);
    const ProgramRef* b =
        index.FindCallee(modern ? "'BARE'" : "'B'", TextEncoding::kUtf8);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->entry, -1);
    // Looking up the stored name must lead back to the same ProgramRef, which is how a reader of
    // link_programs finds the program again.
    EXPECT_EQ(index.FindProgram(a->name), a);
  }
}

TEST(ProgramIndex, AnEmptyLiteralNamesNoProgram) {
  // Not even a program whose PROGRAM-ID was an empty literal.
  RunModel run;
  run.mode = ReadingMode::kModern;
  run.files.push_back(File("A.CBL", {Named("", true)}));
  const ProgramIndex index(run);
  EXPECT_EQ(index.FindCallee("''", TextEncoding::kUtf8), nullptr);
  // The base name still finds the program, which shows that it is in the index and that the null
  // above comes from the empty literal.
  EXPECT_NE(index.FindCallee("'A'", TextEncoding::kUtf8), nullptr);
}

}  // namespace
}  // namespace trevica
