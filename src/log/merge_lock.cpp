#include "log/merge_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace kx::log {
namespace {

constexpr std::chrono::milliseconds kPollInterval{10};

// One attempt: true when taken, false when another holder has it or the call failed.
bool TryLock(int fd) {
  while (true) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

MergeLock::MergeLock(const std::filesystem::path& lock_file, std::chrono::milliseconds max_wait) {
  platform::UniqueFd fd(::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.Valid()) return;
  const auto deadline = std::chrono::steady_clock::now() + max_wait;
  while (!TryLock(fd.Get())) {
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(kPollInterval);
  }
  fd_ = std::move(fd);
}

}  // namespace kx::log
