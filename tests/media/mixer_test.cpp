/*
 * Tests volume-range arithmetic, mixer snapshots and their persistence, and the software gain
 * mixer. CardMixer builds a fake card with every shape a snapshot must handle, and
 * ChangeEverything moves each setting. A copy of the card taken before the change is the reference
 * that a restore must match. The persisted test runs two PersistedMixerSnapshot objects on one
 * file in turn, and the first never reaches End.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "media/voice/mixer_snapshot.h"
#include "media/voice/mixer_volume.h"
#include "media/voice/t_d_sound_mixer.h"
#include "media/voice/testing/fake_audio_mixer.h"
#include "platform/private_temp_dir.h"

namespace kx::media::voice {
namespace {

using testing::FakeAudioMixer;

// Degenerate, reversed and full-width ranges must neither divide by zero nor overflow.
TEST(MixerVolume, ClampsAndGuardsEveryRange) {
  struct Case {
    VolumeRange range;
    std::int64_t value;
    std::int64_t clamped, percent;
  };
  // Worked percents: 1 in 0..200 is 0.5 % and 3 is 1.5 %, landing on 0 and 2; -3000 in -6000..0 is
  // halfway, so it gives 50.
  const Case cases[] = {
      {{0, 31}, 31, 31, 100},
      {{0, 31}, 40, 31, 100},
      {{0, 31}, -3, 0, 0},
      {{0, 200}, 1, 1, 0},  // 0.5 %: to the even neighbour
      {{0, 200}, 3, 3, 2},  // 1.5 %
      {{-6000, 0}, -3000, -3000, 50},
      {{10, 10}, 99, 10, 0},   // an empty range
      {{31, 0}, 31, 31, 100},  // upside down
      {{INT32_MIN, INT32_MAX}, INT32_MAX, INT32_MAX, 100},
      {{INT64_MIN, INT64_MAX}, 0, 0, 50},  // cut to 32 bits, no overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ClampVolume(c.range, c.value), c.clamped);
    EXPECT_EQ(PercentOfVolume(c.range, c.value), c.percent);
  }
  // The reverse mapping clamps the percent: 150 gives the top, -5 gives the bottom, and a
  // one-value range gives its only value.
  EXPECT_EQ(VolumeOfPercent({0, 31}, 50), 16);  // 15.5
  EXPECT_EQ(VolumeOfPercent({0, 31}, 150), 31);
  EXPECT_EQ(VolumeOfPercent({0, 31}, -5), 0);
  EXPECT_EQ(VolumeOfPercent({7, 7}, 50), 7);
  EXPECT_EQ(VolumeOfPercent({INT32_MIN, INT32_MAX}, 100), INT32_MAX);
}

// The card holds playback-only, capture-only and two-direction elements, mute switches present or
// absent (std::nullopt), and choice lists with and without a selection.
FakeAudioMixer CardMixer() {
  FakeAudioMixer mixer;
  mixer.elements["Master"].controls[MixerDirection::kPlayback] = {{0, 87}, 60, false};
  mixer.elements["PCM"].controls[MixerDirection::kPlayback] = {{0, 255}, 200, std::nullopt};
  mixer.elements["Capture"].controls[MixerDirection::kCapture] = {{0, 63}, 40, true};
  mixer.elements["Mic"].controls[MixerDirection::kPlayback] = {{0, 31}, 0, true};
  mixer.elements["Mic"].controls[MixerDirection::kCapture] = {{0, 31}, 20, std::nullopt};
  mixer.elements["Input Source"].items = {"Front Mic", "Rear Mic", "Line"};
  mixer.elements["Input Source"].selected = 2;
  mixer.elements["Digital In"].items = {"A", "B"};  // nothing chosen: left alone at the end
  return mixer;
}

void ChangeEverything(FakeAudioMixer& mixer) {
  mixer.SetVolume("Master", MixerDirection::kPlayback, 10);
  mixer.SetVolume("PCM", MixerDirection::kPlayback, 255);
  mixer.SetMuted("Capture", MixerDirection::kCapture, false);
  mixer.SetMuted("Mic", MixerDirection::kPlayback, false);
  mixer.SetVolume("Mic", MixerDirection::kCapture, 31);
  mixer.Select("Input Source", 0);
  mixer.Select("Digital In", 1);
}

TEST(MixerSnapshot, RestoresVolumesSwitchesAndTheRecordingSource) {
  FakeAudioMixer mixer = CardMixer();
  const FakeAudioMixer before = mixer;
  const MixerSnapshot snapshot = TakeMixerSnapshot(mixer);
  ChangeEverything(mixer);
  RestoreMixerSnapshot(mixer, snapshot);
  for (const auto& [name, element] : before.elements) {
    SCOPED_TRACE(name);
    for (const auto& [direction, control] : element.controls) {
      EXPECT_EQ(mixer.Volume(name, direction), control.volume);
      EXPECT_EQ(mixer.Muted(name, direction), control.muted);
    }
  }
  EXPECT_EQ(mixer.Selected("Input Source"), 2u);
  // Digital In had no selection when the snapshot was taken, so the restore leaves
  // ChangeEverything's choice of 1.
  EXPECT_EQ(mixer.Selected("Digital In"), 1u);
  EXPECT_EQ(ParseMixerSnapshotText(MixerSnapshotText(snapshot)), snapshot);
}

// A text is refused whole: in the last case one bad line follows a good one, and both are
// rejected.
TEST(MixerSnapshot, HostileTextIsRefusedWhole) {
  const std::string good = "volume\tplayback\t12\tMaster\n";
  ASSERT_TRUE(ParseMixerSnapshotText(good));
  const std::string bad[] = {
      "volume\tplayback\t12\tMaster",      // no line end
      "loudness\tplayback\t12\tMaster\n",  // unknown setting
      "volume\tsideways\t12\tMaster\n",    // unknown direction
      "volume\tplayback\t12x\tMaster\n",   // not a number
      "volume\tplayback\t99999999999999999999\tMaster\n",
      "volume\tplayback\t12\t\n",  // no name
      "volume\tplayback\t12\t" + std::string(65, 'a') + "\n",
      "volume\tplayback\t12\tMa\x01ster\n",
      good + "mute\tcapture\n",
  };
  for (const std::string& text : bad) EXPECT_FALSE(ParseMixerSnapshotText(text)) << text;
  std::string many;
  // One line more than kMaxSnapshotEntries is too many, even though each line is valid alone.
  for (std::size_t i = 0; i <= kMaxSnapshotEntries; ++i) many += good;
  EXPECT_FALSE(ParseMixerSnapshotText(many));
}

TEST(PersistedMixerSnapshot, ARunThatDidNotEndIsUndoneAtTheNextStart) {
  platform::PrivateTempDir dir("kx-mixer-");
  const auto file = dir.Path() / "voice" / "mixer-snapshot";
  FakeAudioMixer mixer = CardMixer();
  const FakeAudioMixer before = mixer;
  {
    // Leaving this scope without End stands for a run that died; the file must stay, readable and
    // writable by the owner only.
    PersistedMixerSnapshot crashed(file);
    ASSERT_TRUE(crashed.Begin(mixer));
    ChangeEverything(mixer);
    // No End: the program died with the mixer changed.
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  PersistedMixerSnapshot next(file);
  // Begin restores from the leftover file first, so Master is back at 60 and the source at 2.
  ASSERT_TRUE(next.Begin(mixer));
  EXPECT_EQ(mixer.Volume("Master", MixerDirection::kPlayback), 60);
  EXPECT_EQ(mixer.Selected("Input Source"), 2u);
  ChangeEverything(mixer);
  // End restores this run's starting state and deletes the file.
  next.End(mixer);
  EXPECT_EQ(mixer.Volume("Mic", MixerDirection::kCapture), 20);
  EXPECT_EQ(mixer.Muted("Capture", MixerDirection::kCapture), true);
  EXPECT_FALSE(std::filesystem::exists(file));

  // A damaged file is ignored, and replaced by the mixer as it is.
  std::ofstream(file) << "garbage";
  mixer.SetVolume("Master", MixerDirection::kPlayback, 5);
  PersistedMixerSnapshot after_damage(file);
  // Begin skips the garbage without restoring and still succeeds, so the volume of 5 stays.
  ASSERT_TRUE(after_damage.Begin(mixer));
  EXPECT_EQ(mixer.Volume("Master", MixerDirection::kPlayback), 5);
}

TEST(TDSoundMixer, GainSaturatesAndSilencesWithoutOverflow) {
  TDSoundMixer mixer;
  // SetGain refuses a first argument of 10 or -1, and Gain(10) reads 0 while Gain(3) starts at
  // kUnity.
  EXPECT_FALSE(mixer.SetGain(10, 1));
  EXPECT_FALSE(mixer.SetGain(-1, 1));
  EXPECT_EQ(mixer.Gain(10), 0);
  EXPECT_EQ(mixer.Gain(3), TDSoundMixer::kUnity);
  mixer.SetEnabled(true);

  struct Case {
    std::int32_t gain;
    std::int16_t in, out;
  };
  // A gain of 20000 doubles, so 100 becomes 200 and 20000 saturates at either end; -3 at 5000 is
  // -1.5, cut to -1.
  const Case cases16[] = {{20000, 20000, 32767}, {20000, -20000, -32768}, {20000, 100, 200},
                          {5000, -3, -1},  // truncated towards zero
                          {INT32_MAX, 2, 32767}, {INT32_MIN, 2, -32768},  {0, 1234, 0}};
  for (const Case& c : cases16) {
    mixer.SetGain(0, c.gain);
    std::int16_t sample = c.in;
    mixer.Process(std::span(&sample, 1));
    EXPECT_EQ(sample, c.out) << c.gain << " x " << c.in;
    std::uint8_t bytes[3] = {static_cast<std::uint8_t>(c.in), static_cast<std::uint8_t>(c.in >> 8),
                             0x55};
    // The byte form reads little-endian 16-bit samples and leaves the trailing odd byte alone.
    mixer.Process(bytes, 1, 16);  // the odd byte is not a whole sample
    EXPECT_EQ(static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8)), c.out);
    EXPECT_EQ(bytes[2], 0x55);
  }
  mixer.SetGain(0, 0);
  // 8-bit samples are unsigned around 128, so gain 0 turns each one into 128.
  std::uint8_t eight[] = {0, 128, 255};
  mixer.Process(eight, 1, 8);
  EXPECT_EQ(std::vector<std::uint8_t>(eight, eight + 3),
            (std::vector<std::uint8_t>{128, 128, 128}));
  mixer.SetGain(0, 20000);
  // At gain 20000, 0 is -128 doubled and clamped to 0, and 200 is 72 doubled plus 128, which is
  // 272, clamped to 255.
  std::uint8_t loud[] = {0, 200, 255};
  mixer.Process(loud, 1, 8);
  EXPECT_EQ(std::vector<std::uint8_t>(loud, loud + 3), (std::vector<std::uint8_t>{0, 255, 255}));
  std::uint8_t other[] = {1, 2, 3};
  // A 24-bit width is not processed.
  mixer.Process(other, 1, 24);
  EXPECT_EQ(other[0], 1);

  // A disabled mixer passes samples through.
  mixer.SetEnabled(false);
  std::int16_t untouched = 1000;
  mixer.Process(std::span(&untouched, 1));
  EXPECT_EQ(untouched, 1000);
}

}  // namespace
}  // namespace kx::media::voice
