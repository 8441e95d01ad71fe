/*
 * Encodes and decodes the watcher-data payload word by word in little-endian order, count first.
 * The decoder checks the whole payload before it appends any event.
 */
#include "screen/control/watcher_data.h"

namespace kx::screen::control {
namespace {

// Lowest byte first, so 0x00000102 becomes 02 01 00 00.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The caller must ensure at + 3 lies inside the span; DecodeWatcherData reads only after checking
// the exact length.
std::uint32_t GetWord(std::span<const std::uint8_t> in, std::size_t at) {
  return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
         static_cast<std::uint32_t>(in[at + 2]) << 16 |
         static_cast<std::uint32_t>(in[at + 3]) << 24;
}

}  // namespace

std::string_view ToString(WatcherDataError e) {
  switch (e) {
    case WatcherDataError::kNone:
      return "ok";
    case WatcherDataError::kTruncated:
      return "watcher data shorter than its count";
    case WatcherDataError::kTooManyEvents:
      return "watcher data holds too many events";
    case WatcherDataError::kLengthMismatch:
      return "watcher data length does not match its count";
  }
  return "unknown watcher data error";
}

std::vector<std::uint8_t> EncodeWatcherData(std::span<const std::uint32_t> events) {
  std::vector<std::uint8_t> out;
  out.reserve(4 + 4 * events.size());
  PutWord(out, static_cast<std::uint32_t>(events.size()));
  for (std::uint32_t e : events) PutWord(out, e);
  return out;
}

WatcherDataError DecodeWatcherData(std::span<const std::uint8_t> payload,
                                   std::vector<std::uint32_t>& events) {
  // An empty payload returns success with events untouched, while a payload of 1 to 3 bytes is
  // kTruncated.
  if (payload.empty()) return WatcherDataError::kNone;
  if (payload.size() < 4) return WatcherDataError::kTruncated;
  const std::uint32_t count = GetWord(payload, 0);
  if (count > kMaxWatcherEvents) return WatcherDataError::kTooManyEvents;
  // The product is computed in size_t. With count at most 1001, the expected length is at most
  // 4008 bytes; two events need exactly 12.
  if (payload.size() != 4 + 4 * static_cast<std::size_t>(count)) {
    return WatcherDataError::kLengthMismatch;
  }
  events.reserve(events.size() + count);
  for (std::size_t i = 0; i < count; ++i) events.push_back(GetWord(payload, 4 + 4 * i));
  return WatcherDataError::kNone;
}

}  // namespace kx::screen::control
