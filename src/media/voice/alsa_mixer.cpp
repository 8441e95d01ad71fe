/*
 * Wraps one ALSA simple-mixer handle for a card. Open builds it, and every other method looks up
 * an element by name at index 0 through Find. They then read or change its playback or capture
 * volume, its mute switch, or its selected enumerated item. Reads take the front-left channel as
 * the value of the whole element, while volume and switch writes go to all channels. A failure is
 * reported as nullopt, false or an empty list instead of an exception.
 */
#include "media/voice/alsa_mixer.h"

#include <algorithm>

#include "media/voice/mixer_snapshot.h"

namespace kx::media::voice {

namespace {

constexpr snd_mixer_selem_channel_id_t kFirst = SND_MIXER_SCHN_FRONT_LEFT;

bool IsPlayback(MixerDirection direction) { return direction == MixerDirection::kPlayback; }

}  // namespace

std::unique_ptr<AlsaMixer> AlsaMixer::Open(const std::string& card, std::string& error) {
  snd_mixer_t* raw = nullptr;
  int result = snd_mixer_open(&raw, 0);
  if (result < 0) {
    error = snd_strerror(result);
    return nullptr;
  }
  // The handle is wrapped before the attach, register and load steps, so a failure in any of them
  // returns nullptr and the wrapper is destroyed with it.
  std::unique_ptr<AlsaMixer> mixer(new AlsaMixer(raw));
  // Each assignment keeps the result of the step that is running, so the first negative result
  // stops the chain and its text becomes the error.
  if ((result = snd_mixer_attach(raw, card.c_str())) < 0 ||
      (result = snd_mixer_selem_register(raw, nullptr, nullptr)) < 0 ||
      (result = snd_mixer_load(raw)) < 0) {
    error = snd_strerror(result);
    return nullptr;
  }
  return mixer;
}

snd_mixer_elem_t* AlsaMixer::Find(const std::string& element) const {
  snd_mixer_selem_id_t* id = nullptr;
  // The id is allocated on the stack and is only valid inside this call.
  snd_mixer_selem_id_alloca(&id);
  snd_mixer_selem_id_set_index(id, 0);
  snd_mixer_selem_id_set_name(id, element.c_str());
  return snd_mixer_find_selem(mixer_.get(), id);
}

std::vector<std::string> AlsaMixer::ElementNames() const {
  std::vector<std::string> names;
  for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer_.get()); e != nullptr;
       e = snd_mixer_elem_next(e)) {
    const char* name = snd_mixer_selem_get_name(e);
    // Only index 0 is listed, matching Find, so each listed name can be found again; names longer
    // than kMaxElementName are left out.
    if (name != nullptr && snd_mixer_selem_get_index(e) == 0 &&
        std::string_view(name).size() <= kMaxElementName) {
      names.emplace_back(name);
    }
  }
  return names;
}

std::optional<VolumeRange> AlsaMixer::Range(const std::string& element,
                                            MixerDirection direction) const {
  snd_mixer_elem_t* e = Find(element);
  long min = 0, max = 0;
  if (e == nullptr) return std::nullopt;
  if (IsPlayback(direction)) {
    if (!snd_mixer_selem_has_playback_volume(e) ||
        snd_mixer_selem_get_playback_volume_range(e, &min, &max) < 0)
      return std::nullopt;
  } else {
    if (!snd_mixer_selem_has_capture_volume(e) ||
        snd_mixer_selem_get_capture_volume_range(e, &min, &max) < 0)
      return std::nullopt;
  }
  return VolumeRange{min, max};
}

std::optional<std::int64_t> AlsaMixer::Volume(const std::string& element,
                                              MixerDirection direction) const {
  snd_mixer_elem_t* e = Find(element);
  long value = 0;
  if (e == nullptr) return std::nullopt;
  if (IsPlayback(direction)) {
    if (!snd_mixer_selem_has_playback_volume(e) ||
        snd_mixer_selem_get_playback_volume(e, kFirst, &value) < 0)
      return std::nullopt;
  } else {
    if (!snd_mixer_selem_has_capture_volume(e) ||
        snd_mixer_selem_get_capture_volume(e, kFirst, &value) < 0)
      return std::nullopt;
  }
  return value;
}

bool AlsaMixer::SetVolume(const std::string& element, MixerDirection direction,
                          std::int64_t value) {
  snd_mixer_elem_t* e = Find(element);
  const auto range = Range(element, direction);
  if (e == nullptr || !range) return false;
  // The value is clamped to the element's own range, for example 100 in 0..87 becomes 87 and -5
  // becomes 0.
  const long clamped = static_cast<long>(std::clamp(value, range->min, range->max));
  return (IsPlayback(direction) ? snd_mixer_selem_set_playback_volume_all(e, clamped)
                                : snd_mixer_selem_set_capture_volume_all(e, clamped)) >= 0;
}

std::optional<bool> AlsaMixer::Muted(const std::string& element, MixerDirection direction) const {
  snd_mixer_elem_t* e = Find(element);
  int on = 0;
  if (e == nullptr) return std::nullopt;
  if (IsPlayback(direction)) {
    if (!snd_mixer_selem_has_playback_switch(e) ||
        snd_mixer_selem_get_playback_switch(e, kFirst, &on) < 0)
      return std::nullopt;
  } else {
    if (!snd_mixer_selem_has_capture_switch(e) ||
        snd_mixer_selem_get_capture_switch(e, kFirst, &on) < 0)
      return std::nullopt;
  }
  // A switch that is on means sound passes, so a value of 0 reads as muted.
  return on == 0;
}

bool AlsaMixer::SetMuted(const std::string& element, MixerDirection direction, bool muted) {
  snd_mixer_elem_t* e = Find(element);
  if (e == nullptr) return false;
  if (IsPlayback(direction)) {
    return snd_mixer_selem_has_playback_switch(e) &&
           snd_mixer_selem_set_playback_switch_all(e, muted ? 0 : 1) >= 0;
  }
  return snd_mixer_selem_has_capture_switch(e) &&
         snd_mixer_selem_set_capture_switch_all(e, muted ? 0 : 1) >= 0;
}

std::vector<std::string> AlsaMixer::Items(const std::string& element) const {
  snd_mixer_elem_t* e = Find(element);
  std::vector<std::string> items;
  if (e == nullptr || !snd_mixer_selem_is_enumerated(e)) return items;
  const int count = snd_mixer_selem_get_enum_items(e);
  // A zero or negative count, or one above kMaxItems, gives an empty list, just like an element
  // that is not enumerated.
  if (count <= 0 || static_cast<std::size_t>(count) > kMaxItems) return items;
  for (int i = 0; i < count; ++i) {
    char name[64] = {};
    // Passing one byte less than the buffer keeps its last zero, so each name stays terminated; if
    // any name fails to read, the whole list is discarded.
    if (snd_mixer_selem_get_enum_item_name(e, static_cast<unsigned>(i), sizeof name - 1, name) < 0)
      return {};
    items.emplace_back(name);
  }
  return items;
}

std::optional<std::size_t> AlsaMixer::Selected(const std::string& element) const {
  snd_mixer_elem_t* e = Find(element);
  unsigned item = 0;
  // Requiring a non-empty item list rejects elements that are not enumerated or whose items cannot
  // all be read.
  if (e == nullptr || Items(element).empty() ||
      snd_mixer_selem_get_enum_item(e, kFirst, &item) < 0) {
    return std::nullopt;
  }
  return item;
}

bool AlsaMixer::Select(const std::string& element, std::size_t item) {
  snd_mixer_elem_t* e = Find(element);
  // The index must be below the item count, for example item 3 of a 2-item list returns false.
  if (e == nullptr || item >= Items(element).size()) return false;
  // The item is set on every channel the element has in either direction, and channel 0 is always
  // tried; only a failure on channel 0 makes the call fail, while failures on other channels are
  // ignored.
  for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c) {
    const auto channel = static_cast<snd_mixer_selem_channel_id_t>(c);
    if (snd_mixer_selem_has_capture_channel(e, channel) ||
        snd_mixer_selem_has_playback_channel(e, channel) || c == 0) {
      if (snd_mixer_selem_set_enum_item(e, channel, static_cast<unsigned>(item)) < 0 && c == 0)
        return false;
    }
  }
  return true;
}

}  // namespace kx::media::voice
