/*
 * Starts Xvfb with a freshly written authority file and learns its display number through a pipe
 * passed with -displayfd. Standard error goes to a log file, and every failure after the spawn
 * stops the server and throws with the log's tail. Stop clears pid_, so the error paths and the
 * destructor may each call it.
 */
#include "testing/xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/unique_fd.h"
#include "testing/stop_child.h"

extern char** environ;

namespace kx::testing {
namespace {

constexpr std::uint16_t kFamilyWild = 0xFFFF;

// Each field of an authority entry is a big-endian 16-bit length followed by the bytes: "" becomes
// 00 00, and the cookie becomes 00 10 followed by 16 bytes.
void PutCounted(std::ofstream& out, const std::string& bytes) {
  const auto n = static_cast<std::uint16_t>(bytes.size());
  out.put(static_cast<char>(n >> 8)).put(static_cast<char>(n & 0xFF));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One authority entry that matches every address and display number, so the file serves the
// server (which reads all its cookies) and Xlib clients alike.
void WriteAuthFile(const std::filesystem::path& file) {
  std::string cookie(16, '\0');
  // A short result is refused, so the cookie is never left partly unfilled.
  if (getrandom(cookie.data(), cookie.size(), 0) != static_cast<ssize_t>(cookie.size())) {
    throw std::runtime_error("Xvfb: no random bytes for the cookie");
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(kFamilyWild >> 8)).put(static_cast<char>(kFamilyWild & 0xFF));
  PutCounted(out, "");  // address
  PutCounted(out, "");  // display number
  PutCounted(out, "MIT-MAGIC-COOKIE-1");
  PutCounted(out, cookie);
  if (!out.flush()) throw std::runtime_error("Xvfb: cannot write " + file.string());
}

std::string ReadLog(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only the last 2000 characters are kept, which keeps error messages short while showing the end
  // of the log.
  if (text.size() > 2000) text.erase(0, text.size() - 2000);
  return text;
}

}  // namespace

XvfbDisplay::XvfbDisplay(int width, int height, int depth) : dir_("kx-xvfb-") {
  auth_file_ = dir_.Path() / "auth";
  WriteAuthFile(auth_file_);
  const std::filesystem::path log = dir_.Path() / "xvfb.log";

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("Xvfb: pipe2 failed");
  platform::UniqueFd read_end(fds[0]);
  platform::UniqueFd write_end(fds[1]);
  // The child gets the write end under a fixed number without close-on-exec.
  const int child_fd = write_end.Get() == 3 ? 4 : 3;

  const std::string geometry =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  // -noreset: a server resets when its last client leaves and drops clients that connect
  // meanwhile, and tests connect one client after another.
  std::vector<std::string> argv = {"Xvfb",    "-displayfd", std::to_string(child_fd),
                                   "-screen", "0",          geometry};
  // -nolisten tcp keeps the server on its local socket, and -auth points it at the cookie written
  // above.
  argv.insert(argv.end(), {"-nolisten", "tcp", "-noreset", "-auth", auth_file_.string()});
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, write_end.Get(), child_fd);
  // Standard output is discarded, while standard error fills the log whose tail the errors quote.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The spawnp variant searches $PATH, so a missing Xvfb shows up as ENOENT.
  const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Closing the parent's write end lets read return 0 if the server exits before it reports.
  write_end.Reset();
  if (rc != 0) {
    pid_ = -1;
    if (rc == ENOENT) {
      throw std::runtime_error(
          "Xvfb is not installed (not found in PATH); install the xvfb package");
    }
    throw std::runtime_error("Xvfb: cannot start: " + std::generic_category().message(rc));
  }

  // Xvfb writes the display number and a line end once it accepts clients.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (number.empty() || number.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{read_end.Get(), POLLIN, 0};
    // A poll result of 0 or -1, including an interrupted poll, counts as a timeout.
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      Stop();
      throw std::runtime_error("Xvfb did not report its display in time: " + ReadLog(log));
    }
    std::array<char, 32> buffer;
    const ssize_t n = read(read_end.Get(), buffer.data(), buffer.size());
    if (n <= 0) {
      Stop();
      throw std::runtime_error("Xvfb exited before it was ready: " + ReadLog(log));
    }
    number.append(buffer.data(), static_cast<std::size_t>(n));
    // After more than 16 characters reading stops even without a line end, and the last character
    // is then dropped as a line end would be.
    if (number.size() > 16) break;
  }
  number.pop_back();
  // An empty or non-decimal report, such as "\n" alone, stops the server.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    Stop();
    throw std::runtime_error("Xvfb reported no display number: " + ReadLog(log));
  }
  name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() { Stop(); }

void XvfbDisplay::ExportToEnvironment() const {
  setenv("DISPLAY", name_.c_str(), 1);
  setenv("XAUTHORITY", auth_file_.c_str(), 1);
}

void XvfbDisplay::Stop() {
  // pid_ is -1 before a start succeeds and after a stop, so repeated calls do nothing.
  if (pid_ <= 0) return;
  StopChild(pid_, std::chrono::seconds(5));
  pid_ = -1;
}

}  // namespace kx::testing
