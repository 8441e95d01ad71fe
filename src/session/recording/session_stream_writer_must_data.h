#pragma once
// Keeps in memory, from the start of a session, the few records a recording cannot do without:
// the hello (kind 1), the module-version exchange (kinds 48 and 49) and the voice format (kind
// 64). When a recording starts later, ReplayInto writes them first, so every recording begins with
// what a player needs to decode the rest.
//
// The peer connection may feed it every record; kinds other than those four are ignored. A peer
// can repeat the handshake records, so the store is bounded: once kMaxRecords records or kMaxBytes
// bytes of data are kept, further records are refused and counted in Dropped(). Owned by the
// session object and used on the main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "session/recording/session_stream.h"

namespace kx::session::recording {

class tSessionStreamWriterMustData final : public tSessionStream {
 public:
  static constexpr std::size_t kMaxRecords = 64;
  static constexpr std::size_t kMaxBytes = 1 << 20;

  // True for the kinds this recorder keeps: 1, 48, 49 and 64.
  static bool Keeps(std::uint8_t kind);

  bool WriteRecord(std::string_view data, std::uint8_t kind, bool local_shows,
                   bool received) override;

  // Writes every kept record, in the order received, through `writer` (which gives them its own
  // time stamps). The records stay kept for a later recording.
  void ReplayInto(tSessionStream& writer) const;

  std::size_t Size() const { return records_.size(); }
  std::size_t Dropped() const { return dropped_; }

 private:
  struct Kept {
    std::uint8_t kind;
    bool local_shows;
    bool received;
    std::string data;
  };

  std::vector<Kept> records_;
  std::size_t bytes_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace kx::session::recording
