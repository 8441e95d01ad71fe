/*
 * Converts file times between the system's timespec and the wire's 100-nanosecond counts since
 * 1601, and packs the three times into 24 little-endian bytes. TimesOfFile and EncodeFileTimes
 * serve the sending side; DecodeFileTimes and ApplyLastWriteTime serve the receiving side.
 */
#include "collab/files/file_times.h"

#include <sys/stat.h>

namespace kx::collab::files {

namespace {

constexpr std::uint64_t kStepsPerSecond = 10'000'000;
constexpr std::uint64_t kSecondsFrom1601To1970 = 11'644'473'600;

std::uint64_t FromTimespec(const timespec& t) {
  // A time before 1970 gives zero instead of wrapping the unsigned count.
  if (t.tv_sec < 0) return 0;
  return (static_cast<std::uint64_t>(t.tv_sec) + kSecondsFrom1601To1970) * kStepsPerSecond +
         static_cast<std::uint64_t>(t.tv_nsec) / 100;
}

void PutU64(Bytes& out, std::uint64_t v) {
  for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint64_t ReadU64(std::span<const std::uint8_t> bytes) {
  std::uint64_t v = 0;
  // Starts at the last byte, so the first byte ends up lowest, matching PutU64.
  for (int i = 7; i >= 0; --i) v = v << 8 | bytes[static_cast<std::size_t>(i)];
  return v;
}

}  // namespace

FileTimes TimesOfFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return {FromTimespec(st.st_mtim), FromTimespec(st.st_atim), FromTimespec(st.st_mtim)};
}

Bytes EncodeFileTimes(const FileTimes& times) {
  Bytes out;
  PutU64(out, times.creation);
  PutU64(out, times.last_access);
  PutU64(out, times.last_write);
  return out;
}

std::optional<FileTimes> DecodeFileTimes(std::span<const std::uint8_t> data) {
  if (data.size() != 24) return std::nullopt;
  return FileTimes{ReadU64(data.subspan(0, 8)), ReadU64(data.subspan(8, 8)),
                   ReadU64(data.subspan(16, 8))};
}

void ApplyLastWriteTime(int fd, const FileTimes& times) {
  const std::uint64_t epoch = kSecondsFrom1601To1970 * kStepsPerSecond;
  // Zero or any time up to 1970 leaves the file as it is; a last write 15'000'000 steps after 1970
  // sets 1 second and 500'000'000 ns.
  if (times.last_write <= epoch) return;
  const std::uint64_t since = times.last_write - epoch;
  timespec both[2];
  both[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time unchanged.
  both[0].tv_nsec = UTIME_OMIT;
  both[1].tv_sec = static_cast<time_t>(since / kStepsPerSecond);
  both[1].tv_nsec = static_cast<long>(since % kStepsPerSecond * 100);
  ::futimens(fd, both);
}

}  // namespace kx::collab::files
