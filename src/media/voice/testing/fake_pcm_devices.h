#pragma once
// Sound devices in memory for tests: a source that plays a given sound over and over, a sink
// that keeps what it is given. Neither keeps time. Both may be read by the test thread while a
// capture or play thread uses them: their state is under a mutex.

#include <cstdint>
#include <mutex>
#include <vector>

#include "media/voice/pcm_devices.h"

namespace kx::media::voice::testing {

class FakePcmSource final : public PcmSource {
 public:
  explicit FakePcmSource(std::vector<std::int16_t> sound) : sound_(std::move(sound)) {}
  std::string open_error;  // returned by Open when set
  std::string Open(std::uint32_t sample_rate) override;
  bool Read(std::span<std::int16_t> samples) override;
  void Close() override {}
  std::uint32_t Rate() const;
  // Reads fail from now on, as a device that went away.
  void Fail();

 private:
  mutable std::mutex mutex_;
  std::vector<std::int16_t> sound_;
  std::size_t position_ = 0;
  std::uint32_t rate_ = 0;
  bool failing_ = false;
};

class FakePcmSink final : public PcmSink {
 public:
  std::string open_error;
  std::string Open(std::uint32_t sample_rate) override;
  bool Write(std::span<const std::int16_t> samples) override;
  void Close() override {}
  std::vector<std::int16_t> Played() const;
  std::uint32_t Rate() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::int16_t> played_;
  std::uint32_t rate_ = 0;
};

}  // namespace kx::media::voice::testing
