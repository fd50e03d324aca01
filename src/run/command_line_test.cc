/*
 * Checks how ParseCommandLine turns arguments and environment strings into RunOptions. Parse
 * builds the null-terminated arrays that a process would receive, and the tests compare the fields
 * of the returned options. Two tables carry the bulk of the cases: kCases for usage, targets,
 * slash options and errors, kCopyCases for copybook paths and extensions. The long options, the
 * walk options and the length limit of the hide argument have tests of their own. Each call of
 * Parse yields a fresh RunOptions, so no case depends on the one before it.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trevica {
namespace {

using Names = std::vector<std::string>;

// Parses "trevica" followed by |args|, in an environment of |env|.
RunOptions Parse(const Names& args, const Names& env = {}) {
  // The arrays hold borrowed pointers into |args| and |env|; both outlive the call, even when they
  // are temporaries of the caller's expression.
  std::vector<const char*> argv = {"trevica"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  std::vector<const char*> envp;
  for (const std::string& e : env) envp.push_back(e.c_str());
  // With an empty |env| the array still holds this one null pointer, so the parser gets an
  // environment without entries and the variables of the test process play no part.
  envp.push_back(nullptr);
  // The count includes the program name but not the closing null pointer: for {"P.CBL", "/T"} it
  // is 3, while |argv| has 4 elements.
  return ParseCommandLine(static_cast<int>(args.size()) + 1, argv.data(),
                          envp.data());
}

// One row of kCases. Rows are filled in by position, so the order of the members is part of the
// table: swapping |usage| and |version|, both bool, would still compile and change what every row
// expects.
struct CommandLineCase {
  const char* label;
  Names args;
  bool usage;
  bool version;
  Names targets;
  bool tag;
  const char* hide;
  // Last and with a default, so that a row expecting no error can leave it out.
  const char* error = "";
};

// After the label and the arguments, a row gives usage, version, targets, tag, hide and, where
// needed, the error. A usage request in argument 1 leaves everything else untouched: {"/?",
// "PROG.CBL", "/T"} expects no targets and no tag. After an error the scan goes on, so {"-x",
// "-y", "P.CBL"} names -x, the first, and still expects P.CBL among the targets. With an error
// set, usage is expected to be false even when --help follows.
const CommandLineCase kCases[] = {
    // The usage request: nothing else is examined.
    {"no arguments", {}, true, false, {}, false, ""},
    {"empty first argument", {""}, true, false, {}, false, ""},
    {"all-blank first argument", {"    "}, true, false, {}, false, ""},
    {"blank first argument, options after it",
     {"  ", "/T", "/H:SUB99"},
     true,
     false,
     {},
     false,
     ""},
    {"/? alone", {"/?"}, true, false, {}, false, ""},
    {"/? with trailing spaces", {"/?   "}, true, false, {}, false, ""},
    {"/? then a file and /T",
     {"/?", "PROG.CBL", "/T"},
     true,
     false,
     {},
     false,
     ""},
    {"--help", {"--help", "/T"}, true, false, {}, false, ""},
    {"-h", {"-h"}, true, false, {}, false, ""},
    {"--version", {"--version", "/T"}, false, true, {}, false, ""},
    {"--help after a target",
     {"PROG.CBL", "--help"},
     true,
     false,
     {"PROG.CBL"},
     false,
     ""},
    {"--version after a target",
     {"PROG.CBL", "--version"},
     false,
     true,
     {"PROG.CBL"},
     false,
     ""},

    // Targets.
    {"/? followed by more characters is a target",
     {"/?X"},
     false,
     false,
     {"/?X"},
     false,
     ""},
    {"/? after a target is a target",
     {"P.CBL", "/?"},
     false,
     false,
     {"P.CBL", "/?"},
     false,
     ""},
    {"several targets in order",
     {"B.cbl", "A.cbl", "/T", "C.cbl"},
     false,
     false,
     {"B.cbl", "A.cbl", "C.cbl"},
     true,
     ""},
    {"an option first, the target after it",
     {"/T", "PROG.CBL"},
     false,
     false,
     {"PROG.CBL"},
     true,
     ""},
    {"options but no target", {"/T", "/H:X"}, false, false, {}, true, "/H:X"},
    {"blank arguments are ignored",
     {"A.cbl", "", "  ", "B.cbl"},
     false,
     false,
     {"A.cbl", "B.cbl"},
     false,
     ""},
    {"trailing spaces of a target are dropped",
     {"PROG.CBL   ", "/T"},
     false,
     false,
     {"PROG.CBL"},
     true,
     ""},
    {"a target holding a space is one target",
     {"my dir/a b.CBL", "/T"},
     false,
     false,
     {"my dir/a b.CBL"},
     true,
     ""},
    {"an unknown slash option is a target",
     {"PROG.CBL", "/X", "/TAG"},
     false,
     false,
     {"PROG.CBL", "/X", "/TAG"},
     false,
     ""},
    {"an absolute path is never the hide option",
     {"/home/me/P.CBL", "/T"},
     false,
     false,
     {"/home/me/P.CBL"},
     true,
     ""},
    {"a path beginning with /h",
     {"/h/P.CBL"},
     false,
     false,
     {"/h/P.CBL"},
     false,
     ""},

    // /T and /H anywhere.
    {"/t", {"PROG.CBL", "/t"}, false, false, {"PROG.CBL"}, true, ""},
    {"/T with trailing spaces",
     {"PROG.CBL", "/T  "},
     false,
     false,
     {"PROG.CBL"},
     true,
     ""},
    {"/T far along",
     {"A", "B", "C", "D", "/T"},
     false,
     false,
     {"A", "B", "C", "D"},
     true,
     ""},
    {"/H then /T",
     {"PROG.CBL", "/H:SUB99", "/T"},
     false,
     false,
     {"PROG.CBL"},
     true,
     "/H:SUB99"},
    {"the first /H wins",
     {"PROG.CBL", "/h:SUB98", "/H:SUB99"},
     false,
     false,
     {"PROG.CBL"},
     false,
     "/h:SUB98"},
    {"/H alone", {"PROG.CBL", "/H"}, false, false, {"PROG.CBL"}, false, "/H"},
    {"a hide argument holding a space",
     {"PROG.CBL", "/H:A B", "/T"},
     false,
     false,
     {"PROG.CBL"},
     true,
     "/H:A B"},

    // "--" ends the options.
    {"options after --",
     {"--", "/T", "-x.cbl", "--modern"},
     false,
     false,
     {"/T", "-x.cbl", "--modern"},
     false,
     ""},
    {"options before --",
     {"/T", "--", "A.cbl"},
     false,
     false,
     {"A.cbl"},
     true,
     ""},

    // Errors.
    {"an unknown long option",
     {"PROG.CBL", "--frobnicate"},
     false,
     false,
     {"PROG.CBL"},
     false,
     "",
     "trevica: unknown option '--frobnicate'"},
    {"a dash alone",
     {"PROG.CBL", "-"},
     false,
     false,
     {"PROG.CBL"},
     false,
     "",
     "trevica: unknown option '-'"},
    {"the first unknown option is named",
     {"-x", "-y", "P.CBL"},
     false,
     false,
     {"P.CBL"},
     false,
     "",
     "trevica: unknown option '-x'"},
    {"an error wins over --help",
     {"P.CBL", "-x", "--help"},
     false,
     false,
     {"P.CBL"},
     false,
     "",
     "trevica: unknown option '-x'"},
    {"an unknown graph format",
     {"P.CBL", "--graph=png"},
     false,
     false,
     {"P.CBL"},
     false,
     "",
     "trevica: unknown graph format 'png' (json, dot, mermaid or svg)"},
    {"--callers= without a name",
     {"P.CBL", "--callers="},
     false,
     false,
     {"P.CBL"},
     false,
     "",
     "trevica: --callers= needs a section, paragraph or program name"},
    {"--output-dir= without a directory",
     {"P.CBL", "--output-dir="},
     false,
     false,
     {"P.CBL"},
     false,
     "",
     "trevica: --output-dir= needs a directory"},
    {"--no-chart with --output-dir, in either order",
     {"--output-dir=out", "P.CBL", "--no-chart"},
     false,
     false,
     {"P.CBL"},
     false,
     "",
     "trevica: --no-chart and --output-dir exclude each other"},
    {"the exclusion wins over --help",
     {"--no-chart", "--help", "--output-dir=out"},
     false,
     false,
     {},
     false,
     "",
     "trevica: --no-chart and --output-dir exclude each other"},
    {"an unknown level",
     {"P.CBL", "--level=file"},
     false,
     false,
     {"P.CBL"},
     false,
     "",
     "trevica: unknown level 'file' (unit or program)"},
    {"--exclude= without a pattern",
     {"P.CBL", "--exclude="},
     false,
     false,
     {"P.CBL"},
     false,
     "",
     "trevica: --exclude= needs a pattern"},
};

// Compares six fields for every row, with non-fatal checks, so that one wrong field hides neither
// the others nor the later rows.
TEST(CommandLineTest, FormsTheRunOptions) {
  for (const CommandLineCase& c : kCases) {
    // Puts the row's label into each failure message, since all rows fail at the same source
    // lines.
    SCOPED_TRACE(c.label);
    RunOptions o = Parse(c.args);
    EXPECT_EQ(o.show_usage, c.usage);
    EXPECT_EQ(o.version_only, c.version);
    EXPECT_EQ(o.targets, c.targets);
    EXPECT_EQ(o.tag_jump, c.tag);
    // Compares a std::string with a C string by content, so a row without a hide option must give
    // "" and not a null pointer.
    EXPECT_EQ(o.hide_option, c.hide);
    EXPECT_EQ(o.error, c.error);
  }
}

// Mixes the target in among the long options, to show that their place does not matter, then
// checks the options that were not given for their defaults.
TEST(CommandLineTest, LongOptions) {
  RunOptions o = Parse({"--modern", "P.CBL", "--free", "--graph=mermaid",
                        "--callers=9900-ABEND", "--brief"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.targets, Names{"P.CBL"});
  EXPECT_TRUE(o.modern);
  EXPECT_TRUE(o.free_format);
  EXPECT_TRUE(o.brief);
  EXPECT_EQ(o.graph, GraphFormat::kMermaid);
  EXPECT_TRUE(o.callers);
  // The name is all the text after "=", with its digits and hyphen kept as written.
  EXPECT_EQ(o.callers_name, "9900-ABEND");
  EXPECT_EQ(o.output_dir, "");
  EXPECT_FALSE(o.no_chart);
  EXPECT_EQ(Parse({"--output-dir=out/charts", "P.CBL"}).output_dir,
            "out/charts");
  EXPECT_TRUE(Parse({"P.CBL", "--no-chart"}).no_chart);

  // The remaining formats, each in a run of its own; mermaid is covered by the command line above.
  const struct {
    const char* arg;
    GraphFormat format;
  } formats[] = {{"--graph=json", GraphFormat::kJson},
                 {"--graph=dot", GraphFormat::kDot},
                 {"--graph=svg", GraphFormat::kSvg}};
  for (const auto& f : formats)
    EXPECT_EQ(Parse({"P.CBL", f.arg}).graph, f.format) << f.arg;
  EXPECT_EQ(Parse({"P.CBL"}).graph, GraphFormat::kNone);
}

// The extensions expected when no --copy-ext is given. The empty first item stands for the name as
// written. This must stay above kCopyCases, which copies it: objects of one source file that need
// run-time construction are constructed in the order of their definitions.
const Names kDefaultExtensions = {"",     ".cpy", ".CPY",  ".cbl", ".CBL",
                                  ".cob", ".COB", ".copy", ".COPY"};

// One row of kCopyCases. Six members in a row have the same type, so a list put in the wrong place
// still compiles; an empty {} has to be written for each list that is expected to be empty.
// |paths| and |cobcpy| are separate because the command line's directories and those of the
// environment are kept in separate lists.
struct CopyOptionCase {
  const char* label;
  Names args;
  Names env;
  Names paths;
  Names cobcpy;
  Names extensions;
  Names targets;
  const char* error = "";
};

// Empty items are treated differently by the two lists. "COBCPY=:x::/y/z:" splits at ":" into "",
// "x", "", "/y/z" and "", of which only "x" and "/y/z" are expected, while "--copy-ext=.inc,,.CPY"
// keeps its empty middle item. The neighbours HOME and COBCPYX show that the variable's whole name
// must match. A path given twice stays twice, and a failed -I or --copy-path= adds none.
const CopyOptionCase kCopyCases[] = {
    {"none", {"P.CBL"}, {}, {}, {}, kDefaultExtensions, {"P.CBL"}},
    {"every form of a copy path, in the order given",
     {"--copy-path=a", "P.CBL", "-I", "b", "-Ic/", "--copy-path=a"},
     {},
     {"a", "b", "c/", "a"},
     {},
     kDefaultExtensions,
     {"P.CBL"}},
    {"-I takes the next argument whatever it is",
     {"-I", "--modern", "P.CBL"},
     {},
     {"--modern"},
     {},
     kDefaultExtensions,
     {"P.CBL"}},
    {"after -- every argument is a target",
     {"-Ia", "--", "-Ib", "--copy-path=c", "--copy-ext=.x"},
     {},
     {"a"},
     {},
     kDefaultExtensions,
     {"-Ib", "--copy-path=c", "--copy-ext=.x"}},
    {"--copy-ext replaces the list; an empty item stays",
     {"--copy-ext=.inc,,.CPY", "P.CBL"},
     {},
     {},
     {},
     {".inc", "", ".CPY"},
     {"P.CBL"}},
    {"--copy-ext= alone: the name as written only",
     {"--copy-ext=", "P.CBL"},
     {},
     {},
     {},
     {""},
     {"P.CBL"}},
    {"the last --copy-ext holds",
     {"--copy-ext=.a", "--copy-ext=.b", "P.CBL"},
     {},
     {},
     {},
     {".b"},
     {"P.CBL"}},
    {"COBCPY's non-empty items, after the command line's paths",
     {"-Ia", "P.CBL"},
     {"HOME=/h", "COBCPY=:x::/y/z:", "COBCPYX=no"},
     {"a"},
     {"x", "/y/z"},
     kDefaultExtensions,
     {"P.CBL"}},
    {"an empty COBCPY",
     {"P.CBL"},
     {"COBCPY="},
     {},
     {},
     kDefaultExtensions,
     {"P.CBL"}},
    {"-I at the end",
     {"P.CBL", "-I"},
     {},
     {},
     {},
     kDefaultExtensions,
     {"P.CBL"},
     "trevica: -I needs a directory"},
    {"--copy-path= without a directory",
     {"--copy-path=", "P.CBL"},
     {},
     {},
     {},
     kDefaultExtensions,
     {"P.CBL"},
     "trevica: --copy-path= needs a directory"},
    {"-I before an empty argument",
     {"-I", "", "P.CBL"},
     {},
     {},
     {},
     kDefaultExtensions,
     {"P.CBL"},
     "trevica: -I needs a directory"},
};

// The --include and --exclude globs go into one list, because the last rule that matches decides
// in the walk; two separate lists would lose which came later.
TEST(CommandLineTest, WalkOptionsInTheirOrder) {
  RunOptions o = Parse({"-R", "src", "--include=*.cpy", "--level=program",
                        "--exclude=test/**", "--include=a/b"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.targets, Names{"src"});
  EXPECT_TRUE(o.recursive);
  EXPECT_EQ(o.level, GraphLevel::kProgram);
  // Fatal, unlike the other checks, because the lines below index the vector and would read past
  // its end if it were shorter.
  ASSERT_EQ(o.path_rules.size(), 3u);
  EXPECT_TRUE(o.path_rules[0].include);
  EXPECT_EQ(o.path_rules[0].glob, "*.cpy");
  EXPECT_FALSE(o.path_rules[1].include);
  EXPECT_EQ(o.path_rules[1].glob, "test/**");
  EXPECT_EQ(o.path_rules[2].glob, "a/b");
  EXPECT_TRUE(Parse({"--recursive", "src"}).recursive);
  EXPECT_EQ(Parse({"--level=unit", "P.CBL"}).level, GraphLevel::kUnit);
  EXPECT_FALSE(Parse({"P.CBL"}).recursive);
}

// Runs each row with its own environment and checks the three copybook lists along with targets
// and error, so that an argument taken by -I is also seen to be missing from the targets.
TEST(CommandLineTest, CopybookSearchOptionsAndCobcpy) {
  for (const CopyOptionCase& c : kCopyCases) {
    SCOPED_TRACE(c.label);
    RunOptions o = Parse(c.args, c.env);
    EXPECT_EQ(o.copy.paths, c.paths);
    EXPECT_EQ(o.copy.cobcpy, c.cobcpy);
    EXPECT_EQ(o.copy.extensions, c.extensions);
    EXPECT_EQ(o.targets, c.targets);
    EXPECT_EQ(o.error, c.error);
  }
  // The copybook options are taken in the default mode too.
  RunOptions o = Parse({"-Icpy", "P.CBL"});
  EXPECT_FALSE(o.modern);
  EXPECT_EQ(o.copy.paths, Names{"cpy"});
}

// The loop adds 10 characters at a time to the 3 of "/H:" and stops at 203, well past the limit.
// The first 128 are 3 + 12 * 10 + 5, so the cut falls inside the thirteenth name, after "ABCDE":
// it is made by length and not at a comma.
TEST(CommandLineTest, HideArgumentIsCutTo128Characters) {
  std::string names = "/H:";
  while (names.size() < 200) names += "ABCDEFGHI,";
  RunOptions o = Parse({"PROG.CBL", names});
  EXPECT_EQ(o.hide_option, names.substr(0, 128));
}

}  // namespace
}  // namespace trevica
