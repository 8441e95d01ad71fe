#pragma once
// Sound devices made of wave files, for scripted runs without a sound card: the source plays a
// 16-bit mono PCM file over and over (converted to the rate asked for), the sink writes what it
// is given into a 16-bit mono PCM file, keeping the file's header up to date so that the file
// is whole at any moment. With `paced` both keep the time of a sound card; without, they run
// as fast as they are called (for tests).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "media/voice/pcm_devices.h"
#include "media/voice/real_time_pace.h"

namespace kx::media::voice {

// Linear interpolation from one rate to another.
std::vector<std::int16_t> Resample(const std::vector<std::int16_t>& samples, std::uint32_t from,
                                   std::uint32_t to);

class WavFilePcmSource final : public PcmSource {
 public:
  WavFilePcmSource(std::filesystem::path path, bool paced);
  std::string Open(std::uint32_t sample_rate) override;
  bool Read(std::span<std::int16_t> samples) override;
  void Close() override { sound_.clear(); }

 private:
  std::filesystem::path path_;
  bool paced_;
  RealTimePace pace_;
  std::vector<std::int16_t> sound_;
  std::size_t position_ = 0;
};

class WavFilePcmSink final : public PcmSink {
 public:
  // Sinks may be opened again (after a format change): each opening starts the file afresh.
  WavFilePcmSink(std::filesystem::path path, bool paced);
  ~WavFilePcmSink() override { Close(); }
  std::string Open(std::uint32_t sample_rate) override;
  bool Write(std::span<const std::int16_t> samples) override;
  void Close() override;

 private:
  std::filesystem::path path_;
  bool paced_;
  RealTimePace pace_;
  std::ofstream out_;
  std::uint32_t data_bytes_ = 0;
};

}  // namespace kx::media::voice
