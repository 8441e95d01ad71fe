/*
 * Tests the device threads against fake PCM devices and WAV files: VoiceCapture turning microphone
 * samples into GSM blocks, VoicePlayback holding blocks until its start threshold is passed, and
 * the WAV source and sink. Eventually polls a condition so the tests can wait on the threads.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "media/voice/gsm_block_encoder.h"
#include "media/voice/testing/fake_pcm_devices.h"
#include "media/voice/voice_capture.h"
#include "media/voice/voice_playback.h"
#include "media/voice/wav_file.h"
#include "media/voice/wav_file_pcm.h"
#include "platform/private_temp_dir.h"
#include "sound_compare.h"

namespace kx::media::voice {
namespace {

// Waits (polling, bounded) for a device thread to get somewhere.
template <typename Condition>
bool Eventually(Condition condition) {
  // 2000 tries of 5 ms bound the wait at about ten seconds; the check after the loop catches a
  // change during the final sleep.
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

TEST(VoiceCapture, EncodesTheMicrophoneAtTheFormatsRate) {
  testing::FakePcmSource source(test::TestSound(kGsmBlockSamples * 4));
  VoiceCapture capture(source);
  ASSERT_EQ(capture.Start(kVoiceFormatWide), "");
  EXPECT_EQ(source.Rate(), 22050u);
  std::vector<GsmBlock> blocks;
  ASSERT_TRUE(Eventually([&] {
    while (auto block = capture.Take()) blocks.push_back(*block);
    return blocks.size() >= 8;
  }));
  capture.Stop();
  EXPECT_FALSE(capture.Running());
}

TEST(VoiceCapture, ReportsAFailingDeviceOnce) {
  testing::FakePcmSource source(test::TestSound(kGsmBlockSamples));
  source.open_error = "no such device";
  VoiceCapture capture(source);
  // A failing open returns the device's message and leaves capture stopped; a later Start can
  // still succeed.
  EXPECT_EQ(capture.Start(kVoiceFormatNarrow), "no such device");
  EXPECT_FALSE(capture.Running());

  source.open_error.clear();
  ASSERT_EQ(capture.Start(kVoiceFormatNarrow), "");
  source.Fail();
  ASSERT_TRUE(Eventually([&] { return !capture.Running(); }));
  // A failure seen by the thread is reported by the first TakeFailure only.
  EXPECT_TRUE(capture.TakeFailure());
  EXPECT_FALSE(capture.TakeFailure());
}

TEST(VoicePlayback, PlaysOnceMoreThanTheStartThresholdIsQueued) {
  testing::FakePcmSink sink;
  VoicePlayback playback(sink);
  ASSERT_EQ(playback.Open(kVoiceFormatNarrow, 500), "");  // L = 12
  EXPECT_EQ(sink.Rate(), 8000u);
  GsmBlockEncoder encoder;
  const std::vector<std::int16_t> sound = test::TestSound(kGsmBlockSamples * 13);
  std::vector<GsmBlock> blocks;
  for (std::size_t i = 0; i < 13; ++i) {
    GsmSamples samples;
    std::copy_n(sound.begin() + static_cast<long>(i * kGsmBlockSamples), kGsmBlockSamples,
                samples.begin());
    blocks.push_back(encoder.Encode(samples));
  }
  std::vector<VoiceBlockView> views(blocks.begin(), blocks.end());
  // Twelve blocks wait; the thirteenth starts the play thread, which plays all of them.
  playback.TakeBurst(std::span(views).first(12));
  // The wait gives the play thread time to start too early; nothing must be played yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(sink.Played().empty());
  playback.TakeBurst(std::span(views).subspan(12));
  ASSERT_TRUE(Eventually([&] { return sink.Played().size() == sound.size(); }));
  // The decoded sound must match the input at a correlation above 0.9 within a 40-sample delay.
  EXPECT_GT(test::BestCorrelationOf(sound, sink.Played(), 40).value, 0.9);
  playback.Close();
  EXPECT_FALSE(playback.IsOpen());
  // A closed player keeps none of the offered blocks.
  EXPECT_EQ(playback.TakeBurst(views).keep, 0u);  // closed: nothing is taken
}

TEST(WavFilePcm, SourceLoopsTheFileAtTheRateAskedFor) {
  platform::PrivateTempDir dir("kx-wav-");
  const std::vector<std::int16_t> sound{0, 100, 200, 300};
  ASSERT_TRUE(WritePcmWavFile(dir.Path() / "in.wav", 8000, sound));
  WavFilePcmSource source(dir.Path() / "in.wav", false);
  ASSERT_EQ(source.Open(8000), "");
  std::vector<std::int16_t> got(10);
  ASSERT_TRUE(source.Read(got));
  // At the file's own rate the four samples repeat as the source loops.
  EXPECT_EQ(got, (std::vector<std::int16_t>{0, 100, 200, 300, 0, 100, 200, 300, 0, 100}));
  ASSERT_EQ(source.Open(16000), "");
  std::vector<std::int16_t> doubled(8);
  ASSERT_TRUE(source.Read(doubled));
  // At twice the rate, midpoints are put between samples, and the last sample is repeated rather
  // than blended with the loop's start.
  EXPECT_EQ(doubled, (std::vector<std::int16_t>{0, 50, 100, 150, 200, 250, 300, 300}));

  WavFilePcmSource missing(dir.Path() / "missing.wav", false);
  EXPECT_NE(missing.Open(8000), "");
}

TEST(WavFilePcm, SinkFileIsWholeWhileItGrows) {
  platform::PrivateTempDir dir("kx-wav-");
  WavFilePcmSink sink(dir.Path() / "out.wav", false);
  ASSERT_EQ(sink.Open(22050), "");
  const std::vector<std::int16_t> first{1, -2, 3};
  ASSERT_TRUE(sink.Write(first));
  // The file is read back between writes, so each Write must leave a complete WAV file whose
  // header matches the samples so far.
  auto wav = ReadWavFile(dir.Path() / "out.wav");
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->sample_rate, 22050u);
  EXPECT_EQ(PcmSamples(*wav), first);
  ASSERT_TRUE(sink.Write(first));
  sink.Close();
  wav = ReadWavFile(dir.Path() / "out.wav");
  ASSERT_TRUE(wav);
  EXPECT_EQ(PcmSamples(*wav)->size(), 6u);
}

}  // namespace
}  // namespace kx::media::voice
