/*
 * Starts programs through a double fork: Start resolves the program on $PATH and builds the
 * argument array in the parent, forks an intermediate child that forks the grandchild and exits at
 * once, reaps that child, then learns from a close-on-exec pipe whether the grandchild's exec
 * succeeded. ExecProgram gives the grandchild its own session and default signal handling before
 * exec.
 */
#include "sysutil/detached_process_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/unique_fd.h"

extern char** environ;

namespace kx::sysutil {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The file to execute for a program name, found before forking so that the children need no
// allocation.
std::optional<std::string> FindProgram(const std::string& name) {
  if (name.empty()) return std::nullopt;
  // A name containing a slash is used as given, without the executable check.
  if (name.find('/') != std::string::npos) return name;
  const char* env = std::getenv("PATH");
  const std::string_view search = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  // Running until start equals the size also visits the element after a trailing ":"; empty
  // elements, as in "/usr/bin::/bin", are skipped.
  for (std::size_t start = 0; start <= search.size();) {
    std::size_t end = search.find(':', start);
    if (end == std::string_view::npos) end = search.size();
    const std::string_view folder = search.substr(start, end - start);
    if (!folder.empty()) {
      std::string candidate(folder);
      candidate += '/';
      candidate += name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

// Runs in the grandchild: only async-signal-safe calls from here on.
[[noreturn]] void ExecProgram(const char* file, char* const* argv, int report_fd) {
  ::setsid();
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &default_action, nullptr);
  ::execve(file, argv, environ);
  // execve returns only on failure; its errno goes through the pipe so that Start returns false.
  const int error = errno;
  [[maybe_unused]] const ssize_t written = ::write(report_fd, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

bool DetachedProcessLauncher::Start(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  const std::optional<std::string> file = FindProgram(argv[0]);
  if (!file) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow argv's strings, which outlive both forks; building the array here keeps
  // allocation out of the children.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  int fds[2];
  // Close-on-exec on both ends means a successful exec closes the grandchild's write end without
  // sending anything.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  platform::UniqueFd read_end(fds[0]);
  platform::UniqueFd write_end(fds[1]);

  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const pid_t grandchild = ::fork();
    if (grandchild == 0) ExecProgram(file->c_str(), args.data(), write_end.Get());
    // A failed inner fork is reported the same way, as its errno.
    if (grandchild < 0) {
      const int error = errno;
      [[maybe_unused]] const ssize_t written = ::write(write_end.Get(), &error, sizeof error);
    }
    ::_exit(0);
  }

  // The parent's own write end must close here, or the read below would never see end of file.
  write_end.Reset();
  int status = 0;
  // Reaps the intermediate child, which exits right after its fork; its exit also drops its copy
  // of the write end.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // End of file without a report means the grandchild's exec closed the pipe: it runs.
  int error = 0;
  ssize_t got;
  do {
    got = ::read(read_end.Get(), &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  // Zero bytes is end of file, so the exec happened; a reported errno or a read error counts as
  // failure.
  return got == 0;
}

}  // namespace kx::sysutil
