// End-to-end runs with the options of the copybook search (--copy-path,
// -I, --copy-ext, COBCPY): taken in either mode, a copy path that is no
// directory said once per run, and nothing else of a run changed by them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "test_support/cobol_source.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

using Args = std::vector<std::string>;

RunResult RunOn(const TempDir& dir, const Args& args,
                const std::string& cobcpy = "") {
  ProcessSetup setup;
  setup.args = args;
  setup.cwd = dir.path();
  if (!cobcpy.empty()) setup.env.push_back("COBCPY=" + cobcpy);
  return RunTrevicaProcess(setup);
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + 1))
    ++n;
  return n;
}

Args Join(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(CopyPathRun, MissingCopyPathSaidOncePerRunAndNothingElseChanges) {
  TempDir dir;
  dir.Write("A.CBL", ReadSourceTreeFile("src/testdata/modern/CICSPGM.cbl"));
  dir.Write("B.CBL", ReadSourceTreeFile("examples/PAYROLL.CBL"));
  ASSERT_EQ(mkdir((dir / "cpy").c_str(), 0700), 0);
  dir.Write("cpy/X.cpy", "");
  const Args copy_options = {"--copy-path=nowhere",
                             "-I",
                             "nowhere",
                             "-Icpy",
                             "-IA.CBL",
                             "-Inowhere/",
                             "--copy-ext=.x,",
                             "--copy-path=cpy/"};
  const Args files = {"A.CBL", "B.CBL"};
  const std::string missing =
      "trevica: copy path nowhere: No such file or directory\n"
      "trevica: copy path A.CBL: Not a directory\n"
      "trevica: copy path nowhere/: No such file or directory\n";

  for (const Args& mode : {Args{"--modern"}, Args{"--modern", "/T", "--free"},
                           Args{}, Args{"/T"}}) {
    SCOPED_TRACE(mode.empty() ? "default" : mode.back());
    const bool modern = !mode.empty() && mode[0] == "--modern";
    const RunResult plain = RunOn(dir, Join(mode, files));
    const std::string plain_a = dir.Read("A.HRC");
    const std::string plain_b = dir.Read("B.HRC");
    // A.CBL holds paragraphs only, which the default reading does not see.
    const std::string not_charted =
        modern ? ""
               : "trevica: A.CBL: not charted: the default reading sees only "
                 "upper-case fixed-format SECTION programs; try --modern\n";
    ASSERT_EQ(plain.exit_status, 0);
    ASSERT_EQ(plain.err, not_charted);
    ASSERT_FALSE(plain_b.empty());

    const RunResult with =
        RunOn(dir, Join(Join(mode, copy_options), files), "gone:cpy");
    EXPECT_EQ(with.exit_status, 0);
    EXPECT_EQ(with.out, plain.out);
    // Only a reading that follows COPY looks at the copy paths; COBCPY's
    // items are never said to be missing.
    EXPECT_EQ(with.err, modern ? missing : not_charted);
    EXPECT_EQ(dir.Read("A.HRC"), plain_a);
    EXPECT_EQ(dir.Read("B.HRC"), plain_b);
  }

  // A document on standard output: the line is on standard error, once,
  // among the console's lines.
  const RunResult json =
      RunOn(dir, Join({"--modern", "--graph=json", "-Inowhere"}, files));
  const RunResult plain_json =
      RunOn(dir, Join({"--modern", "--graph=json"}, files));
  EXPECT_EQ(json.exit_status, 0);
  EXPECT_EQ(json.out, plain_json.out);
  EXPECT_EQ(Count(json.err,
                  "trevica: copy path nowhere: No such file or directory\n"),
            1u);
}

}  // namespace
}  // namespace trevica
