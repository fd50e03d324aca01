// The tests' launcher: runs one command as its child and writes the child's
// peak resident memory and exit status to a file.
//
//   measured_run RESULT_FILE COMMAND [ARG...]
//
// The command inherits the launcher's standard input, output and error and
// its environment. When it has ended, RESULT_FILE holds one line,
//
//   MAXRSS_KIB EXIT_STATUS
//
// where EXIT_STATUS is 128 plus the signal number if a signal ended it, or
// 127 if it could not be started. The launcher's own exit status is 0 when
// the line was written, 2 otherwise.
//
// The tests measure through this program, not from a child of their own:
// on Linux a child's ru_maxrss also counts the pages of its parent that it
// held between fork() and exec(), which for the large test process would
// swamp what is measured. This launcher is small for that reason: no
// iostreams, nothing allocated before the fork.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: measured_run RESULT_FILE COMMAND [ARG...]\n", stderr);
    return 2;
  }
  const int result_fd =
      open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (result_fd < 0) return 2;
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  std::memset(&usage, 0, sizeof usage);
  pid_t done;
  do {
    done = wait4(pid, &status, 0, &usage);
  } while (done < 0 && errno == EINTR);
  if (done < 0) return 2;
  int exit_status = 127;
  if (WIFEXITED(status))
    exit_status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    exit_status = 128 + WTERMSIG(status);
  char line[64];
  const int n = std::snprintf(line, sizeof line, "%ld %d\n",
                              static_cast<long>(usage.ru_maxrss), exit_status);
  if (n <= 0 || write(result_fd, line, static_cast<std::size_t>(n)) != n)
    return 2;
  return close(result_fd) == 0 ? 0 : 2;
}
