/*
 * Forks a child that executes TREVICA_EXE on the slave side of a new pseudo-terminal, while the
 * parent gathers what reaches the master. The parent's loop reads output, delivers the requested
 * stop at most once, and checks for the child's end or the deadline. Setup errors in the child
 * before the exec show only as exit status 126, a failed exec as 127.
 */
#include "test_support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "gtest/gtest.h"

namespace trevica {

TerminalRun RunTrevicaOnTerminal(const TerminalSetup& setup) {
  TerminalRun run;
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return run;
  }
  const std::string slave_name = ptsname(master);
  // Set before the fork, so the child finds this width from its first query.
  if (setup.columns != 0) {
    struct winsize size {};
    size.ws_row = 24;
    size.ws_col = setup.columns;
    EXPECT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
  }
  // Held open until the child is gone, so that reading the master never
  // sees a hang-up before the child has opened its side.
  int slave_keep = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  EXPECT_GE(slave_keep, 0);

  pid_t pid = fork();
  if (pid == 0) {
    // A new session has no controlling terminal, so the open without O_NOCTTY below can make the
    // slave one; Ctrl-C depends on that.
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);  // the controlling terminal
    int in = open("/dev/null", O_RDONLY);
    if (slave < 0 || in < 0 || chdir(setup.cwd.c_str()) != 0) _exit(126);
    int out = slave;
    if (setup.out_to_file) {
      out = open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) _exit(126);
    }
    dup2(in, 0);
    dup2(out, 1);
    dup2(slave, 2);
    closefrom(3);
    clearenv();
    for (const std::string& e : setup.env) {
      // Splits at the first '=': "A=b=c" sets A to "b=c".
      const std::size_t eq = e.find('=');
      if (eq != std::string::npos)
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv = {const_cast<char*>(TREVICA_EXE)};
    for (const std::string& a : setup.args)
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
      std::chrono::steady_clock::now() + std::chrono::seconds(setup.seconds);
  while (!exited) {
    pollfd p = {master, POLLIN, 0};
    // The 20 ms timeout keeps the exit and deadline checks running while the child is silent.
    if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) run.terminal.append(buf, static_cast<std::size_t>(n));
    }
    // Searches all text so far, so a marker split across two reads still matches.
    if (setup.stop != TerminalStop::kNone && !stopped &&
        run.terminal.find(setup.stop_after) != std::string::npos) {
      stopped = true;
      if (setup.stop == TerminalStop::kCtrlC) {
        EXPECT_EQ(write(master, "\x03", 1), 1);  // the terminal's interrupt
      } else {
        kill(pid, SIGTERM);
      }
    }
    if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
    } else if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "trevica did not end on the terminal";
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      exited = true;
    }
  }
  // With the last slave closed, the master hands out what is left, then
  // reports end of input (EIO).
  close(slave_keep);
  for (;;) {
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    run.terminal.append(buf, static_cast<std::size_t>(n));
  }
  close(master);
  // A run ended by a signal keeps the exit_status of -1.
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  return run;
}

}  // namespace trevica
