/*
 * Turns wave files into a paced GSM voice stream and back. The constructor starts capture in
 * format 1, UseVersions may restart it in format 33, and Captured encodes the blocks the clock
 * says are due. DataReceived decodes each 65-byte block and appends it to the output file at the
 * rate that file was opened with. The two directions share only the clock and the log.
 */
#include "participant/participant_voice.h"

#include <algorithm>

#include "session/versions/program_modules.h"

namespace kx::participant {

namespace {

constexpr std::size_t kBlockBytes = 65;
constexpr std::size_t kBlockSamples = 320;

// Format 33 maps to 22050 Hz; every other value, 1 included, to 8000 Hz.
std::uint32_t RateOf(std::uint8_t format) { return format == 33 ? 22050 : 8000; }

}  // namespace

ParticipantVoice::ParticipantVoice(std::optional<std::filesystem::path> audio_in,
                                   std::optional<std::filesystem::path> audio_out,
                                   const platform::MonotonicClock& clock,
                                   std::function<void(std::string_view)> log)
    : clock_(clock), log_(std::move(log)) {
  if (audio_in) microphone_.emplace(*audio_in, false);
  if (audio_out) speaker_.emplace(*audio_out, false);
  StartCapture(1);
}

void ParticipantVoice::UseVersions(session::versions::VersionsHolder& versions) {
  versions.Module(session::versions::kVoiceModule, 1)
      .SetCallback(true, [this](const std::string&, std::int32_t, std::int32_t version) {
        // Version 1 or lower gives format 1, anything higher 33; playback follows too, and capture
        // restarts only when its format changes.
        const std::uint8_t format = version <= 1 ? 1 : 33;
        playback_format_ = format;
        if (format != capture_format_) StartCapture(format);
      });
}

void ParticipantVoice::StartCapture(std::uint8_t format) {
  capture_format_ = format;
  // Restarting resets the start time and the block count, so Captured paces from this moment at
  // the new rate.
  capture_start_ms_ = clock_.MonotonicMs();
  blocks_made_ = 0;
  if (!microphone_) return;
  const std::string error = microphone_->Open(RateOf(format));
  // An empty error means the file opened; otherwise Captured yields nothing.
  microphone_open_ = error.empty();
  if (!microphone_open_) Log("Voice: no microphone: " + error);
}

void ParticipantVoice::FormatReceived(std::uint8_t format) {
  if (format != 1 && format != 33) {
    Log("Voice format ignored: " + std::to_string(format));
    return;
  }
  playback_format_ = format;
}

void ParticipantVoice::DataReceived(std::span<const std::uint8_t> payload) {
  if (payload.size() != kBlockBytes) {
    Log("Voice data dropped: a record of " + std::to_string(payload.size()) + " bytes");
    return;
  }
  ++blocks_heard_;
  // Every well-sized block is decoded and counted even when there is no output file.
  const media::voice::GsmSamples samples = decoder_.Decode(payload.first<kBlockBytes>());
  if (!speaker_) return;
  const std::uint32_t rate = RateOf(playback_format_);
  // The output file opens with the rate of the first block written and keeps it; a failed open
  // drops the speaker for good.
  if (speaker_rate_ == 0) {
    const std::string error = speaker_->Open(rate);
    if (!error.empty()) {
      Log("Voice: cannot write what it hears: " + error);
      speaker_.reset();
      return;
    }
    speaker_rate_ = rate;
  }
  const std::vector<std::int16_t> block(samples.begin(), samples.end());
  // Example: opened at 8000 Hz, a later 22050 Hz block is resampled down to 8000 Hz.
  speaker_->Write(media::voice::Resample(block, rate, speaker_rate_));
}

std::vector<std::vector<std::uint8_t>> ParticipantVoice::Captured() {
  std::vector<std::vector<std::uint8_t>> records;
  if (!microphone_open_) return records;
  const std::int64_t elapsed = std::max<std::int64_t>(0, clock_.MonotonicMs() - capture_start_ms_);
  // Example: 1000 ms in format 1 gives 1000*8000/1000/320 = 25 blocks; in format 33 it gives 68.
  const std::uint64_t due =
      static_cast<std::uint64_t>(elapsed) * RateOf(capture_format_) / 1000 / kBlockSamples;
  // After a stall the old blocks are skipped, not sent in a rush.
  if (due > blocks_made_ + kMaxBlocksPerAnswer) blocks_made_ = due - kMaxBlocksPerAnswer;
  for (; blocks_made_ < due; ++blocks_made_) {
    media::voice::GsmSamples samples;
    if (!microphone_->Read(samples)) {
      // A failed read stops capture until StartCapture reopens the file; blocks already encoded
      // this call are still returned.
      microphone_open_ = false;
      Log("Voice: the microphone failed");
      break;
    }
    const media::voice::GsmBlock block = encoder_.Encode(samples);
    records.emplace_back(block.begin(), block.end());
  }
  return records;
}

void ParticipantVoice::Log(const std::string& line) const {
  if (log_) log_(line);
}

}  // namespace kx::participant
