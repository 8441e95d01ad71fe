/*
 * Answers the AudioMixer queries from the public `elements` map, which a test fills and inspects
 * directly. Each query looks up the element and, for per-direction calls, the control for that
 * direction. A missing element or control gives an empty optional, an empty list or false. Each
 * successful write adds one to `writes`.
 */
#include "media/voice/testing/fake_audio_mixer.h"

#include <algorithm>

namespace kx::media::voice::testing {

// Returns a pointer into the map, or nullptr when either the element or the direction is absent.
const FakeControl* FakeAudioMixer::Control(const std::string& element,
                                           MixerDirection direction) const {
  const auto e = elements.find(element);
  if (e == elements.end()) return nullptr;
  const auto c = e->second.controls.find(direction);
  return c == e->second.controls.end() ? nullptr : &c->second;
}

std::vector<std::string> FakeAudioMixer::ElementNames() const {
  std::vector<std::string> names;
  for (const auto& [name, element] : elements) names.push_back(name);
  return names;
}

std::optional<VolumeRange> FakeAudioMixer::Range(const std::string& element,
                                                 MixerDirection direction) const {
  const FakeControl* c = Control(element, direction);
  return c ? std::optional(c->range) : std::nullopt;
}

std::optional<std::int64_t> FakeAudioMixer::Volume(const std::string& element,
                                                   MixerDirection direction) const {
  const FakeControl* c = Control(element, direction);
  return c ? std::optional(c->volume) : std::nullopt;
}

bool FakeAudioMixer::SetVolume(const std::string& element, MixerDirection direction,
                               std::int64_t value) {
  auto* c = const_cast<FakeControl*>(Control(element, direction));
  if (c == nullptr) return false;
  ++writes;
  // Clamps into the range whichever way round its ends are given: with min 0 and max -10, a value
  // of 5 becomes 0 and -20 becomes -10.
  c->volume =
      std::clamp(value, std::min(c->range.min, c->range.max), std::max(c->range.min, c->range.max));
  return true;
}

std::optional<bool> FakeAudioMixer::Muted(const std::string& element,
                                          MixerDirection direction) const {
  const FakeControl* c = Control(element, direction);
  return c ? c->muted : std::nullopt;
}

bool FakeAudioMixer::SetMuted(const std::string& element, MixerDirection direction, bool muted) {
  auto* c = const_cast<FakeControl*>(Control(element, direction));
  // `!c->muted` tests whether the optional holds a value, not the switch's state, so only a
  // control without a switch refuses the write.
  if (c == nullptr || !c->muted) return false;
  ++writes;
  c->muted = muted;
  return true;
}

std::vector<std::string> FakeAudioMixer::Items(const std::string& element) const {
  const auto e = elements.find(element);
  // Returns a copy of the list, or an empty list for an unknown element.
  return e == elements.end() ? std::vector<std::string>{} : e->second.items;
}

std::optional<std::size_t> FakeAudioMixer::Selected(const std::string& element) const {
  const auto e = elements.find(element);
  return e == elements.end() ? std::nullopt : e->second.selected;
}

bool FakeAudioMixer::Select(const std::string& element, std::size_t item) {
  const auto e = elements.find(element);
  // An index past the item list is refused and not counted, so Select never stores an index with
  // no item.
  if (e == elements.end() || item >= e->second.items.size()) return false;
  ++writes;
  e->second.selected = item;
  return true;
}

}  // namespace kx::media::voice::testing
