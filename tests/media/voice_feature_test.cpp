/*
 * Tests VoiceFeature inside a session: Connect registers the program's modules, hands the feature
 * its session context and takes its record handlers. The tests then drive the feature through
 * those handlers and the agreed voice module version. A fake microphone, speaker and clock stand
 * in for devices, log lines are collected, and CollectingAppender keeps what the feature appends
 * to an answer. Subclasses change only the settings or the microphone before the feature connects.
 */
#include "media/voice/voice_feature.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <thread>

#include "media/voice/testing/fake_pcm_devices.h"
#include "platform/testing/fake_clock.h"
#include "session/versions/program_modules.h"
#include "sound_compare.h"

namespace kx::media::voice {
namespace {

using session::connection::MsgKind;

// Keeps each appended record with its kind; own text and answer size are not needed here.
class CollectingAppender final : public session::connection::CycleAppender {
 public:
  void AppendRecord(MsgKind kind, std::span<const std::uint8_t> data) override {
    records.emplace_back(kind, std::vector<std::uint8_t>(data.begin(), data.end()));
  }
  void RecordOwnText(MsgKind, std::string_view) override {}
  std::size_t AnswerSize() const override { return 0; }
  std::size_t Count(MsgKind kind) const {
    return static_cast<std::size_t>(std::count_if(
        records.begin(), records.end(), [kind](const auto& r) { return r.first == kind; }));
  }
  std::vector<std::pair<MsgKind, std::vector<std::uint8_t>>> records;
};

class VoiceFeatureTest : public ::testing::Test {
 protected:
  explicit VoiceFeatureTest(VoiceSettings settings = {}) : settings_(settings) {}

  // The session's side of a connection: versions with the program's modules, statistics.
  void Connect() {
    session::versions::RegisterProgramModules(versions_);
    feature_.UseSessionContext({versions_, statistics_});
    feature_.GiveRecordHandlers(functions_);
  }

  // Waits (bounded) until the capture thread has blocks for the next answer.
  CollectingAppender AnswerWithCapture() {
    CollectingAppender answer;
    // Polls up to 2000 times, 2 ms apart, and returns as soon as any record was appended.
    for (int i = 0; i < 2000 && answer.records.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      functions_.voice_source->AppendCaptured(answer);
    }
    return answer;
  }

  VoiceSettings settings_;
  testing::FakePcmSource microphone_{test::TestSound(kGsmBlockSamples * 4)};
  testing::FakePcmSink speaker_;
  kx::testing::FakeClock clock_;
  std::vector<std::string> log_;
  // Declared after the settings, devices, clock and log it takes, because members are built in
  // declaration order.
  VoiceFeature feature_{settings_, microphone_, speaker_, clock_,
                        [this](std::string_view line) { log_.emplace_back(line); }};
  session::versions::VersionsHolder versions_{1000};
  session::sitzung::TTLStatistics statistics_;
  session::connection::SessionFunctions functions_;
};

TEST_F(VoiceFeatureTest, TheAgreedVersionSetsBothDirectionsFormat) {
  Connect();
  EXPECT_EQ(microphone_.Rate(), 8000u);  // the preset version 1
  EXPECT_EQ(speaker_.Rate(), 8000u);
  // Agreeing on version 3 moves both directions to 22050 Hz and switches transmission on.
  versions_.Module(session::versions::kVoiceModule, 1).SetVersion(3);
  EXPECT_EQ(microphone_.Rate(), 22050u);
  EXPECT_EQ(speaker_.Rate(), 22050u);
  EXPECT_TRUE(feature_.IsTransmitting());
  const CollectingAppender answer = AnswerWithCapture();
  ASSERT_GT(answer.Count(MsgKind::kVoiceData), 0u);
  // Each voice record carries one GSM block.
  EXPECT_EQ(answer.records[0].second.size(), kGsmBlockBytes);
  EXPECT_EQ(answer.Count(MsgKind::kVoiceFormat), 0u);  // a fast line keeps the wide format
}

TEST_F(VoiceFeatureTest, OnlyTheTwoGsmFormatsAreTakenFromThePeer) {
  Connect();
  // 33 is accepted and reopens the speaker at 22050 Hz.
  functions_.voice->FormatReceived(33);
  EXPECT_EQ(feature_.PlaybackFormat(), 33);
  EXPECT_EQ(speaker_.Rate(), 22050u);
  // Each other byte changes nothing and logs one line, six lines in all.
  for (int hostile : {0, 2, 4, 32, 0x3C, 255}) {
    functions_.voice->FormatReceived(static_cast<std::uint8_t>(hostile));
  }
  EXPECT_EQ(feature_.PlaybackFormat(), 33);
  EXPECT_EQ(speaker_.Rate(), 22050u);
  ASSERT_EQ(log_.size(), 6u);
  EXPECT_EQ(log_[0], "Voice format ignored: 0");
  EXPECT_EQ(log_[5], "Voice format ignored: 255");
}

TEST_F(VoiceFeatureTest, RecordsThatAreNotOneBlockAreDroppedAndLogged) {
  Connect();
  const std::vector<std::uint8_t> block(kGsmBlockBytes, 0), odd(64, 0);
  const std::vector<std::span<const std::uint8_t>> items{block, odd, block};
  // Only the odd record is dropped, and it is logged once with the count.
  functions_.voice->BurstReceived(items);
  EXPECT_EQ(log_, std::vector<std::string>{"Voice records dropped (not one block): 1"});
}

TEST_F(VoiceFeatureTest, NothingIsSentOnceTheSessionWasAskedToEnd) {
  Connect();
  // Ending the session closes both devices, after which AppendCaptured adds nothing.
  feature_.OnSessionEvent(session::sitzung::SessionEvent::kEndRequested);
  EXPECT_FALSE(feature_.MicrophoneOpen());
  EXPECT_FALSE(feature_.SpeakerOpen());
  CollectingAppender answer;
  functions_.voice_source->AppendCaptured(answer);
  EXPECT_TRUE(answer.records.empty());
}

class VoiceFeatureSilentStart : public VoiceFeatureTest {
 protected:
  VoiceFeatureSilentStart() : VoiceFeatureTest(VoiceSettings{2, 500, false}) {}
};

TEST_F(VoiceFeatureSilentStart, TransmitsOnlyOnceSwitchedOn) {
  Connect();
  EXPECT_FALSE(feature_.IsTransmitting());
  // Gives the capture thread time to produce blocks, which must still not be sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  CollectingAppender silent;
  functions_.voice_source->AppendCaptured(silent);
  EXPECT_TRUE(silent.records.empty());
  feature_.SetTransmit(true);
  EXPECT_GT(AnswerWithCapture().Count(MsgKind::kVoiceData), 0u);
}

class VoiceFeatureWithoutMicrophone : public VoiceFeatureTest {
 protected:
  // Opening the microphone fails with this message.
  VoiceFeatureWithoutMicrophone() { microphone_.open_error = "no card"; }
};

TEST_F(VoiceFeatureWithoutMicrophone, CannotTransmitButStillHears) {
  Connect();
  EXPECT_FALSE(feature_.IsTransmitting());
  feature_.SetTransmit(true);
  // Without a microphone, switching on is refused while the speaker still opens, and the failure
  // is logged with the device's message.
  EXPECT_FALSE(feature_.IsTransmitting());
  EXPECT_TRUE(feature_.SpeakerOpen());
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_[0], "ACM error:\tCannot open recording device; no card");
}

class VoiceFeatureAbsent : public VoiceFeatureTest {
 protected:
  // With these settings the feature stays out of the session.
  VoiceFeatureAbsent() : VoiceFeatureTest(VoiceSettings{0, 500, true}) {}
};

TEST_F(VoiceFeatureAbsent, GivesNoHandlersAndOpensNoDevice) {
  Connect();
  EXPECT_EQ(functions_.voice, nullptr);
  EXPECT_EQ(functions_.voice_source, nullptr);
  // The microphone rate stays 0, as no device is opened.
  EXPECT_EQ(microphone_.Rate(), 0u);
}

}  // namespace
}  // namespace kx::media::voice
