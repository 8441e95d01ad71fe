#pragma once
// Where the peer connection hands every record it sends or receives while a session runs. Both
// recorders of a session take records through this interface: the file recorder
// (tSessionStreamWriter) and the memory recorder of the handshake records
// (tSessionStreamWriterMustData).

#include <cstdint>
#include <string_view>

namespace kx::session::recording {

class tSessionStream {
 public:
  virtual ~tSessionStream() = default;

  // Records one peer record: its data exactly as sent or received (without the kind and length
  // in front), its kind, whether this side was showing its screen (or not watching) at that
  // moment, and whether it was received (false: sent). True when the record was kept; false when
  // the recorder is not taking records now or could not store it. Called on the main thread.
  virtual bool WriteRecord(std::string_view data, std::uint8_t kind, bool local_shows,
                           bool received) = 0;
};

}  // namespace kx::session::recording
