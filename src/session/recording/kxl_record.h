#pragma once
// One record of a recording file: a peer record with its time stamp and direction.
//
// Bytes: time stamp (4, milliseconds), kind (1), flags (1: bit 0 received, bit 1 this side was
// showing), data length N (4), then N bytes of data exactly as sent or received.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kx::session::recording {

inline constexpr std::uint8_t kKxlReceivedFlag = 0x01;
inline constexpr std::uint8_t kKxlLocalShowsFlag = 0x02;
inline constexpr std::size_t kKxlRecordHeadBytes = 10;
// Peer records carry at most 64 KiB; the bound leaves room and keeps a reader's allocation small.
inline constexpr std::uint32_t kKxlMaxRecordData = 16u << 20;

struct KxlRecord {
  std::uint32_t time_ms = 0;
  std::uint8_t kind = 0;
  bool received = false;
  bool local_shows = false;
  std::string data;

  bool operator==(const KxlRecord&) const = default;
};

// Appends the record's bytes to out. The caller keeps data within kKxlMaxRecordData.
void AppendKxlRecord(std::string& out, std::uint32_t time_ms, std::uint8_t kind, bool received,
                     bool local_shows, std::string_view data);

}  // namespace kx::session::recording
