#pragma once
// The sound devices voice uses: a source of 16-bit mono samples (the microphone) and a sink
// that plays them (the speaker). Both block like a sound card: a source returns when it has
// the samples, a sink when it has taken them, each at the pace of the sample rate. Each is
// used by one thread at a time (its capture or play thread), opened and closed by the thread
// that owns the voice direction while that thread is not running.

#include <cstdint>
#include <span>
#include <string>

namespace kx::media::voice {

class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Opens the device at the rate; on failure returns the reason (empty when it opened).
  virtual std::string Open(std::uint32_t sample_rate) = 0;
  // Fills samples; false when the device failed (the direction then stops).
  virtual bool Read(std::span<std::int16_t> samples) = 0;
  virtual void Close() = 0;
};

class PcmSink {
 public:
  virtual ~PcmSink() = default;
  virtual std::string Open(std::uint32_t sample_rate) = 0;
  virtual bool Write(std::span<const std::int16_t> samples) = 0;
  virtual void Close() = 0;
};

}  // namespace kx::media::voice
