// The executable reading COPY statements with --modern: deep and circular
// chains, huge copybooks, candidates that are no regular file, and the
// notes about copybooks across a run of many files. Each run must end in
// little memory and on a small stack, with the notes once and in order.
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/external_tool.h"
#include "test_support/sanitizers.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

// Both sanitizers inflate memory.
constexpr bool kMeasureMemory = !kAddressSanitizer && !kThreadSanitizer;
// What a --modern run may hold; nothing of it grows with the depth of a
// chain of copybooks or the size of one.
constexpr long kMemoryLimitKb = 16 * 1024;

const char kHead[] =
    "       IDENTIFICATION DIVISION.\n"
    "       PROGRAM-ID. DEEP.\n"
    "       PROCEDURE DIVISION.\n"
    "       MAIN-PARA.\n";

std::string CopybookName(int i) { return "C" + std::to_string(i); }

TEST(CopybookRunTest, ChainOfTenThousandOnASmallStack) {
  // C0 copies C1, which copies C2, ... C9999 holds the paragraph the
  // program performs: every level is open while the last is read.
  constexpr int kDepth = 10'000;
  TempDir dir;
  mkdir((dir / "cpy").c_str(), 0755);
  for (int i = 0; i + 1 < kDepth; ++i)
    dir.Write("cpy/" + CopybookName(i) + ".cpy",
              "           COPY " + CopybookName(i + 1) + ".\n");
  dir.Write("cpy/" + CopybookName(kDepth - 1) + ".cpy",
            "       DEEP-PARA.\n           DISPLAY 'DEEP'.\n");
  dir.Write("DEEP.CBL", std::string(kHead) +
                            "           PERFORM DEEP-PARA.\n"
                            "           STOP RUN.\n"
                            "           COPY C0.\n");
  ProcessSetup setup;
  setup.args = {"--modern", "-I", "cpy", "DEEP.CBL", "/T"};
  setup.cwd = dir.path();
  setup.shell_setup = "ulimit -s 256;";
  auto start = std::chrono::steady_clock::now();
  RunResult r = RunTrevicaProcess(setup);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.Read("DEEP.HRC"),
            "DEEP.CBL ====== DEEP 1 links\n"
            "DEEP.CBL 00004  MAIN-PARA\n"
            "cpy/C9999.cpy 00001  \x84\xA4\x84\x9F"
            "DEEP-PARA\n");
  if (kMeasureMemory) {
    // In seconds: each level's copybook is found without listing its
    // directory again.
    EXPECT_LT(seconds, 10.0);
    EXPECT_GT(r.max_rss_kb, 0);
    EXPECT_LT(r.max_rss_kb, kMemoryLimitKb);
  }
}

TEST(CopybookRunTest, HugeCircularAndIrregularCopybooksEndInLittleMemory) {
  struct Case {
    const char* name;
    const char* copy;  // the COPY statement of the program
    // The copybooks and other entries of cpy/: a name and its text, or a
    // FIFO or directory when the text is null.
    std::vector<std::pair<std::string, const char*>> entries;
    std::string err;  // what the run says on standard error
  };
  // 200 MB of statement lines, then the paragraph the program performs.
  static const std::string huge = [] {
    std::string s;
    const std::string line = "           MOVE WS-A TO WS-B.\n";
    s.reserve((200u << 20) + 64);
    while (s.size() < (200u << 20)) s += line;
    return s + "       LAST-PARA.\n           DISPLAY 'L'.\n";
  }();
  const Case cases[] = {
      {"a copybook of 200 MB", "COPY BIG.", {{"BIG.cpy", huge.c_str()}}, ""},
      {"a copybook that copies itself",
       "COPY SELF.",
       {{"SELF.cpy", "           COPY SELF.\n       LAST-PARA.\n"}},
       "cpy/SELF.cpy:1: copybook SELF copies itself\n"},
      {"two copybooks that copy each other",
       "COPY PING.",
       {{"PING.cpy", "           COPY PONG.\n"},
        {"PONG.cpy", "           COPY PING.\n       LAST-PARA.\n"}},
       "cpy/PONG.cpy:1: copybook PING copies itself\n"},
      {"a FIFO on the path",
       "COPY PIPE.",
       {{"PIPE.cpy", nullptr}},
       "TGT.CBL:6: copybook PIPE not found (cpy/PIPE.cpy is not a regular "
       "file)\n"},
      {"a directory on the path",
       "COPY ADIR.",
       {{"ADIR.cpy", nullptr}},
       "TGT.CBL:6: copybook ADIR not found (cpy/ADIR.cpy is not a regular "
       "file)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    mkdir((dir / "cpy").c_str(), 0755);
    for (const auto& [name, text] : c.entries) {
      if (text != nullptr)
        dir.Write("cpy/" + name, text);
      else if (name == "PIPE.cpy")
        ASSERT_EQ(mkfifo((dir / ("cpy/" + name)).c_str(), 0644), 0);
      else
        ASSERT_EQ(mkdir((dir / ("cpy/" + name)).c_str(), 0755), 0);
    }
    dir.Write("TGT.CBL", std::string(kHead) +
                             "           PERFORM LAST-PARA.\n"
                             "           " +
                             c.copy + "\n");
    ProcessSetup setup;
    setup.args = {"--modern", "-I", "cpy", "TGT.CBL"};
    setup.cwd = dir.path();
    setup.shell_setup = "ulimit -s 256;";
    RunResult r = RunTrevicaProcess(setup);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(dir.Exists("TGT.HRC"));
    if (kMeasureMemory) {
      EXPECT_GT(r.max_rss_kb, 0);
      EXPECT_LT(r.max_rss_kb, kMemoryLimitKb);
    }
  }
}

TEST(CopybookRunTest, NotesOncePerFileAndNameInTheOrderOfTheFiles) {
  // Enough files to be read ahead on threads: each names a missing
  // copybook twice (in two spellings) and another once; the notes come at
  // each file's turn, once per file and name.
  constexpr int kFiles = 40;
  TempDir dir;
  std::string expected;
  std::vector<std::string> args = {"--modern"};
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%02d.CBL", i);
    dir.Write(name, std::string(kHead) +
                        "           COPY GONE.\n"
                        "           COPY gone.\n"
                        "           COPY ALSO-GONE.\n");
    args.push_back(name);
    expected += std::string(name) + ":5: copybook GONE not found\n" + name +
                ":7: copybook ALSO-GONE not found\n";
  }
  ProcessSetup setup;
  setup.args = args;
  setup.cwd = dir.path();
  RunResult r = RunTrevicaProcess(setup);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err, expected);
}

TEST(CopybookRunTest, TagOfACopybookNodeOpensTheCopybookInVim) {
  // vim's gF on a chart line of /T opens the file the line names at the
  // line it gives: for a node from a copybook, the copybook at its header.
  TREVICA_NEED_TOOL("vim", "vim");
  TempDir dir;
  mkdir((dir / "cpy").c_str(), 0755);
  dir.Write("cpy/SUBS.cpy",
            "      * Paragraphs the main program performs.\n"
            "      *\n"
            "       SUB-PARA.\n"
            "           DISPLAY 'S'.\n");
  dir.Write("TGT.CBL", std::string(kHead) +
                           "           PERFORM SUB-PARA.\n"
                           "           STOP RUN.\n"
                           "           COPY SUBS.\n");
  ProcessSetup setup;
  setup.args = {"--modern", "-I", "cpy", "TGT.CBL", "/T"};
  setup.cwd = dir.path();
  RunResult r = RunTrevicaProcess(setup);
  ASSERT_EQ(r.exit_status, 0);
  ASSERT_EQ(dir.Read("TGT.HRC"),
            "TGT.CBL ====== DEEP 1 links\n"
            "TGT.CBL 00004  MAIN-PARA\n"
            "cpy/SUBS.cpy 00003  \x84\xA4\x84\x9F"
            "SUB-PARA\n");
  const std::string landed = dir / "landed";
  FilterResult vim = RunFilter(
      {"vim", "-u", "NONE", "-i", "NONE", "-N", "-es", "-c", "cd " + dir.path(),
       "-c", "edit TGT.HRC", "-c", "3", "-c", "normal! 0gF", "-c",
       "call writefile([expand('%'), getline('.')], '" + landed + "')", "-c",
       "qa!"},
      "");
  ASSERT_EQ(vim.start, FilterResult::Start::kStarted);
  EXPECT_EQ(dir.Read("landed"), "cpy/SUBS.cpy\n       SUB-PARA.\n");
}

}  // namespace
}  // namespace trevica
