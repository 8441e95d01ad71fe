#pragma once
// The three times sent after a file (creation, last access, last write), each a count of
// 100-nanosecond steps since 1601-01-01 UTC, 8 bytes little-endian. Linux keeps no creation
// time: the sender gives the last write time for it, and the receiver sets only the last write
// time (the third), leaving the access time to the system.

#include <cstdint>
#include <optional>
#include <span>

#include "collab/files/command_stream.h"

namespace kx::collab::files {

struct FileTimes {
  std::uint64_t creation = 0;
  std::uint64_t last_access = 0;
  std::uint64_t last_write = 0;
};

// The times of an open file; all zero when they cannot be read.
FileTimes TimesOfFile(int fd);
Bytes EncodeFileTimes(const FileTimes& times);
// Needs exactly 24 bytes.
std::optional<FileTimes> DecodeFileTimes(std::span<const std::uint8_t> data);
// Sets the last write time when it is not zero and lies after 1970; errors are ignored, the
// file is complete without them.
void ApplyLastWriteTime(int fd, const FileTimes& times);

}  // namespace kx::collab::files
