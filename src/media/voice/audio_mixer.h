#pragma once
// The system's mixer as voice uses it: named simple elements (ALSA's "Master", "Capture",
// "Input Source", ...) with a volume and a mute switch per direction, and enumerated elements
// that choose one item of a list (the recording source). Every read answers nothing for an
// element or direction that lacks the control; every write answers whether it took. Main
// thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::media::voice {

enum class MixerDirection { kPlayback, kCapture };
std::string_view ToString(MixerDirection direction);

struct VolumeRange {
  std::int64_t min = 0;
  std::int64_t max = 0;
};

class AudioMixer {
 public:
  virtual ~AudioMixer() = default;
  virtual std::vector<std::string> ElementNames() const = 0;
  virtual std::optional<VolumeRange> Range(const std::string& element,
                                           MixerDirection direction) const = 0;
  virtual std::optional<std::int64_t> Volume(const std::string& element,
                                             MixerDirection direction) const = 0;
  virtual bool SetVolume(const std::string& element, MixerDirection direction,
                         std::int64_t value) = 0;
  virtual std::optional<bool> Muted(const std::string& element, MixerDirection direction) const = 0;
  virtual bool SetMuted(const std::string& element, MixerDirection direction, bool muted) = 0;
  // The items of an enumerated element (empty for any other), and the one chosen.
  virtual std::vector<std::string> Items(const std::string& element) const = 0;
  virtual std::optional<std::size_t> Selected(const std::string& element) const = 0;
  virtual bool Select(const std::string& element, std::size_t item) = 0;
};

}  // namespace kx::media::voice
