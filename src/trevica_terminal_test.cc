// The trevica executable with its standard output on a pseudo-terminal:
// what a user sees in a terminal window.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/cobol_source.h"
#include "test_support/temp_dir.h"
#include "textio/cp932_to_utf8.h"

namespace trevica {
namespace {

struct TerminalRun {
  int exit_status = -1;
  std::string out;  // with the terminal's CR LF turned back into LF
};

// Runs trevica in |cwd| with standard output and standard error on a new
// pseudo-terminal |columns| wide, and returns all that arrives on it.
TerminalRun RunOnTerminal(const std::string& cwd,
                          const std::vector<std::string>& args,
                          const std::string& locale, unsigned short columns) {
  TerminalRun run;
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return run;
  }
  const std::string slave_name = ptsname(master);
  struct winsize size {};
  size.ws_row = 24;
  size.ws_col = columns;
  EXPECT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
  // Held open until the child is gone, so that reading the master never
  // sees a hang-up before the child has opened its side.
  int slave_keep = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  EXPECT_GE(slave_keep, 0);

  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);  // the controlling terminal
    int in = open("/dev/null", O_RDONLY);
    if (slave < 0 || in < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    closefrom(3);
    clearenv();
    setenv("PATH", "/usr/bin:/bin", 1);
    setenv("LC_ALL", locale.c_str(), 1);
    setenv("TERM", "xterm", 1);
    std::vector<char*> argv = {const_cast<char*>(TREVICA_EXE)};
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TREVICA_EXE, argv.data());
    _exit(127);
  }
  EXPECT_GT(pid, 0);

  std::string raw;
  char buf[4096];
  bool exited = false;
  int status = 0;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!exited) {
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) raw.append(buf, static_cast<std::size_t>(n));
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
    raw.append(buf, static_cast<std::size_t>(n));
  }
  close(master);

  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  // The terminal writes every LF as CR LF (ONLCR).
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    run.out += raw[i];
  }
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The columns a line of ASCII and box characters takes on a terminal that
// shows each of them one column wide: its count of code points.
std::size_t NarrowColumns(const std::string& utf8) {
  std::size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The chart's line as a terminal with narrow box characters should show
// it: every box character followed by what fills its second column.
std::string Widened(const std::string& sjis_line) {
  std::string utf8;
  Cp932ToUtf8 converter;
  converter.Convert(sjis_line, &utf8);
  const struct {
    const char* from;
    const char* to;
  } kWide[] = {{"─", "──"}, {"│", "│ "}, {"├", "├─"}, {"└", "└─"}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    bool replaced = false;
    for (const auto& w : kWide) {
      if (utf8.compare(i, std::string(w.from).size(), w.from) == 0) {
        out += w.to;
        i += std::string(w.from).size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += utf8[i++];
  }
  return out;
}

TEST(TrevicaTerminal, Utf8TerminalShowsTheChartsColumnsWithoutTrailingSpaces) {
  for (bool tag_jump : {false, true}) {
    TempDir dir;
    dir.Write("PROG1.CBL", WorkedExampleSource());
    std::vector<std::string> args = {"PROG1.CBL"};
    if (tag_jump) args.push_back("/T");
    std::string first_out;
    for (unsigned short columns : {80, 200}) {
      SCOPED_TRACE(std::string(tag_jump ? "/T, " : "") +
                   std::to_string(columns) + " columns");
      TerminalRun run = RunOnTerminal(dir.path(), args, "C.UTF-8", columns);
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_EQ(run.out.find('\r'), std::string::npos);
      const std::vector<std::string> lines = Lines(run.out);
      const std::vector<std::string> chart = Lines(dir.Read("PROG1.HRC"));
      // Banner (3 lines), statistics, the chart's lines after its heading,
      // and the no-link message of OLD-SEC.
      ASSERT_EQ(lines.size(), 3 + 1 + (chart.size() - 1) + 1) << run.out;
      for (const std::string& line : lines) {
        EXPECT_FALSE(line.empty()) << run.out;
        EXPECT_NE(line.back(), ' ') << line;
      }
      EXPECT_EQ(lines[0].rfind("TREVICA(COBOL Source Analyzer) version ", 0),
                0u);
      EXPECT_EQ(lines[3], "======= Used number of LINK-TBL =0010/1000");
      for (std::size_t i = 1; i < chart.size(); ++i) {
        const std::string& shown = lines[3 + i];
        EXPECT_EQ(shown, Widened(chart[i]));
        // Every name starts in the column it has in the chart file.
        EXPECT_EQ(NarrowColumns(shown), chart[i].size()) << shown;
      }
      EXPECT_EQ(lines.back(), "メインのみ（ＣＡＬＬ無し）");
      // Only what the terminal shows is widened: the chart file is not.
      EXPECT_EQ(chart[2].substr(tag_jump ? 17 : 0, 4),
                "\x84\xA5\x84\x9F");  // ├─
      // The width of the window changes nothing.
      if (first_out.empty())
        first_out = run.out;
      else
        EXPECT_EQ(run.out, first_out);
    }
    if (tag_jump) {
      // The deepest line, shown as the terminal has it.
      EXPECT_NE(first_out.find("PROG1.CBL 00030  │    └───OPEN-FILES\n"),
                std::string::npos)
          << first_out;
    }
  }
}

// A terminal without UTF-8 gets the Shift-JIS bytes, only without trailing
// spaces; nothing is widened.
TEST(TrevicaTerminal, ByteTerminalLosesOnlyTrailingSpaces) {
  TempDir dir;
  dir.Write("PROG1.CBL", WorkedExampleSource());
  TerminalRun run = RunOnTerminal(dir.path(), {"PROG1.CBL", "/T"}, "C", 80);
  EXPECT_EQ(run.exit_status, 0);
  const std::vector<std::string> lines = Lines(run.out);
  const std::vector<std::string> chart = Lines(dir.Read("PROG1.HRC"));
  ASSERT_EQ(lines.size(), 3 + 1 + (chart.size() - 1) + 1) << run.out;
  for (const std::string& line : lines) EXPECT_NE(line.back(), ' ') << line;
  for (std::size_t i = 1; i < chart.size(); ++i)
    EXPECT_EQ(lines[3 + i], chart[i]);
}

}  // namespace
}  // namespace trevica
