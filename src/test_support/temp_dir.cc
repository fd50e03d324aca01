/*
 * Gives a test a directory that lives as long as its TempDir object, and runs trevica in a forked
 * child whose streams go to files in a second, private TempDir. The child goes through the
 * measuring launcher, or through a bash command line when a prefix or a pipe is set. The parent
 * waits, settles the exit status and reads the files before that second directory is removed on
 * return.
 */
#include "test_support/temp_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace trevica {

namespace {

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ =
      std::string(base && *base ? base : "/tmp") + "/trevica-test-XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  return buf.data();
}

// Works depth first, because rmdir takes only empty directories. Errors are ignored: what cannot
// be removed stays behind.
void RemoveTree(const std::string& path) {
  DIR* d = opendir(path.c_str());
  if (d) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string child = path + "/" + name;
      struct stat st;
      // lstat does not follow links, so a link to a directory is unlinked itself and its target
      // keeps its contents.
      if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        // Listing and emptying a directory need owner permissions, which a test may have taken
        // away.
        chmod(child.c_str(), 0700);
        RemoveTree(child);
      } else {
        unlink(child.c_str());
      }
    }
    closedir(d);
  }
  rmdir(path.c_str());
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TempDir::TempDir() : path_(MakeTempDir()) {}
TempDir::~TempDir() { RemoveTree(path_); }

void TempDir::Write(const std::string& name, const std::string& content) const {
  std::ofstream out(*this / name, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string TempDir::Read(const std::string& name) const {
  return ReadFile(*this / name);
}

// A dangling symbolic link counts as existing, since lstat looks at the link itself.
bool TempDir::Exists(const std::string& name) const {
  struct stat st;
  return lstat((*this / name).c_str(), &st) == 0;
}

std::vector<std::string> TempDir::List(const std::string& sub) const {
  std::vector<std::string> names;
  // A directory that cannot be opened gives an empty list, not an error.
  std::string dir = sub.empty() ? path_ : *this / sub;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A single quote cannot stand inside single quotes, so each one closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

RunResult RunTrevicaProcess(const ProcessSetup& setup) {
  TempDir capture;
  std::string out_path = capture / "stdout";
  std::string err_path = capture / "stderr";
  std::string measured_path = capture / "measured";
  // shell_setup is used only on the launcher path; with a prefix or a pipe it has no effect.
  const bool through_launcher =
      setup.shell_prefix.empty() && setup.pipe_into.empty();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = open("/dev/null", O_RDONLY);
    // _exit skips the exit handlers and stdio buffers copied from the parent. 126 stands for
    // failed preparation, 127 for a failed exec.
    if (out < 0 || err < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    close(in);
    close(out);
    close(err);
    if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0) _exit(126);
    clearenv();
    setenv("PATH", "/usr/bin:/bin", 1);
    // putenv keeps the pointer itself; the strings in setup.env last until exec. An entry may
    // replace the PATH set above.
    for (const std::string& e : setup.env) putenv(const_cast<char*>(e.c_str()));
    if (through_launcher && !setup.shell_setup.empty()) {
      // The limits set by shell_setup survive exec, and the launcher takes over the shell's
      // process, so waitpid sees its status directly.
      std::string cmd =
          setup.shell_setup + " exec " + ShellQuote(TREVICA_MEASURED_RUN) +
          " " + ShellQuote(measured_path) + " " + ShellQuote(TREVICA_EXE);
      for (const std::string& a : setup.args) cmd += " " + ShellQuote(a);
      execl("/bin/bash", "bash", "-c", cmd.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    if (through_launcher) {
      // Through the tests' small launcher, which measures trevica as a
      // child of its own: the peak memory of a child forked from this
      // process would count the pages of this test process too.
      std::vector<char*> argv;
      for (const char* a :
           {TREVICA_MEASURED_RUN, measured_path.c_str(), TREVICA_EXE})
        argv.push_back(const_cast<char*>(a));
      for (const std::string& a : setup.args)
        argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(TREVICA_MEASURED_RUN, argv.data());
      _exit(127);
    }
    std::string cmd = setup.shell_prefix + " " + ShellQuote(TREVICA_EXE);
    for (const std::string& a : setup.args) cmd += " " + ShellQuote(a);
    if (!setup.pipe_into.empty()) {
      // The shell's status is that of the last command of a pipe; report
      // trevica's own instead.
      cmd = "set -o pipefail 2>/dev/null; { " + cmd + "; echo $? >&3; } 3>" +
            ShellQuote(out_path + ".status") + " | " + setup.pipe_into;
    }
    execl("/bin/bash", "bash", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  // A signal handled in the parent can interrupt the wait, which is then simply repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  RunResult r;
  if (WIFEXITED(status))
    r.exit_status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    r.exit_status = 128 + WTERMSIG(status);
  if (through_launcher) {
    // "MAXRSS_KIB EXIT_STATUS" when the launcher ran trevica.
    long rss = 0;
    int launched_status = 0;
    // A file holding "2048 3" gives max_rss_kb 2048 and exit status 3.
    if (r.exit_status == 0 &&
        std::sscanf(ReadFile(measured_path).c_str(), "%ld %d", &rss,
                    &launched_status) == 2) {
      r.max_rss_kb = rss;
      r.exit_status = launched_status;
    } else {
      r.exit_status = -1;  // the launcher itself failed
    }
  }
  // When the file is empty, the status of the shell stays.
  if (!setup.pipe_into.empty()) {
    std::string s = ReadFile(out_path + ".status");
    if (!s.empty()) r.exit_status = std::atoi(s.c_str());
  }
  // With pipe_into, this is what the last command of the pipe printed.
  r.out = ReadFile(out_path);
  r.err = ReadFile(err_path);
  return r;
}

RunResult RunTrevicaIn(const TempDir& dir, std::vector<std::string> args) {
  ProcessSetup setup;
  setup.args = std::move(args);
  setup.cwd = dir.path();
  return RunTrevicaProcess(setup);
}

}  // namespace trevica
