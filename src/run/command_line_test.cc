#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trevica {
namespace {

// Parses "trevica" followed by |args|.
RunOptions Parse(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"trevica"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(args.size()) + 1, argv.data());
}

struct CommandLineCase {
  const char* label;
  std::vector<std::string> args;
  bool usage;
  bool version;
  const char* target;
  const char* prefix;
  bool tag;
  const char* hide;
};

const CommandLineCase kCases[] = {
    // The usage request: nothing else is examined.
    {"no arguments", {}, true, false, "", "", false, ""},
    {"empty first token", {""}, true, false, "", "", false, ""},
    {"all-blank first token", {"    "}, true, false, "", "", false, ""},
    {"blank target, options after it",
     {"  ", "/T", "/H:SUB99"}, true, false, "", "", false, ""},
    {"/? alone", {"/?"}, true, false, "", "", false, ""},
    {"/? with trailing spaces", {"/?   "}, true, false, "", "", false, ""},
    {"/? then a file and /T",
     {"/?", "PROG.CBL", "/T"}, true, false, "", "", false, ""},
    {"--help", {"--help", "/T"}, true, false, "", "", false, ""},
    {"-h", {"-h"}, true, false, "", "", false, ""},
    {"--version", {"--version", "/T"}, false, true, "", "", false, ""},

    // Not the usage request.
    {"/? followed by more characters is a target",
     {"/?X"}, false, false, "/?X", "/", false, ""},
    {"--version is recognised only as token 1",
     {"PROG.CBL", "--version"}, false, false, "PROG.CBL", "", false, ""},
    {"an option as token 1 is the target",
     {"/T", "PROG.CBL"}, false, false, "/T", "/", false, ""},

    // Tag jump.
    {"/t", {"PROG.CBL", "/t"}, false, false, "PROG.CBL", "", true, ""},
    {"/T as token 3", {"PROG.CBL", "/X", "/T"}, false, false, "PROG.CBL", "",
     true, ""},
    {"/TAG is not /T", {"PROG.CBL", "/TAG"}, false, false, "PROG.CBL", "",
     false, ""},
    {"/T with trailing spaces", {"PROG.CBL", "/T  "}, false, false,
     "PROG.CBL", "", true, ""},
    {"/T as token 4 is never looked at", {"PROG.CBL", "/X", "/Y", "/T"},
     false, false, "PROG.CBL", "", false, ""},

    // Hide option.
    {"/H then /T", {"PROG.CBL", "/H:SUB99", "/T"}, false, false, "PROG.CBL",
     "", true, "/H:SUB99"},
    {"/T then /H", {"PROG.CBL", "/T", "/H:SUB99"}, false, false, "PROG.CBL",
     "", true, "/H:SUB99"},
    {"/H as token 4 is never looked at", {"PROG.CBL", "/X", "/T", "/H:SUB99"},
     false, false, "PROG.CBL", "", true, ""},
    {"the second token wins", {"PROG.CBL", "/h:SUB98", "/H:SUB99"}, false,
     false, "PROG.CBL", "", false, "/h:SUB98"},
    {"/H alone", {"PROG.CBL", "/H"}, false, false, "PROG.CBL", "", false,
     "/H"},
    {"a hide token holding a space stays one token",
     {"PROG.CBL", "/H:A B", "/T"}, false, false, "PROG.CBL", "", true,
     "/H:A B"},

    // Target file name and directory prefix.
    {"trailing spaces of the target are dropped", {"PROG.CBL   ", "/T"},
     false, false, "PROG.CBL", "", true, ""},
    {"a target longer than 32 characters is kept whole",
     {"ABCDEFGHIJ/KLMNOPQRSTUVWXYZ/0123456789.CBL"}, false, false,
     "ABCDEFGHIJ/KLMNOPQRSTUVWXYZ/0123456789.CBL",
     "ABCDEFGHIJ/KLMNOPQRSTUVWXYZ/", false, ""},
    {"backslash prefix", {"SRC\\PROG0*.SRC"}, false, false, "SRC\\PROG0*.SRC",
     "SRC\\", false, ""},
    {"the last of mixed separators", {"a/b\\c/X"}, false, false, "a/b\\c/X",
     "a/b\\c/", false, ""},
    {"a backslash after a slash", {"a\\b/c\\X.CBL"}, false, false,
     "a\\b/c\\X.CBL", "a\\b/c\\", false, ""},
    {"a colon is an ordinary character", {"C:PROG01.SRC"}, false, false,
     "C:PROG01.SRC", "", false, ""},
    {"drive and directory", {"A:\\X\\Y.CBL"}, false, false, "A:\\X\\Y.CBL",
     "A:\\X\\", false, ""},
    {"a target holding a space is one token", {"my dir/a b.CBL", "/T"},
     false, false, "my dir/a b.CBL", "my dir/", true, ""},
};

TEST(CommandLineTest, FormsTheRunOptions) {
  for (const CommandLineCase& c : kCases) {
    SCOPED_TRACE(c.label);
    RunOptions o = Parse(c.args);
    EXPECT_EQ(o.show_usage, c.usage);
    EXPECT_EQ(o.version_only, c.version);
    EXPECT_EQ(o.target, c.target);
    EXPECT_EQ(o.directory_prefix, c.prefix);
    EXPECT_EQ(o.tag_jump, c.tag);
    EXPECT_EQ(o.hide_option, c.hide);
  }
}

TEST(CommandLineTest, SeveralSpacesBetweenTokensChangeNothing) {
  // The shell drops them; a token padded with spaces must read the same.
  RunOptions one = Parse({"PROG.CBL", "/T", "/H:SUB99"});
  RunOptions padded = Parse({"PROG.CBL  ", "/T   ", "/H:SUB99"});
  EXPECT_EQ(padded.target, one.target);
  EXPECT_EQ(padded.tag_jump, one.tag_jump);
  EXPECT_EQ(padded.hide_option, one.hide_option);
}

TEST(CommandLineTest, HideTokenIsCutTo128Characters) {
  std::string names = "/H:";
  while (names.size() < 200) names += "ABCDEFGHI,";
  RunOptions o = Parse({"PROG.CBL", names});
  EXPECT_EQ(o.hide_option, names.substr(0, 128));
}

TEST(CommandLineTest, OptionTokens) {
  struct {
    const char* token;
    bool option;
  } cases[] = {
      {"/T", true},      {"/t", true},     {"/T  ", true},
      {"/H", true},      {"/h:x", true},   {"/Hanything", true},
      {"/TAG", false},   {"/X", false},    {"PROG.CBL", false},
      {"", false},       {" /T", false},   {"H:SUB99", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(IsOptionToken(c.token), c.option);
  }
}

}  // namespace
}  // namespace trevica
