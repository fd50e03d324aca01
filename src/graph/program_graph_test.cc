/*
 * These tests build small runs in memory, hand them to BuildProgramGraph and compare the whole
 * result as text. Calling and File make the COBOL side of a run, while JCL members are filled in
 * by hand. Describe flattens nodes, calls and unresolved calls in the order the graph holds them,
 * so a comparison checks order, merging and sites at once.
 */
#include "graph/program_graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trevica {
namespace {

// A modern program named |name| at |line| with a CALL per target.
Program Calling(const std::string& name, std::uint64_t line,
                const std::vector<std::string>& targets,
                std::uint64_t first_call_line = 10) {
  Program program;
  program.name = name;
  program.has_name = true;
  program.line = line;
  std::uint64_t at = first_call_line;
  for (const std::string& target : targets) {
    Link& link = program.links.emplace_back();
    link.to = program.names->Keep(target);
    link.verb = LinkVerb::kCall;
    link.line = at++;
  }
  return program;
}

FileModel File(const std::string& source, std::vector<Program> programs) {
  FileModel file;
  file.source = source;
  file.encoding = TextEncoding::kUtf8;
  file.programs = std::move(programs);
  return file;
}

// The graph in one line per node and call.
std::string Describe(const ProgramGraph& graph) {
  std::string out;
  // Only a node with a source gets a path and line, so an external prints as its kind and name
  // alone.
  for (const ProgramNode& node : graph.nodes)
    out += std::string(ProgramNodeKindName(node.kind)) + " " + node.name +
           (node.source.empty()
                ? ""
                : " " + node.source + ":" + std::to_string(node.line)) +
           "\n";
  for (const ProgramEdge& call : graph.calls) {
    // Both ends are indices into nodes and must be set: the default -1 would become a huge index
    // after the cast. The via of an edge is not printed, so these comparisons do not cover it.
    out += graph.nodes[static_cast<std::size_t>(call.from)].name + " -" +
           call.verb + "-> " +
           graph.nodes[static_cast<std::size_t>(call.to)].name + " @";
    for (const ProgramSite& site : call.sites)
      out += " " + graph.texts[site.file] + ":" + std::to_string(site.line) +
             (site.step == 0 ? "" : "/" + graph.texts[site.step]);
    out += "\n";
  }
  for (const UnresolvedCall& u : graph.unresolved)
    out += "unresolved " + u.from + " " + u.name + " " +
           graph.texts[u.site.file] + ":" + std::to_string(u.site.line) + "\n";
  return out;
}

TEST(ProgramGraphTest, OnlyAlphanumericLiteralsNameAProgram) {
  RunModel run;
  run.mode = ReadingMode::kModern;
  run.files.push_back(
      File("A.cbl", {Calling("A", 2,
                             {"'B'", "\"lower\"", "X'C1C2'", "N'AB'", "''",
                              "'   '", "WS-PGM", "'B'"})}));
  EXPECT_EQ(Describe(BuildProgramGraph(run, {})),
            "program A A.cbl:2\n"
            "external B\n"
            "external LOWER\n"
            "A -call-> B @ A.cbl:10 A.cbl:17\n"
            "A -call-> LOWER @ A.cbl:11\n"
            "unresolved A WS-PGM A.cbl:16\n");
}

TEST(ProgramGraphTest, NodesMergeByNameAndKindInWalkOrder) {
  RunModel run;
  run.mode = ReadingMode::kModern;
  // B is defined twice: the first in walk order gives its source and line,
  // and both give their calls. A nested program comes at its line.
  run.files.push_back(File("x/B.cbl", {Calling("B", 3, {"'Z'"})}));
  run.files.push_back(File("x/A.cbl", {Calling("A", 2, {"'b'", "'Y'"}),
                                       Calling("A2", 9, {"'Z'"}, 12)}));
  run.files.push_back(File("y/B.cbl", {Calling("b", 5, {"'X'"}, 20)}));
  // This file has no programs and only holds index 3, which member.file refers to; the calls of
  // the job are thus expected after those of y/B.cbl.
  run.files.emplace_back().source = "jobs/J.jcl";  // the member's place
  JclFile member;
  member.file = 3;
  member.source = "jobs/J.jcl";
  JclUnit& job = member.member.units.emplace_back();
  job.name = "B";  // a job of a program's name: a node of its own
  job.line = 1;
  job.calls.push_back({"A", JclVerb::kExec, 3, "S1"});
  job.calls.push_back({"P", JclVerb::kExecProc, 4, "S2"});
  // No unit of the member is called Q, so it is expected as an external, unlike P, which is
  // defined below.
  job.calls.push_back({"Q", JclVerb::kExecProc, 5, "S3"});
  JclUnit& proc = member.member.units.emplace_back();
  proc.name = "P";
  proc.proc = true;
  proc.line = 7;
  // A name holding an ampersand is expected as an external under that very text, not as an
  // unresolved call; in byte order it comes before the letters.
  proc.calls.push_back({"&PGM", JclVerb::kExec, 8, "P1"});
  EXPECT_EQ(Describe(BuildProgramGraph(run, {member})),
            "program B x/B.cbl:3\n"
            "program A x/A.cbl:2\n"
            "program A2 x/A.cbl:9\n"
            "job B jobs/J.jcl:1\n"
            "proc P jobs/J.jcl:7\n"
            "external &PGM\n"
            "external Q\n"
            "external X\n"
            "external Y\n"
            "external Z\n"
            "B -call-> Z @ x/B.cbl:10\n"
            "A -call-> B @ x/A.cbl:10\n"
            "A -call-> Y @ x/A.cbl:11\n"
            "A2 -call-> Z @ x/A.cbl:12\n"
            "B -call-> X @ y/B.cbl:20\n"
            "B -exec-> A @ jobs/J.jcl:3/S1\n"
            "B -exec-proc-> P @ jobs/J.jcl:4/S2\n"
            "B -exec-proc-> Q @ jobs/J.jcl:5/S3\n"
            "P -exec-> &PGM @ jobs/J.jcl:8/P1\n");
}

TEST(ProgramGraphTest, KeepingOnlyTheCallsDrawsTheSameGraph) {
  RunModel run;
  run.mode = ReadingMode::kModern;
  // A PERFORM before the calls, so that the calls' links move; the call
  // through WS-X is resolved by a MOVE and has two statements.
  Program program = Calling("A", 2, {});
  program.units.push_back({"MAIN", UnitKind::kParagraph, 5});
  Link& perform = program.links.emplace_back();
  perform.to = program.names->Keep("MAIN");
  perform.verb = LinkVerb::kPerform;
  perform.line = 30;
  for (const char* target : {"'B'", "WS-X"}) {
    Link& link = program.links.emplace_back();
    link.to = program.names->Keep(target);
    link.verb = LinkVerb::kCall;
    link.line = program.links.size() * 10;
  }
  ProgramCall& through = program.calls.emplace_back();
  // An index into links: the PERFORM is 0, 'B' is 1 and WS-X is 2.
  through.link = 2;
  through.through_name = true;
  through.values.push_back(
      {program.names->Keep("'C'"), ValueVia::kMove, NameView()});
  through.first_site = 0;
  through.site_count = 2;
  program.call_sites = {{20, 0}, {25, 0}};
  run.files.push_back(File("A.cbl", {program}));
  // Taken first, because KeepOnlyProgramCalls changes the file in place.
  const std::string before = Describe(BuildProgramGraph(run, {}));
  EXPECT_EQ(before,
            "program A A.cbl:2\nexternal B\nexternal C\n"
            "A -call-> B @ A.cbl:20\nA -call-> C @ A.cbl:20 A.cbl:25\n");
  KeepOnlyProgramCalls(&run.files[0]);
  const Program& kept = run.files[0].programs[0];
  EXPECT_TRUE(kept.units.empty());
  EXPECT_EQ(kept.links.size(), 2u);
  // With the PERFORM gone, WS-X moves from index 2 to 1. A call still holding 2 would point past
  // the two links that remain.
  EXPECT_EQ(kept.calls[0].link, 1);
  EXPECT_EQ(Describe(BuildProgramGraph(run, {})), before);
}

}  // namespace
}  // namespace trevica
