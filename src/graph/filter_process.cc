#include "graph/filter_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace trevica {

namespace {

void CloseFd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

// The signal that asked the run to stop while a filter ran; 0 for none.
volatile sig_atomic_t stop_signal = 0;
void NoteStop(int signal) { stop_signal = signal; }

long MillisecondsSince(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 +
         (now.tv_nsec - start.tv_nsec) / 1000000;
}

}  // namespace

bool FindInPath(const std::string& program) {
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos)
    return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    std::size_t end = dirs.find(':', start);
    std::string_view dir =
        std::string_view(dirs).substr(start, end == std::string::npos
                                                 ? end
                                                 : end - start);
    std::string candidate(dir.empty() ? std::string_view(".") : dir);
    candidate += '/';
    candidate += program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

FilterResult RunFilter(const std::vector<std::string>& argv,
                       std::string_view input, const FilterOptions& options) {
  FilterResult result;
  if (argv.empty()) return result;
  if (!FindInPath(argv[0])) {
    result.start = FilterResult::Start::kNotFound;
    result.start_error = ENOENT;
    return result;
  }
  // Pipes: the child's ends are moved onto 0, 1 and 2 by the spawn; every
  // descriptor here is close-on-exec, so the child keeps no other end.
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 ||
      pipe2(err, O_CLOEXEC) != 0) {
    result.start_error = errno;
    for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]})
      CloseFd(fd);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // SIGINT and SIGTERM are noted from before the filter starts, so that
  // none is lost between its start and the loop below.
  struct sigaction stop_action {
  }, old_int{}, old_term{};
  if (options.stop_on_signal) {
    stop_signal = 0;
    stop_action.sa_handler = NoteStop;
    sigemptyset(&stop_action.sa_mask);
    sigaction(SIGINT, &stop_action, &old_int);
    sigaction(SIGTERM, &stop_action, &old_term);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (options.stop_on_signal) {
    // A group of its own: a terminal's Ctrl-C reaches this process, which
    // ends the filter and whatever it started.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  }
  pid_t pid = -1;
  int spawned =
      posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  auto restore_signals = [&]() {
    if (!options.stop_on_signal) return;
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
  };
  CloseFd(&in[0]);
  CloseFd(&out[1]);
  CloseFd(&err[1]);
  if (spawned != 0) {
    result.start = spawned == ENOENT ? FilterResult::Start::kNotFound
                                     : FilterResult::Start::kFailed;
    result.start_error = spawned;
    restore_signals();
    CloseFd(&in[1]);
    CloseFd(&out[0]);
    CloseFd(&err[0]);
    return result;
  }
  result.start = FilterResult::Start::kStarted;

  // A child that ends before it has read all its input must not end this
  // process with SIGPIPE: the signal is held back on this thread while
  // writing, and one raised here is taken before it is let through again.
  sigset_t pipe_set, old_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
  fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);

  // Writing and reading in turn, as each pipe is ready, so that neither
  // side waits for the other with a full pipe.
  std::size_t written = 0;
  if (input.empty()) CloseFd(&in[1]);
  char buffer[65536];
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  int seconds_told = 0;
  bool stopping = false;
  while (in[1] >= 0 || out[0] >= 0 || err[0] >= 0) {
    if (options.stop_on_signal && stop_signal != 0 && !stopping) {
      stopping = true;
      result.stopped_by = stop_signal;
      kill(-pid, SIGTERM);
      break;
    }
    if (options.each_second && !stopping) {
      const int seconds = static_cast<int>(MillisecondsSince(start) / 1000);
      if (seconds > seconds_told) {
        seconds_told = seconds;
        options.each_second(seconds);
      }
    }
    pollfd fds[3];
    nfds_t n = 0;
    if (in[1] >= 0) fds[n++] = {in[1], POLLOUT, 0};
    if (out[0] >= 0) fds[n++] = {out[0], POLLIN, 0};
    if (err[0] >= 0) fds[n++] = {err[0], POLLIN, 0};
    const int wait_ms =
        options.each_second
            ? static_cast<int>(1000 - MillisecondsSince(start) % 1000)
            : -1;
    if (poll(fds, n, wait_ms) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (nfds_t i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in[1]) {
        ssize_t w =
            write(in[1], input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        if ((w < 0 && errno != EAGAIN && errno != EINTR) ||
            written == input.size())
          CloseFd(&in[1]);
      } else {
        int* fd = fds[i].fd == out[0] ? &out[0] : &err[0];
        std::string* into = fd == &out[0] ? &result.out : &result.err;
        ssize_t r = read(*fd, buffer, sizeof buffer);
        if (r > 0) {
          into->append(buffer, static_cast<std::size_t>(r));
        } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
          CloseFd(fd);
        }
      }
    }
  }
  for (int* fd : {&in[1], &out[0], &err[0]}) CloseFd(fd);
  timespec no_wait{0, 0};
  while (sigtimedwait(&pipe_set, nullptr, &no_wait) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &old_set, nullptr);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  restore_signals();
  if (WIFEXITED(status))
    result.exit_status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.exit_status = 128 + WTERMSIG(status);
  return result;
}

}  // namespace trevica
