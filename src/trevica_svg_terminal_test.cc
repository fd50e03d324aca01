// --graph=svg with standard error on a pseudo-terminal: the line that shows
// a slow layout's progress, and Ctrl-C or SIGTERM ending dot (with what it
// started) and the run. A "dot" of the test's own, first on PATH, takes
// its time before it runs Graphviz's.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/external_tool.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

struct TerminalRun {
  int exit_status = -1;
  std::string terminal;  // all that arrived on the terminal, as it came
};

// What to do to the run once |after| has shown on the terminal.
enum class Stop { kNone, kCtrlC, kTerm };

// Runs trevica in |cwd| with standard error on a new pseudo-terminal (its
// controlling terminal) and standard output into the file "out" there;
// PATH is |cwd| first.
TerminalRun RunWithTerminal(const std::string& cwd,
                            const std::vector<std::string>& args, Stop stop,
                            const std::string& after = "") {
  TerminalRun run;
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return run;
  }
  const std::string slave_name = ptsname(master);
  int slave_keep = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  EXPECT_GE(slave_keep, 0);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);  // the controlling terminal
    int in = open("/dev/null", O_RDONLY);
    if (slave < 0 || in < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    int out = open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(slave, 2);
    closefrom(3);
    clearenv();
    setenv("PATH", (cwd + ":/usr/bin:/bin").c_str(), 1);
    setenv("LC_ALL", "C", 1);
    std::vector<char*> argv = {const_cast<char*>(TREVICA_EXE)};
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TREVICA_EXE, argv.data());
    _exit(127);
  }
  EXPECT_GT(pid, 0);
  char buf[4096];
  bool exited = false, stopped = false;
  int status = 0;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!exited) {
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) run.terminal.append(buf, static_cast<std::size_t>(n));
    }
    if (stop != Stop::kNone && !stopped &&
        run.terminal.find(after) != std::string::npos) {
      stopped = true;
      if (stop == Stop::kCtrlC) {
        EXPECT_EQ(write(master, "\x03", 1), 1);  // the terminal's interrupt
      } else {
        kill(pid, SIGTERM);
      }
    }
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
    } else if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "trevica did not end";
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      exited = true;
    }
  }
  close(slave_keep);
  for (;;) {
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    run.terminal.append(buf, static_cast<std::size_t>(n));
  }
  close(master);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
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
