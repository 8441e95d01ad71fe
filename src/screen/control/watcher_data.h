#pragma once
// The payload of a watcher-data record: a little-endian 32-bit count N followed by N input event
// words (input_event.h), 4 + 4 N bytes in all.
//
// The payload comes from the peer and is hostile until checked: the decoder accepts at most
// kMaxEvents events and only a payload whose length matches its count exactly. An empty payload
// holds no events. On any error nothing is appended.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kx::screen::control {

// The most events the watcher ever queues for one record.
inline constexpr std::size_t kMaxWatcherEvents = 1001;

enum class WatcherDataError {
  kNone,
  kTruncated,       // fewer than 4 bytes: no count
  kTooManyEvents,   // the count exceeds kMaxWatcherEvents
  kLengthMismatch,  // the length is not 4 + 4 N
};

std::string_view ToString(WatcherDataError e);

std::vector<std::uint8_t> EncodeWatcherData(std::span<const std::uint32_t> events);

// Appends the payload's events to `events` when the payload is well formed.
WatcherDataError DecodeWatcherData(std::span<const std::uint8_t> payload,
                                   std::vector<std::uint32_t>& events);

}  // namespace kx::screen::control
