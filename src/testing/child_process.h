#pragma once
// A program started by a test: its standard output is read line by line, and it is stopped
// (SIGTERM, then SIGKILL after a grace time) when the object goes.
//
//   ChildProcess server({path, "--listen", "127.0.0.1:0"});
//   const std::string ready = server.ReadLine(std::chrono::seconds(10));  // "listening on ..."
//   ...
//   EXPECT_EQ(server.Stop(), 0);

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kx::testing {

class ChildProcess {
 public:
  // Starts argv[0] with the arguments; standard error stays the test's. Throws
  // std::system_error when the program cannot be started.
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of standard output without its line end, or nothing when the program
  // closed its output or the time ran out.
  std::optional<std::string> ReadLine(std::chrono::milliseconds limit);

  // Sends SIGTERM and waits up to `grace` for the exit; then SIGKILL. Returns the exit
  // status (128 + signal number when a signal ended it). Later calls return the same.
  int Stop(std::chrono::milliseconds grace = std::chrono::seconds(10));

 private:
  pid_t pid_ = -1;
  int stdout_fd_ = -1;
  std::string pending_;
  std::optional<int> status_;
};

}  // namespace kx::testing
