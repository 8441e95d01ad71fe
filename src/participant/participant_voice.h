#pragma once
// kx-participant's voice, for runs without a person: its microphone is a wave file played over
// and over (--audio-in), and what it hears from the consultant is written to a wave file
// (--audio-out). Either may be missing; then that direction is silent.
//
// What it speaks, from the records: each voice data record is one 65-byte GSM 6.10 block in
// its WAV form (320 samples), decoded as it arrives; a voice format record's byte is the format
// the consultant now captures with, 1 (8000 Hz) or 33 (22050 Hz), any other byte is ignored.
// This side captures with the format the agreed "VoipEF" version gives (1 for version 1 and
// below, 33 above) and never adapts it. Its blocks are made at the pace of the clock: each
// answer carries the blocks due since the last one (at most kMaxBlocksPerAnswer, so a stall
// does not flood the consultant). The output file keeps the rate of the first format it heard;
// blocks of another rate are converted to it.
//
// Loop thread only; the clock and the log are borrowed and must outlive it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "media/voice/gsm_block_decoder.h"
#include "media/voice/gsm_block_encoder.h"
#include "media/voice/wav_file_pcm.h"
#include "platform/clock.h"
#include "session/versions/versions_holder.h"

namespace kx::participant {

class ParticipantVoice {
 public:
  static constexpr std::size_t kMaxBlocksPerAnswer = 32;

  ParticipantVoice(std::optional<std::filesystem::path> audio_in,
                   std::optional<std::filesystem::path> audio_out,
                   const platform::MonotonicClock& clock,
                   std::function<void(std::string_view)> log);

  // Follows the agreed version of the voice module from now on.
  void UseVersions(session::versions::VersionsHolder& versions);

  void DataReceived(std::span<const std::uint8_t> payload);
  void FormatReceived(std::uint8_t format);
  // The voice data records for the next answer.
  std::vector<std::vector<std::uint8_t>> Captured();

  std::uint8_t CaptureFormat() const { return capture_format_; }
  std::uint64_t BlocksHeard() const { return blocks_heard_; }

 private:
  void StartCapture(std::uint8_t format);
  void Log(const std::string& line) const;

  const platform::MonotonicClock& clock_;
  std::function<void(std::string_view)> log_;
  std::optional<media::voice::WavFilePcmSource> microphone_;
  std::optional<media::voice::WavFilePcmSink> speaker_;
  media::voice::GsmBlockEncoder encoder_;
  media::voice::GsmBlockDecoder decoder_;
  std::uint8_t capture_format_ = 1;
  std::uint8_t playback_format_ = 1;
  std::uint32_t speaker_rate_ = 0;  // 0 until the speaker file is opened
  bool microphone_open_ = false;
  std::int64_t capture_start_ms_ = 0;
  std::uint64_t blocks_made_ = 0;
  std::uint64_t blocks_heard_ = 0;
};

}  // namespace kx::participant
