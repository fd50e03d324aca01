// --graph=svg with standard error on a pseudo-terminal: the line that shows
// a slow layout's progress, and Ctrl-C or SIGTERM ending dot (with what it
// started) and the run. A "dot" of the test's own, first on PATH, takes
// its time before it runs Graphviz's.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/external_tool.h"
#include "test_support/pseudo_terminal.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

using Stop = TerminalStop;

// Runs trevica in |cwd| with standard error on a new pseudo-terminal (its
// controlling terminal) and standard output into the file "out" there;
// PATH is |cwd| first. |stop| is done to it once |after| has shown on the
// terminal.
TerminalRun RunWithTerminal(const std::string& cwd,
                            const std::vector<std::string>& args, Stop stop,
                            const std::string& after = "") {
  TerminalSetup setup;
  setup.cwd = cwd;
  setup.args = args;
  setup.env = {"PATH=" + cwd + ":/usr/bin:/bin", "LC_ALL=C"};
  setup.out_to_file = true;
  setup.stop = stop;
  setup.stop_after = after;
  setup.seconds = 60;
  return RunTrevicaOnTerminal(setup);
}

// Whether process |pid| is gone (or only a zombie nobody reaped).
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() &&
         line[paren + 2] == 'Z';
}

const char kProgram[] =
    "       IDENTIFICATION DIVISION.\n"
    "       PROGRAM-ID. SLOW.\n"
    "       PROCEDURE DIVISION.\n"
    "       MAIN-PARA.\n"
    "           PERFORM STEP-A\n"
    "           STOP RUN.\n"
    "       STEP-A.\n"
    "           CALL 'SUB'.\n";

// A layout of more than 2 s: the line says how long so far, rewritten in
// place, and is erased before the run ends; the SVG is written.
TEST(SvgTerminal, SlowLayoutShowsItsProgress) {
  TREVICA_NEED_TOOL("dot", "graphviz");
  TempDir dir;
  dir.Write("SLOW.cbl", kProgram);
  dir.Write("dot", "#!/bin/sh\nsleep 4.5\nexec /usr/bin/dot \"$@\"\n");
  ASSERT_EQ(chmod((dir.path() + "/dot").c_str(), 0755), 0);
  TerminalRun run =
      RunWithTerminal(dir.path(), {"--modern", "--graph=svg", "SLOW.cbl"},
                      Stop::kNone);
  EXPECT_EQ(run.exit_status, 0) << run.terminal;
  const std::string line = "\rtrevica: laying out 3 nodes ... ";
  EXPECT_NE(run.terminal.find(line + "3s\x1b[K"), std::string::npos)
      << run.terminal;
  EXPECT_NE(run.terminal.find(line + "4s\x1b[K"), std::string::npos)
      << run.terminal;
  EXPECT_EQ(run.terminal.find(line + "2s"), std::string::npos) << run.terminal;
  // Erased last: nothing follows on the terminal.
  const std::string erase = "\r\x1b[K";
  ASSERT_GE(run.terminal.size(), erase.size());
  EXPECT_EQ(run.terminal.substr(run.terminal.size() - erase.size()), erase);
  EXPECT_NE(dir.Read("out").find("<svg"), std::string::npos);

  // A quick layout shows nothing.
  ASSERT_EQ(unlink((dir.path() + "/dot").c_str()), 0);
  TerminalRun quick =
      RunWithTerminal(dir.path(), {"--modern", "--graph=svg", "SLOW.cbl"},
                      Stop::kNone);
  EXPECT_EQ(quick.exit_status, 0);
  EXPECT_EQ(quick.terminal.find("laying out"), std::string::npos)
      << quick.terminal;
}

// Ctrl-C on the terminal, or SIGTERM, while dot lays out: dot and what it
// started end, no SVG is written, the run ends with status 130.
TEST(SvgTerminal, InterruptEndsDotsProcessGroup) {
  TREVICA_NEED_TOOL("dot", "graphviz");
  for (Stop stop : {Stop::kCtrlC, Stop::kTerm}) {
    SCOPED_TRACE(stop == Stop::kCtrlC ? "Ctrl-C" : "SIGTERM");
    TempDir dir;
    dir.Write("SLOW.cbl", kProgram);
    dir.Write("dot",
              "#!/bin/sh\n"
              "sleep 60 &\n"
              "echo $! > child.pid\n"
              "echo $$ > dot.pid\n"
              "wait\n");
    ASSERT_EQ(chmod((dir.path() + "/dot").c_str(), 0755), 0);
    TerminalRun run =
        RunWithTerminal(dir.path(), {"--modern", "--graph=svg", "SLOW.cbl"},
                        stop, "laying out 3 nodes ... 3s");
    EXPECT_EQ(run.exit_status, 130) << run.terminal;
    EXPECT_EQ(dir.Read("out"), "");
    for (const char* file : {"dot.pid", "child.pid"}) {
      const pid_t pid = std::atoi(dir.Read(file).c_str());
      ASSERT_GT(pid, 0) << file;
      // The group's end may take the child a moment.
      for (int i = 0; i < 100 && !Gone(pid); ++i) usleep(10000);
      EXPECT_TRUE(Gone(pid)) << file;
    }
  }
}

}  // namespace
}  // namespace trevica
