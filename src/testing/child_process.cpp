/*
 * Runs a test's child program with its standard output sent into a pipe. ReadLine buffers that
 * output and hands it out line by line. Stop ends and reaps the child once and keeps the exit
 * status for later calls and for the destructor.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "testing/stop_child.h"

extern char** environ;

namespace kx::testing {
namespace {

// A normal exit gives its code, and death by a signal gives 128 plus the signal number, so SIGTERM
// (15) yields 143.
int ExitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  int fds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child; the dup2 copy on standard
  // output does not carry the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::system_category(), "pipe2");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end, so read sees end of file once the child's copy is gone.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    throw std::system_error(rc, std::system_category(), "posix_spawn " + argv.front());
  }
  stdout_fd_ = fds[0];
}

ChildProcess::~ChildProcess() {
  Stop();
  if (stdout_fd_ >= 0) close(stdout_fd_);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{stdout_fd_, POLLIN, 0};
    // A timeout or an interrupted poll loops back, and the deadline check at the top of the loop
    // then ends the wait.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(stdout_fd_, buffer, sizeof buffer);
    // Zero means the child closed its output; a read error also ends with nothing, and any partial
    // line stays in pending_.
    if (n <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

int ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (status_) return *status_;
  status_ = ExitStatus(StopChild(pid_, grace));
  return *status_;
}

}  // namespace kx::testing
