#pragma once
// RIFF wave files: reading the format and the sound data of one, and writing 16-bit mono PCM.
// The scripted devices play from and record into such files, and the tests read what sox
// writes. A file is outside input: every chunk length is checked against what is there, and a
// file larger than kMaxWavBytes is not read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace kx::media::voice {

inline constexpr std::size_t kMaxWavBytes = 64 * 1024 * 1024;

struct WavContent {
  std::uint16_t format_tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits_per_sample = 0;
  std::vector<std::uint8_t> data;  // the "data" chunk as it stands
};

// The first "fmt " and "data" chunks of a RIFF/WAVE image; nothing when either is missing or
// a chunk runs past the end.
std::optional<WavContent> ParseWav(std::span<const std::uint8_t> image);
std::optional<WavContent> ReadWavFile(const std::filesystem::path& path);

// 16-bit PCM samples of a mono file of 16-bit PCM; nothing for any other kind.
std::optional<std::vector<std::int16_t>> PcmSamples(const WavContent& wav);

std::vector<std::uint8_t> PcmWavImage(std::uint32_t sample_rate,
                                      std::span<const std::int16_t> samples);
// Writes the file whole (a temporary beside it, then renamed); false when it cannot.
bool WritePcmWavFile(const std::filesystem::path& path, std::uint32_t sample_rate,
                     std::span<const std::int16_t> samples);

}  // namespace kx::media::voice
