#pragma once
// The user's mixer settings as voice found them: every volume and mute switch of both
// directions and every enumerated element's choice. Voice changes the mixer while it runs
// (the microphone unmuted and chosen as the recording source, volumes moved) and puts the
// snapshot back at the end. The snapshot is also kept in a file while voice runs, so that a
// program that ended without restoring (a crash) restores at its next start.
//
// The file is outside input: lines of "kind<TAB>direction<TAB>value<TAB>element", at most
// kMaxSnapshotEntries, element names of at most kMaxElementName bytes; a file that breaks
// these rules is ignored as a whole.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/voice/audio_mixer.h"

namespace kx::media::voice {

inline constexpr std::size_t kMaxSnapshotEntries = 512;
inline constexpr std::size_t kMaxElementName = 64;

enum class MixerSetting { kVolume, kMute, kSelection };

struct MixerSnapshotEntry {
  MixerSetting setting = MixerSetting::kVolume;
  MixerDirection direction = MixerDirection::kPlayback;
  std::string element;
  std::int64_t value = 0;

  bool operator==(const MixerSnapshotEntry&) const = default;
};
using MixerSnapshot = std::vector<MixerSnapshotEntry>;

MixerSnapshot TakeMixerSnapshot(const AudioMixer& mixer);
// Writes every entry back, volumes clamped into the element's range as it is now.
void RestoreMixerSnapshot(AudioMixer& mixer, const MixerSnapshot& snapshot);

std::string MixerSnapshotText(const MixerSnapshot& snapshot);
std::optional<MixerSnapshot> ParseMixerSnapshotText(std::string_view text);

// The snapshot kept in a file for the time voice changes the mixer.
class PersistedMixerSnapshot {
 public:
  explicit PersistedMixerSnapshot(std::filesystem::path file) : file_(std::move(file)) {}

  // Restores what an earlier run left in the file, then records the mixer as it is now, in
  // memory and in the file (mode 0600). False when the file cannot be written.
  bool Begin(AudioMixer& mixer);
  // Restores the recorded settings and removes the file.
  void End(AudioMixer& mixer);

 private:
  std::filesystem::path file_;
  std::optional<MixerSnapshot> snapshot_;
};

}  // namespace kx::media::voice
