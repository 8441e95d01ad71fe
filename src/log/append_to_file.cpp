/*
 * Appends text to a file by opening it anew on each call with O_APPEND, writing until every byte
 * is out, and holding one process-wide lock throughout.
 */
#include "log/append_to_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/unique_fd.h"

namespace kx::log {
namespace {

// A function-local static is built on first use, so the lock exists however static initialisation
// is ordered.
std::mutex& AppendLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

bool AppendToFile(const std::filesystem::path& file, std::string_view text) {
  std::lock_guard guard(AppendLock());
  const platform::UniqueFd fd(
      ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  if (!fd.Valid()) return false;
  while (!text.empty()) {
    const ssize_t written = ::write(fd.Get(), text.data(), text.size());
    // An interrupted write is retried.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace kx::log
