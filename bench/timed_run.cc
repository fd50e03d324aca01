// Runs one command and reports its wall time and peak resident memory.
//
//   timed_run [-o FILE] [--] COMMAND [ARG...]
//
// The command's standard output goes to FILE (created or truncated), or to
// /dev/null without -o; its standard input is /dev/null, its standard error
// is left alone. When it has ended, one line goes to our standard output:
//
//   WALL_SECONDS MAXRSS_KIB EXIT_STATUS
//
// Wall time is taken with the steady clock from just before fork() to just
// after the child has been reaped; the peak resident set is the child's
// ru_maxrss from wait4(). EXIT_STATUS is the child's exit status, 128 plus
// the signal number if a signal ended it, or 127 if it could not be started.
//
// On Linux a child's ru_maxrss also counts the pages of this launcher that
// it held between fork() and exec(), so the launcher is kept small: no
// iostreams, nothing allocated before the fork. `timed_run /bin/true` shows
// that floor.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

int Usage() {
  std::fputs(
      "usage: timed_run [-o FILE] [--] COMMAND [ARG...]\n"
      "prints: WALL_SECONDS MAXRSS_KIB EXIT_STATUS\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out_path = "/dev/null";
  int i = 1;
  while (i < argc && argv[i][0] == '-') {
    if (std::strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    }
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      out_path = argv[i + 1];
      i += 2;
      continue;
    }
    return Usage();
  }
  if (i >= argc) return Usage();
  char** command = argv + i;

  // Open the redirections here, so that a bad path is reported as such and
  // the child only has to move descriptors.
  const int out_fd =
      open(out_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out_fd < 0) {
    std::fprintf(stderr, "timed_run: cannot open %s: %s\n", out_path,
                 std::strerror(errno));
    return 2;
  }
  const int in_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (in_fd < 0) {
    std::fprintf(stderr, "timed_run: cannot open /dev/null: %s\n",
                 std::strerror(errno));
    return 2;
  }
  std::fflush(stdout);
  std::fflush(stderr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::fprintf(stderr, "timed_run: fork: %s\n", std::strerror(errno));
    return 2;
  }
  if (pid == 0) {
    if (dup2(in_fd, STDIN_FILENO) < 0 || dup2(out_fd, STDOUT_FILENO) < 0) {
      _exit(127);
    }
    execvp(command[0], command);
    // Only async-signal-safe calls between fork and exit.
    const char msg[] = "timed_run: cannot execute the command\n";
    ssize_t ignored = write(STDERR_FILENO, msg, sizeof msg - 1);
    (void)ignored;
    _exit(127);
  }

  int status = 0;
  struct rusage usage;
  std::memset(&usage, 0, sizeof usage);
  pid_t done;
  do {
    done = wait4(pid, &status, 0, &usage);
  } while (done < 0 && errno == EINTR);
  const auto end = std::chrono::steady_clock::now();
  if (done < 0) {
    std::fprintf(stderr, "timed_run: wait4: %s\n", std::strerror(errno));
    return 2;
  }
  close(out_fd);
  close(in_fd);

  int exit_status = 0;
  if (WIFEXITED(status)) {
    exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    exit_status = 128 + WTERMSIG(status);
  }
  const double seconds = std::chrono::duration<double>(end - start).count();
  std::printf("%.6f %ld %d\n", seconds, static_cast<long>(usage.ru_maxrss),
              exit_status);
  return 0;
}
