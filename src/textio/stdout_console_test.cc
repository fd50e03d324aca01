#include "textio/stdout_console.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "textio/sjis_text.h"

namespace trevica {
namespace {

constexpr std::size_t kBuffer = StdoutConsole::kBufferSize;

// A pipe whose read end is drained by a thread until the write end closes.
class PipeCapture {
 public:
  PipeCapture() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    thread_ = std::thread([this] {
      char buf[65536];
      for (;;) {
        ssize_t n = read(read_fd_, buf, sizeof buf);
        if (n <= 0) break;
        data_.append(buf, static_cast<std::size_t>(n));
      }
    });
  }
  ~PipeCapture() { Finish(); }

  int fd() const { return write_fd_; }

  // Closes the write end and returns all that came through.
  const std::string& Finish() {
    if (write_fd_ >= 0) {
      close(write_fd_);
      write_fd_ = -1;
    }
    if (thread_.joinable()) thread_.join();
    if (read_fd_ >= 0) {
      close(read_fd_);
      read_fd_ = -1;
    }
    return data_;
  }

 private:
  int read_fd_ = -1;
  int write_fd_ = -1;
  std::string data_;
  std::thread thread_;
};

class StdoutConsoleTest : public testing::Test {
 protected:
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }
};

// Lines of every length up to past the buffer size, as a console shows them.
std::vector<std::string> ManyLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 6000; ++i)
    lines.push_back("LINE " + std::to_string(i) + std::string(i % 150, '.'));
  lines.push_back(std::string(kBuffer - 1, 'a'));
  lines.push_back(std::string(kBuffer, 'b'));
  lines.push_back("");
  lines.push_back(std::string(2 * kBuffer + 3, 'c'));
  lines.push_back("END");
  return lines;
}

TEST_F(StdoutConsoleTest, LinesArriveInOrderWithLineFeeds) {
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "bytes");
    PipeCapture out, err;
    std::string expected;
    {
      StdoutConsole console(out.fd(), err.fd(), utf8);
      for (const std::string& line : ManyLines()) {
        console.Line(line);
        expected += line + "\n";
      }
      EXPECT_FALSE(console.failed());
    }  // the console writes what is left when it goes
    EXPECT_TRUE(out.Finish() == expected)
        << "got " << out.Finish().size() << " bytes, want " << expected.size();
    EXPECT_EQ(err.Finish(), "");
  }
}

TEST_F(StdoutConsoleTest, Utf8ModeConvertsEveryLine) {
  const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
  // Lines whose converted form is larger than the buffer (0x85 starts no
  // character of code page 932).
  std::string bars, bars_utf8, lone_leads_utf8;
  for (std::size_t i = 0; i < kBuffer / 2; ++i) {
    bars += sjis::kBar;
    bars_utf8 += "─";
  }
  for (std::size_t i = 0; i < kBuffer; ++i) lone_leads_utf8 += bad;
  const struct {
    std::string cp932;
    std::string utf8;
  } lines[] = {
      {std::string(sjis::kMainOnly), "メインのみ（ＣＡＬＬ無し）"},
      {"C:\\SRC " + std::string(sjis::kBranch) + std::string(sjis::kBar),
       "C:\\SRC ├─"},
      {"CUT \x83", "CUT " + bad},
      {bars, bars_utf8},
      {std::string(kBuffer, '\x85'), lone_leads_utf8},
      {"END", "END"},
  };
  PipeCapture out, err;
  std::string expected;
  {
    StdoutConsole console(out.fd(), err.fd(), true);
    for (const auto& l : lines) {
      console.Line(l.cp932);
      expected += l.utf8 + "\n";
    }
  }
  EXPECT_TRUE(out.Finish() == expected);

  // Without UTF-8 the bytes go out unchanged.
  PipeCapture raw, raw_err;
  {
    StdoutConsole console(raw.fd(), raw_err.fd(), false);
    console.Line(sjis::kMainOnly);
  }
  EXPECT_EQ(raw.Finish(), std::string(sjis::kMainOnly) + "\n");
}

// On a terminal a line loses its trailing spaces; on a UTF-8 terminal that
// shows box characters one column wide each one takes two, as in the chart
// file. A pipe gets the whole line.
TEST_F(StdoutConsoleTest, TerminalLines) {
  const std::string bar(sjis::kBar), vertical(sjis::kVertical),
      last(sjis::kLastBranch), branch(sjis::kBranch);
  std::string row84;  // the 32 box characters of code page 932
  for (int t = 0x9F; t <= 0xBE; ++t) row84 += {'\x84', static_cast<char>(t)};
  const std::string tree =
      "PROG1.CBL 00030  " + vertical + "   " + last + bar + "OPEN-FILES";
  const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
  const struct {
    std::string cp932;
    std::string trimmed;  // the same bytes without trailing spaces
    std::string utf8;     // converted, without trailing spaces
    std::string widened;  // converted and widened
  } lines[] = {
      {tree + std::string(150 - tree.size(), ' '), tree,
       "PROG1.CBL 00030  │   └─OPEN-FILES",
       "PROG1.CBL 00030  │    └───OPEN-FILES"},
      {branch + bar + "INIT-SEC(+1)   ", branch + bar + "INIT-SEC(+1)",
       "├─INIT-SEC(+1)", "├───INIT-SEC(+1)"},
      {std::string(150, ' '), "", "", ""},
      {"A  B  ", "A  B", "A  B", "A  B"},
      {"ROOT" + vertical + "    ", "ROOT" + vertical, "ROOT│", "ROOT│"},
      {row84 + "X", row84 + "X", "─│┌┐┘└├┬┤┴┼━┃┏┓┛┗┣┳┫┻╋┠┯┨┷┿┝┰┥┸╂X",
       "──│ ┌─┐ ┘ └─├─┬─┤ ┴─┼─━━┃ ┏━┓ ┛ ┗━┣━┳━┫ ┻━╋━"
       "┠─┯━┨ ┷━┿━┝━┰─┥ ┸─╂─X"},
      {std::string(sjis::kMainOnly) + "  ", std::string(sjis::kMainOnly),
       "メインのみ（ＣＡＬＬ無し）", "メインのみ（ＣＡＬＬ無し）"},
      {"CUT \x84     ", "CUT \x84", "CUT " + bad, "CUT " + bad},
  };
  const struct {
    const char* name;
    ConsoleMode mode;
    std::string (*want)(const decltype(lines[0])&);
  } modes[] = {
      {"pipe, bytes", {}, [](const auto& l) { return l.cp932; }},
      {"terminal, bytes",
       {.terminal = true},
       [](const auto& l) { return l.trimmed; }},
      {"terminal, UTF-8",
       {.utf8 = true, .terminal = true},
       [](const auto& l) { return l.utf8; }},
      {"terminal, UTF-8, narrow boxes",
       {.utf8 = true, .terminal = true, .widen_boxes = true},
       [](const auto& l) { return l.widened; }},
      // Only UTF-8 text is widened.
      {"terminal, bytes, narrow boxes",
       {.terminal = true, .widen_boxes = true},
       [](const auto& l) { return l.trimmed; }},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    PipeCapture out, err;
    std::string expected;
    {
      StdoutConsole console(out.fd(), err.fd(), m.mode);
      for (const auto& l : lines) {
        console.Line(l.cp932);
        expected += m.want(l) + "\n";
      }
    }
    EXPECT_EQ(out.Finish(), expected);
  }
  // A UTF-8 pipe keeps every space.
  PipeCapture out, err;
  {
    StdoutConsole console(out.fd(), err.fd(), ConsoleMode{.utf8 = true});
    console.Line(lines[0].cp932);
  }
  EXPECT_EQ(out.Finish(), "PROG1.CBL 00030  │   └─OPEN-FILES" +
                              std::string(150 - tree.size(), ' ') + "\n");
}

TEST_F(StdoutConsoleTest, ClosedPipeSilencesTheConsole) {
  for (bool utf8 : {false, true}) {
    for (std::size_t size : {std::size_t{5}, 3 * kBuffer}) {
      SCOPED_TRACE(std::string(utf8 ? "UTF-8" : "bytes") + ", line of " +
                   std::to_string(size));
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      close(fds[0]);  // nobody reads
      PipeCapture err;
      StdoutConsole console(fds[1], err.fd(), utf8);
      console.Line(std::string(size, 'x'));
      console.Flush();
      EXPECT_TRUE(console.failed());

      // Someone reads the same descriptor now: later lines still stay away.
      PipeCapture later;
      ASSERT_GE(dup2(later.fd(), fds[1]), 0);
      console.Line("LATER");
      console.Line(std::string(2 * kBuffer, 'y'));
      console.Flush();
      EXPECT_TRUE(console.failed());
      close(fds[1]);
      EXPECT_EQ(later.Finish().size(), 0u);
    }
  }
}

TEST_F(StdoutConsoleTest, HintGoesToTheErrorStreamAfterEarlierLines) {
  int out_fds[2], err_fds[2];
  ASSERT_EQ(pipe(out_fds), 0);
  ASSERT_EQ(pipe(err_fds), 0);
  fcntl(out_fds[0], F_SETFL, O_NONBLOCK);
  fcntl(err_fds[0], F_SETFL, O_NONBLOCK);
  auto take = [](int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
      s.append(buf, static_cast<std::size_t>(n));
    return s;
  };
  {
    StdoutConsole console(out_fds[1], err_fds[1], false);
    console.Line("BEFORE");
    console.Hint("try: trevica 'SRC/*.CBL'");
    // The line shown before the hint is out by the time the hint is.
    EXPECT_EQ(take(out_fds[0]), "BEFORE\n");
    EXPECT_EQ(take(err_fds[0]), "try: trevica 'SRC/*.CBL'\n");
    console.Line("AFTER");
  }
  EXPECT_EQ(take(out_fds[0]), "AFTER\n");
  EXPECT_EQ(take(err_fds[0]), "");
  for (int fd : {out_fds[0], out_fds[1], err_fds[0], err_fds[1]}) close(fd);
}

}  // namespace
}  // namespace trevica

namespace trevica {
namespace {

// Output to /dev/null is dropped before any conversion; every other kind of
// standard output, a character device like a terminal included, still gets
// the lines.
TEST(NullDeviceTest, OnlyTheNullDeviceCounts) {
  int null_fd = open("/dev/null", O_WRONLY);
  ASSERT_GE(null_fd, 0);
  EXPECT_TRUE(IsNullDevice(null_fd));
  close(null_fd);
  int zero_fd = open("/dev/zero", O_RDONLY);
  ASSERT_GE(zero_fd, 0);
  EXPECT_FALSE(IsNullDevice(zero_fd));
  close(zero_fd);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(IsNullDevice(fds[1]));
  close(fds[0]);
  close(fds[1]);
  EXPECT_FALSE(IsNullDevice(-1));
}

TEST(NullDeviceTest, ConsoleOnTheNullDeviceShowsNoLines) {
  int null_fd = open("/dev/null", O_WRONLY);
  ASSERT_GE(null_fd, 0);
  {
    StdoutConsole console(null_fd, null_fd, true);
    EXPECT_FALSE(console.ShowsLines());
    console.Line("DROPPED");
  }
  close(null_fd);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    StdoutConsole console(fds[1], fds[1], false);
    EXPECT_TRUE(console.ShowsLines());
    close(fds[0]);  // nobody reads: the next write fails
    signal(SIGPIPE, SIG_IGN);
    console.Line("LOST");
    console.Flush();
    EXPECT_FALSE(console.ShowsLines());
  }
  close(fds[1]);
}

}  // namespace
}  // namespace trevica
