// End-to-end runs of --unreachable: the FILE:LINE: lines of the code
// nothing reaches in the flow fixtures, the line of an approximate
// program, what /H leaves out, and the options it does not go with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/cobol_source.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

const char* const kFixtures[] = {"ACCTUPD.cbl", "TEST18.cbl", "DECLENT.cbl",
                                 "SQLWHEN.cbl"};

std::string ReadFixture(const std::string& name) {
  return ReadSourceTreeFile("src/testdata/flow/" + name);
}

TEST(Unreachable, ListsTheCodeNothingReachesAndWritesNoChart) {
  TempDir dir;
  std::vector<std::string> args = {"--unreachable"};
  for (const char* f : kFixtures) {
    dir.Write(f, ReadFixture(f));
    args.push_back(f);
  }
  const RunResult r = RunTrevicaIn(dir, args);
  EXPECT_EQ(r.exit_status, 0);
  // Units holding only EXIT (0000-MAIN-EXIT, M900-DEAD-EX) are left out.
  EXPECT_EQ(r.out,
            "ACCTUPD.cbl:34: unreachable paragraph 2000-OLD-ADD\n"
            "ACCTUPD.cbl:40: unreachable paragraph 9000-NEVER\n"
            "TEST18.cbl:41: unreachable paragraph M900-DEAD\n"
            "DECLENT.cbl:29: unreachable paragraph S000-90\n"
            "DECLENT.cbl:45: unreachable paragraph S300-20\n"
            "DECLENT.cbl:49: unreachable section S900\n"
            "DECLENT.cbl:50: unreachable paragraph S900-10\n"
            "SQLWHEN.cbl:13: unreachable paragraph OLD-SETUP\n");
  for (const std::string& name : dir.List())
    EXPECT_EQ(name.find(".HRC"), std::string::npos) << name;
  // A view says nothing but its messages on standard error.
  EXPECT_EQ(r.err, "");
}

TEST(Unreachable, AnApproximateProgramSaysSoFirst) {
  TempDir dir;
  dir.Write("APPROX.cbl",
            "       IDENTIFICATION DIVISION.\n"
            "       PROGRAM-ID. APPROX.\n"
            "       PROCEDURE DIVISION.\n"
            "       MAIN.\n"
            "           PERFORM NOWHERE.\n"
            "           STOP RUN.\n"
            "       P.\n"
            "           DISPLAY 1.\n");
  const RunResult r = RunTrevicaIn(dir, {"--unreachable", "APPROX.cbl"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out,
            "APPROX.cbl:2: flow of APPROX is approximate; units reported "
            "unreachable are, others may be too\n");
}

TEST(Unreachable, HideLeavesOutWhatItNamesAfterTheFlowIsFound) {
  TempDir dir;
  dir.Write("TEST18.cbl", ReadFixture("TEST18.cbl"));
  // M200-SW hidden: the ALTER and GO TO that reach M200-B still count.
  const RunResult r = RunTrevicaIn(dir, {"--unreachable", "TEST18.cbl",
                                         "/H:M900-DEAD,M200-SW"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "");
}

TEST(Unreachable, GoesWithNoGraph) {
  TempDir dir;
  dir.Write("TEST18.cbl", ReadFixture("TEST18.cbl"));
  const RunResult r =
      RunTrevicaIn(dir, {"--unreachable", "--graph=json", "TEST18.cbl"});
  EXPECT_EQ(r.exit_status, 2) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("--unreachable and --graph= both write to standard"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace trevica
