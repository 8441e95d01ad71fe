#pragma once
// Reading a small text file that anyone could have put there (INI file, deployment file):
// only a regular file is read, and only up to a size limit, so a huge file, a device or a FIFO
// cannot stall or exhaust the program. Any thread.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace kx::config {

struct BoundedFile {
  enum class Status { kOk, kMissing, kError };
  Status status = Status::kError;
  std::string content;  // kOk: the whole file
  std::string error;    // kError: what went wrong, in English (a system message or a reason)
  mode_t mode = 0;      // kOk: the file's permission bits
};

BoundedFile ReadBoundedFile(const std::filesystem::path& path, std::size_t max_size);

}  // namespace kx::config
