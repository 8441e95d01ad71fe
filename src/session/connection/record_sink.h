#pragma once
// Where the peer exchange hands the records that a session recording keeps. The session object
// connects it to the recording writer (while recording) and, for must-data records, also to the
// always-present must-data recorder.
//
// role: 1 when this side shows its screen or nothing is being watched, else 0. direction: 0 for
// what this side sends, 1 for what it receives (a few kinds differ; the connection decides).
// Main thread only; the data is valid only during the call.

#include <cstdint>
#include <span>

namespace kx::session::connection {

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void RecordToRecorder(std::span<const std::uint8_t> data, bool must_data,
                                std::uint8_t kind, int role, int direction) = 0;
};

}  // namespace kx::session::connection
