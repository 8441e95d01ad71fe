#pragma once
// A mixer in memory for tests: elements with optional volumes and switches per direction and
// optional item lists. Writes are clamped like a card's; every write is counted.

#include <map>

#include "media/voice/audio_mixer.h"

namespace kx::media::voice::testing {

struct FakeControl {
  VolumeRange range;
  std::int64_t volume = 0;
  std::optional<bool> muted;  // no switch when empty
};

struct FakeElement {
  std::map<MixerDirection, FakeControl> controls;
  std::vector<std::string> items;
  std::optional<std::size_t> selected;
};

class FakeAudioMixer final : public AudioMixer {
 public:
  std::map<std::string, FakeElement> elements;
  int writes = 0;

  std::vector<std::string> ElementNames() const override;
  std::optional<VolumeRange> Range(const std::string& element,
                                   MixerDirection direction) const override;
  std::optional<std::int64_t> Volume(const std::string& element,
                                     MixerDirection direction) const override;
  bool SetVolume(const std::string& element, MixerDirection direction, std::int64_t value) override;
  std::optional<bool> Muted(const std::string& element, MixerDirection direction) const override;
  bool SetMuted(const std::string& element, MixerDirection direction, bool muted) override;
  std::vector<std::string> Items(const std::string& element) const override;
  std::optional<std::size_t> Selected(const std::string& element) const override;
  bool Select(const std::string& element, std::size_t item) override;

 private:
  const FakeControl* Control(const std::string& element, MixerDirection direction) const;
};

}  // namespace kx::media::voice::testing
