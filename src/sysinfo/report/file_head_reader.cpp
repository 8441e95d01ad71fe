#include "sysinfo/report/file_head_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/unique_fd.h"

namespace kx::sysinfo {

std::optional<std::string> ReadFileHead(const std::filesystem::path& path, std::size_t max_bytes) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check refuses it.
  const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.Valid()) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;

  // Read in pieces rather than into a buffer of the limit's size: most files are far smaller
  // than their limit, and /proc and /sys report no size to go by.
  std::string content;
  char buffer[16384];
  while (content.size() < max_bytes) {
    const std::size_t wanted = std::min(sizeof buffer, max_bytes - content.size());
    const ssize_t got = ::read(fd.Get(), buffer, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

}  // namespace kx::sysinfo
