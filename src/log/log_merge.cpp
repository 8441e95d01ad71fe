#include "log/log_merge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/unique_fd.h"

namespace kx::log {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Copies from in to the end of out until in is exhausted.
bool CopyRest(int in, int out) {
  std::vector<char> buffer(kChunk);
  while (true) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace

bool MergeIntoSharedLog(const std::filesystem::path& temporary,
                        const std::filesystem::path& shared) {
  const platform::UniqueFd in(::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat in_stat {};
  if (!in.Valid() || ::fstat(in.Get(), &in_stat) != 0 || !S_ISREG(in_stat.st_mode)) return false;

  const platform::UniqueFd out(
      ::open(shared.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  struct stat out_stat {};
  if (!out.Valid() || ::fstat(out.Get(), &out_stat) != 0) return false;
  // The same file under two names would be copied onto itself without end.
  if (in_stat.st_dev == out_stat.st_dev && in_stat.st_ino == out_stat.st_ino) return false;

  if (CopyRest(in.Get(), out.Get()) && ::unlink(temporary.c_str()) == 0) return true;
  // Nothing else writes the shared log while the merge lock is held, so its old length is still
  // where its own content ends.
  while (::ftruncate(out.Get(), out_stat.st_size) != 0 && errno == EINTR) {
  }
  return false;
}

}  // namespace kx::log
