// A real temporary directory and a way to run the trevica executable in it,
// for end-to-end tests.
#ifndef TREVICA_TEST_SUPPORT_TEMP_DIR_H_
#define TREVICA_TEST_SUPPORT_TEMP_DIR_H_

#include <string>
#include <vector>

namespace trevica {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const {
    return path_ + "/" + name;
  }

  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names in the directory, sorted.
  std::vector<std::string> List(const std::string& sub = "") const;

 private:
  std::string path_;
};

struct RunResult {
  int exit_status = -1;  // 128 + signal when killed by one; -1 not started
  std::string out;
  std::string err;
  // Peak resident memory of trevica, in KiB, measured by a small launcher
  // so that nothing of the test process counts; 0 for a run through a
  // shell prefix or a pipe (shell_prefix or pipe_into).
  long max_rss_kb = 0;
};

struct ProcessSetup {
  std::vector<std::string> args;  // after the program name
  std::string cwd;
  std::vector<std::string> env = {"LC_ALL=C"};
  // A shell command prefix run before exec, such as "ulimit -f 1;".
  std::string shell_prefix;
  // Shell statements, such as "ulimit -s 256;", run before the launcher
  // that measures trevica's peak memory, which it still does.
  std::string shell_setup;
  // Pipe standard output into this shell command instead of capturing it.
  std::string pipe_into;
};

// Runs the trevica executable as described, waits for it, and returns its
// outputs. Without a shell it runs under test_support/measured_run, the
// launcher that measures its peak memory.
RunResult RunTrevicaProcess(const ProcessSetup& setup);

// Runs the trevica executable with |args| in |dir|, under LC_ALL=C.
RunResult RunTrevicaIn(const TempDir& dir, std::vector<std::string> args);

// Shell-quotes |text| in single quotes.
std::string ShellQuote(const std::string& text);

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_TEMP_DIR_H_
