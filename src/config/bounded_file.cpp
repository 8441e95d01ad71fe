#include "config/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/unique_fd.h"

namespace kx::config {

BoundedFile ReadBoundedFile(const std::filesystem::path& path, std::size_t max_size) {
  BoundedFile result;
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check below refuses it.
  const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.Valid()) {
    result.status = errno == ENOENT ? BoundedFile::Status::kMissing : BoundedFile::Status::kError;
    result.error = std::strerror(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) {
    result.error = std::strerror(errno);
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.error = "not a regular file";
    return result;
  }
  if (static_cast<std::uintmax_t>(info.st_size) > max_size) {
    result.error = "larger than " + std::to_string(max_size) + " bytes";
    return result;
  }
  // Read up to one byte past the limit, in case the file grew since fstat.
  std::string content;
  char buffer[8192];
  while (content.size() <= max_size) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.error = std::strerror(errno);
      return result;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  if (content.size() > max_size) {
    result.error = "larger than " + std::to_string(max_size) + " bytes";
    return result;
  }
  result.status = BoundedFile::Status::kOk;
  result.content = std::move(content);
  result.mode = info.st_mode & 07777;
  return result;
}

}  // namespace kx::config
