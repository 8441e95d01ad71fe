/*
 * Implements PcmSource and PcmSink over wave files. The source loads a 16-bit mono file at Open,
 * resamples it to the rate asked for, and loops it on Read. The sink writes a header at Open,
 * appends samples on Write and rewrites both length fields after each append. When paced, both
 * wait on a RealTimePace started at Open with the same rate.
 */
#include "media/voice/wav_file_pcm.h"

#include <algorithm>

#include "media/voice/wav_file.h"

namespace kx::media::voice {

std::vector<std::int16_t> Resample(const std::vector<std::int16_t>& samples, std::uint32_t from,
                                   std::uint32_t to) {
  // The input is returned unchanged when the rates match, when either rate is zero, or when there
  // are no samples.
  if (from == to || from == 0 || to == 0 || samples.empty()) return samples;
  const std::size_t count =
      static_cast<std::size_t>(static_cast<std::uint64_t>(samples.size()) * to / from);
  std::vector<std::int16_t> out(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Continuing the example: i = 1 reads at 0.3628, between samples 0 and 1 with a share of 0.36.
    const double at = static_cast<double>(i) * from / to;
    const std::size_t left = std::min(static_cast<std::size_t>(at), samples.size() - 1);
    // Both indices are clamped, so positions past the last input sample repeat that sample.
    const std::size_t right = std::min(left + 1, samples.size() - 1);
    const double share = at - static_cast<double>(left);
    // The double is truncated toward zero on conversion to int16.
    out[i] = static_cast<std::int16_t>(samples[left] * (1 - share) + samples[right] * share);
  }
  return out;
}

WavFilePcmSource::WavFilePcmSource(std::filesystem::path path, bool paced)
    : path_(std::move(path)), paced_(paced) {}

std::string WavFilePcmSource::Open(std::uint32_t sample_rate) {
  const std::optional<WavContent> wav = ReadWavFile(path_);
  if (!wav) return "cannot read the wave file " + path_.string();
  std::optional<std::vector<std::int16_t>> samples = PcmSamples(*wav);
  // An empty file is refused here because Resample would return it unchanged.
  if (!samples || samples->empty()) return "not a 16-bit mono PCM wave file: " + path_.string();
  sound_ = Resample(*samples, wav->sample_rate, sample_rate);
  // Down-sampling can still leave nothing: 1 sample from 44100 to 8000 Hz gives 8000 / 44100 = 0.
  if (sound_.empty()) return "the wave file holds no sound: " + path_.string();
  position_ = 0;
  pace_.Start(sample_rate);
  return {};
}

bool WavFilePcmSource::Read(std::span<std::int16_t> samples) {
  // After Close or a failed Open, sound_ is empty and Read fails.
  if (sound_.empty()) return false;
  for (std::int16_t& sample : samples) {
    sample = sound_[position_];
    // The position wraps, so the sound loops without end.
    position_ = (position_ + 1) % sound_.size();
  }
  if (paced_) pace_.Wait(samples.size());
  return true;
}

WavFilePcmSink::WavFilePcmSink(std::filesystem::path path, bool paced)
    : path_(std::move(path)), paced_(paced) {}

std::string WavFilePcmSink::Open(std::uint32_t sample_rate) {
  // A reopen closes the file and truncates it, so each opening starts afresh.
  Close();
  out_.open(path_, std::ios::binary | std::ios::trunc);
  if (!out_) return "cannot write the wave file " + path_.string();
  // The header is written with zero lengths, so the file is already whole before any sample
  // arrives.
  const std::vector<std::uint8_t> header = PcmWavImage(sample_rate, {});
  out_.write(reinterpret_cast<const char*>(header.data()),
             static_cast<std::streamsize>(header.size()));
  data_bytes_ = 0;
  pace_.Start(sample_rate);
  return out_ ? std::string() : "cannot write the wave file " + path_.string();
}

bool WavFilePcmSink::Write(std::span<const std::int16_t> samples) {
  if (!out_.is_open()) return false;
  // A file longer than a wave reader takes is of no use: the sink stops growing it.
  if (data_bytes_ + samples.size() * 2 <= kMaxWavBytes) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    for (std::int16_t s : samples) {
      bytes.push_back(static_cast<std::uint8_t>(s));
      bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
    }
    // The previous length update left the put position inside the header, so the append first
    // seeks to the end.
    out_.seekp(0, std::ios::end);
    out_.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    data_bytes_ += static_cast<std::uint32_t>(bytes.size());
    // The RIFF and data lengths, so that the file reads whole while it grows.
    const std::uint32_t lengths[2] = {36 + data_bytes_, data_bytes_};
    // Offsets 4 and 40 are the RIFF length and the data length in the 44-byte header that
    // PcmWavImage builds.
    const std::streamoff offsets[2] = {4, 40};
    for (int i = 0; i < 2; ++i) {
      std::uint8_t le[4];
      for (int b = 0; b < 4; ++b) le[b] = static_cast<std::uint8_t>(lengths[i] >> (8 * b));
      out_.seekp(offsets[i]);
      out_.write(reinterpret_cast<const char*>(le), 4);
    }
    // The flush makes the lengths and the data reach the file on each write, so a reader sees it
    // whole.
    out_.flush();
  }
  if (paced_) pace_.Wait(samples.size());
  return static_cast<bool>(out_);
}

void WavFilePcmSink::Close() {
  if (out_.is_open()) out_.close();
}

}  // namespace kx::media::voice
