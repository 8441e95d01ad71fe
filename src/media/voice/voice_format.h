#pragma once
// The format byte a side captures with, and the wave format it stands for. The byte is a set of
// flag bits (0x01 the lowest): 0x01 or 0x02 GSM 6.10, else PCM; 0x04 16 bits per sample (PCM
// only), else 8; 0x08 two channels, else one; 0x10 and 0x20 the sample rate (neither 8000 Hz,
// 0x10 alone 11025 Hz, 0x20 alone 22050 Hz, both 44100 Hz). Higher bits mean nothing.
//
// Only the two GSM values below are ever sent or taken from a peer: the others stand for PCM
// buffers whose blocks do not fit the 65-byte slots of the rings, so a peer's other byte is
// refused (IsAcceptedVoiceFormat) before anything is reopened with it.

#include <cstddef>
#include <cstdint>

namespace kx::media::voice {

inline constexpr std::uint8_t kVoiceFormatNarrow = 1;  // GSM 6.10, 8000 Hz, mono
inline constexpr std::uint8_t kVoiceFormatWide = 33;   // GSM 6.10, 22050 Hz, mono

// The size of one GSM 6.10 block in its WAV form: two frames of 160 samples.
inline constexpr std::size_t kGsmBlockBytes = 65;
inline constexpr std::size_t kGsmBlockSamples = 320;

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint16_t kWaveFormatGsm610 = 49;

// The fields of the system's wave format record.
struct WaveFormat {
  std::uint16_t format_tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samples_per_sec = 0;
  std::uint32_t avg_bytes_per_sec = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits_per_sample = 0;
  std::uint16_t extra_size = 0;
  std::uint16_t samples_per_block = 0;  // GSM only

  bool operator==(const WaveFormat&) const = default;
};

WaveFormat WaveFormatOf(std::uint8_t format_byte);

// The bytes of one ring slot: the largest whole number of blocks that fits 65 bytes.
std::size_t BufferSize(const WaveFormat& format);

bool IsAcceptedVoiceFormat(std::uint8_t format_byte);

}  // namespace kx::media::voice
