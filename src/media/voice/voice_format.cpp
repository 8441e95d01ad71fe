/*
 * Turns a capture format byte into the wave format it stands for, and sizes a ring slot from that
 * format. For GSM, one 65-byte block holds 320 samples, so the byte rate is the sample rate times
 * 65/320 = 13/64. For PCM, the byte rate is block_align bytes per sample frame.
 */
#include "media/voice/voice_format.h"

namespace kx::media::voice {

namespace {

constexpr std::uint8_t kGsmBits = 0x01 | 0x02;
constexpr std::uint8_t kSixteenBits = 0x04;
constexpr std::uint8_t kStereo = 0x08;
constexpr std::uint8_t kRate11025 = 0x10;
constexpr std::uint8_t kRate22050 = 0x20;

std::uint32_t SampleRate(std::uint8_t format_byte) {
  const bool low = (format_byte & kRate11025) != 0;
  const bool high = (format_byte & kRate22050) != 0;
  if (low && high) return 44100;
  if (high) return 22050;
  if (low) return 11025;
  return 8000;
}

}  // namespace

WaveFormat WaveFormatOf(std::uint8_t format_byte) {
  WaveFormat format;
  format.channels = (format_byte & kStereo) != 0 ? 2 : 1;
  format.samples_per_sec = SampleRate(format_byte);
  if ((format_byte & kGsmBits) != 0) {
    format.format_tag = kWaveFormatGsm610;
    // Integer division rounds down: byte 1 gives 8000 * 13 / 64 = 1625, and byte 33 gives 22050 *
    // 13 / 64 = 4478 (4478.9 before rounding).
    format.avg_bytes_per_sec = format.samples_per_sec * 13 / 64;
    format.block_align = kGsmBlockBytes;
    format.bits_per_sample = 0;
    format.extra_size = 2;
    format.samples_per_block = kGsmBlockSamples;
    return format;
  }
  format.format_tag = kWaveFormatPcm;
  format.bits_per_sample = (format_byte & kSixteenBits) != 0 ? 16 : 8;
  format.block_align = static_cast<std::uint16_t>(format.channels * format.bits_per_sample / 8);
  format.avg_bytes_per_sec = format.samples_per_sec * format.block_align;
  return format;
}

std::size_t BufferSize(const WaveFormat& format) {
  if (format.block_align == 0) return kGsmBlockBytes;
  // Whole blocks only. GSM (align 65) keeps 65 bytes, 16-bit stereo PCM (align 4) gives 65 - 1 =
  // 64, and 8-bit mono PCM (align 1) gives 65.
  return kGsmBlockBytes - kGsmBlockBytes % format.block_align;
}

bool IsAcceptedVoiceFormat(std::uint8_t format_byte) {
  // An exact match: byte 3 also has GSM bits and would map to GSM at 8000 Hz, yet it is refused
  // here.
  return format_byte == kVoiceFormatNarrow || format_byte == kVoiceFormatWide;
}

}  // namespace kx::media::voice
