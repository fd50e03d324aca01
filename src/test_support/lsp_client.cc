/*
 * Frames JSON-RPC messages, runs a server process over three pipes, and splits its output back
 * into messages. During a session one thread feeds the input while the caller's thread collects
 * output and errors, then waits for the exit. One deadline covers both the reading and the wait.
 */
#include "test_support/lsp_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace trevica {

// The length counts bytes, not characters: "{}" becomes "Content-Length: 2", a blank line and the
// two bytes.
std::string LspFrameText(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string LspFrame(const Json& message) {
  return LspFrameText(message.Write());
}

Json LspRequest(int id, const std::string& method, Json params) {
  return Json::Object()
      .Set("jsonrpc", "2.0")
      .Set("id", id)
      .Set("method", method)
      .Set("params", std::move(params));
}

Json LspNotification(const std::string& method, Json params) {
  return Json::Object()
      .Set("jsonrpc", "2.0")
      .Set("method", method)
      .Set("params", std::move(params));
}

LspSessionEnd RunLspSession(const std::string& exe,
                            const std::vector<std::string>& args,
                            const std::string& input, double timeout) {
  LspSessionEnd end;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return end;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // A copy of in[1] left open in the child would keep its own standard input from ever reaching
    // end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    // Leaves without running the exit handlers or flushing the stdio buffers copied from the
    // parent.
    _exit(127);
  }
  // With out[1] or err[1] still open here, reading would not see end of file after the child
  // exits.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  using Clock = std::chrono::steady_clock;
  Clock::time_point input_done;
  // Writing from a second thread avoids a deadlock in which the child blocks on a full output pipe
  // while this side blocks on a full input pipe.
  std::thread writer([&] {
    // A child that exits early then makes write fail, which ends the loop, instead of a signal
    // killing the test process.
    signal(SIGPIPE, SIG_IGN);
    std::size_t done = 0;
    while (done < input.size()) {
      const ssize_t n = write(in[1], input.data() + done, input.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    input_done = Clock::now();
    close(in[1]);
  });
  const Clock::time_point deadline =
      Clock::now() +
      std::chrono::milliseconds(static_cast<long>(timeout * 1000));
  bool out_open = true, err_open = true;
  char buf[1 << 16];
  while ((out_open || err_open) && Clock::now() < deadline) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    // The 100 ms limit brings the loop back to check the deadline even when the child is silent.
    if (poll(fds, 2, 100) <= 0) continue;
    for (int k = 0; k < 2; ++k) {
      if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = read(fds[k].fd, buf, sizeof buf);
      if (n <= 0) {
        (k == 0 ? out_open : err_open) = false;
        fds[k].fd = -1;
        continue;
      }
      (k == 0 ? end.out : end.err).append(buf, static_cast<std::size_t>(n));
    }
    // Standard error still being open does not hold up the wait for the exit.
    if (!out_open) break;
  }
  int status = 0;
  bool ended = false;
  while (Clock::now() < deadline) {
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const Clock::time_point exited = Clock::now();
  // The kill must precede the join: it closes the pipe's last read end, which releases a writer
  // blocked on a full pipe. The status stays -1.
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  writer.join();
  close(out[0]);
  close(err[0]);
  if (ended)
    end.status =
        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Read only after the join, since the writer thread sets input_done. The result can be negative
  // if the process ended before the writer finished.
  end.seconds_after_input =
      std::chrono::duration<double>(exited - input_done).count();
  return end;
}

// For "Content-Length: 2", CR LF CR LF and "{}", the number starts at byte 16, the blank line's CR
// LF CR LF at 17 and the body at 21, so the next header is expected at 23. On failure, messages
// already split off stay in |messages|.
bool SplitLspMessages(const std::string& out, std::vector<Json>* messages,
                      std::string* why) {
  const std::string head = "Content-Length: ";
  std::size_t at = 0;
  while (at < out.size()) {
    if (out.compare(at, head.size(), head) != 0) {
      *why = "no header at byte " + std::to_string(at);
      return false;
    }
    const std::size_t crlf = out.find("\r\n\r\n", at);
    if (crlf == std::string::npos) {
      *why = "header not ended at byte " + std::to_string(at);
      return false;
    }
    const std::string number =
        out.substr(at + head.size(), crlf - at - head.size());
    // Content-Length must be the sole header: a second one would land in |number| and fail the
    // digit test.
    if (number.empty() ||
        number.find_first_not_of("0123456789") != std::string::npos) {
      *why = "bad length '" + number + "'";
      return false;
    }
    const std::size_t length = std::stoul(number);
    const std::size_t body = crlf + 4;
    if (body + length > out.size()) {
      *why = "message cut short at byte " + std::to_string(at);
      return false;
    }
    Json message;
    std::string error;
    if (!ParseJson(std::string_view(out).substr(body, length), &message,
                   &error)) {
      *why = "a body that is not JSON: " + error;
      return false;
    }
    messages->push_back(std::move(message));
    at = body + length;
  }
  return true;
}

}  // namespace trevica
