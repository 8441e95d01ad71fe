// A real consultant session against the participant's engine over 127.0.0.1, both speaking: a
// wave file at one side's microphone comes out at the other side holding the same sound.
#include <gtest/gtest.h>

#include <chrono>

#include "loopback_fixture.h"
#include "media/voice/gsm_block_decoder.h"
#include "media/voice/gsm_block_encoder.h"
#include "media/voice/testing/fake_pcm_devices.h"
#include "media/voice/voice_feature.h"
#include "media/voice/wav_file.h"
#include "media/voice/wav_file_pcm.h"
#include "participant/participant_voice.h"
#include "platform/private_temp_dir.h"
#include "sound_compare.h"

namespace kx::media::voice {
namespace {


// One loop of the microphones' sound: a whole number of blocks at 22050 Hz (the format both
// sides agree on with version 3), so every loop is cut into the same blocks.
constexpr std::size_t kLoopSamples = kGsmBlockSamples * 35;
constexpr std::uint32_t kRate = 22050;

// The loop as the GSM codec gives it back once it has settled: the third of three loops.
std::vector<std::int16_t> CodedLoop(const std::vector<std::int16_t>& loop) {
  GsmBlockEncoder encoder;
  GsmBlockDecoder decoder;
  std::vector<std::int16_t> out;
  for (int round = 0; round < 3; ++round) {
    out.clear();
    for (std::size_t at = 0; at < loop.size(); at += kGsmBlockSamples) {
      GsmSamples samples;
      std::copy_n(loop.begin() + static_cast<long>(at), kGsmBlockSamples, samples.begin());
      const GsmSamples decoded = decoder.Decode(encoder.Encode(samples));
      out.insert(out.end(), decoded.begin(), decoded.end());
    }
  }
  return out;
}

// Whether what was heard holds the coded loop: the loop after the first one (while the codec
// settles) is cut into windows of seven blocks, and each is matched with the coded loop at its
// best offset. Both sides cut their microphone's loop into blocks from its start and blocks
// travel whole, so an offset is a whole number of blocks. The jitter buffer may rightly drop
// blocks when the machine is slow, which spoils the window it falls in; one such is allowed.
bool HeardTheLoop(const std::vector<std::int16_t>& heard, const std::vector<std::int16_t>& coded) {
  constexpr std::size_t kWindow = 7 * kGsmBlockSamples;
  if (heard.size() < 2 * kLoopSamples) return false;
  std::vector<std::int16_t> twice(coded);
  twice.insert(twice.end(), coded.begin(), coded.end());
  int poor = 0;
  for (std::size_t at = kLoopSamples; at + kWindow <= 2 * kLoopSamples; at += kWindow) {
    const std::span<const std::int16_t> window(heard.data() + at, kWindow);
    double best = 0;
    for (std::size_t lag = 0; lag < kLoopSamples; lag += kGsmBlockSamples) {
      best = std::max(best, test::CorrelationAt(window, twice, static_cast<long>(lag)));
    }
    if (best < 0.9) ++poor;
  }
  return poor <= 1;
}

class VoiceLoopback : public session::sitzung::test::LoopbackFixture {
 protected:
  static constexpr const char* kTicket = "4711;challenge;response";

  VoiceLoopback() {
    konfig_.Set(config::BoolKey::ptpb, true);
    konfig_.Set(config::IntKey::cpub, 0);
    konfig_.Set(config::IntKey::fasb, 2);
    tickets_.Add(kTicket);
    loop_ = test::TestSound(kLoopSamples, kRate);
    EXPECT_TRUE(WritePcmWavFile(dir_.Path() / "speech.wav", kRate, loop_));
  }

  // The fake clock paces the participant's microphone: each look at the loop lets a
  // few milliseconds pass.
  bool Run(const std::function<bool()>& done) override {
    return RunUntil([&] {
      clock_.Advance(std::chrono::milliseconds(5));
      return done();
    });
  }

  // Runs for up to a minute of real time: the consultant's microphone keeps real time.
  bool RunLong(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!Run(done)) {
      if (std::chrono::steady_clock::now() > give_up) return false;
    }
    return true;
  }

  void Connect() {
    sitzung_ = Make(nullptr, nullptr, {&feature_});
    ASSERT_NE(sitzung_->Listener(), nullptr);
    participant::ParticipantPeer::Config peer;
    peer.voice = &participant_voice_;
    StartDirectParticipant(peer, kTicket);
  }

  std::vector<std::int16_t> ParticipantHeard() const {
    const auto wav = ReadWavFile(dir_.Path() / "heard.wav");
    if (!wav || wav->sample_rate != kRate) return {};
    return PcmSamples(*wav).value_or(std::vector<std::int16_t>{});
  }

  platform::PrivateTempDir dir_{"kx-voice-"};
  std::vector<std::int16_t> loop_;
  std::vector<std::string> log_;
  WavFilePcmSource microphone_{dir_.Path() / "speech.wav", true};
  testing::FakePcmSink speaker_;
  VoiceFeature feature_{VoiceSettings{}, microphone_, speaker_, clock_,
                        [this](std::string_view line) { log_.emplace_back(line); }};
  participant::ParticipantVoice participant_voice_{
      dir_.Path() / "speech.wav", dir_.Path() / "heard.wav", clock_, {}};
};

TEST_F(VoiceLoopback, EachSideHearsWhatTheOtherSpeaks) {
  Connect();
  EXPECT_EQ(feature_.CaptureFormat(), kVoiceFormatWide);
  EXPECT_EQ(participant_voice_.CaptureFormat(), kVoiceFormatWide);
  EXPECT_TRUE(feature_.IsTransmitting());
  ASSERT_TRUE(RunLong([this] {
    return speaker_.Played().size() >= 3 * kLoopSamples &&
           participant_voice_.BlocksHeard() * kGsmBlockSamples >= 3 * kLoopSamples;
  }));
  for (const std::string& line : log_) ADD_FAILURE() << line;
  EXPECT_EQ(speaker_.Rate(), kRate);
  EXPECT_EQ(feature_.CaptureFormat(), kVoiceFormatWide) << "the line was taken for a slow one";
  const std::vector<std::int16_t> coded = CodedLoop(loop_);
  EXPECT_TRUE(HeardTheLoop(speaker_.Played(), coded));
  EXPECT_TRUE(HeardTheLoop(ParticipantHeard(), coded));
  EndFromOneSide(true);
  EXPECT_FALSE(feature_.MicrophoneOpen());
  EXPECT_FALSE(feature_.SpeakerOpen());
}

}  // namespace
}  // namespace kx::media::voice
