#pragma once
// The sound card's mixer through ALSA's simple-mixer interface. Volumes and switches are read
// from the first channel and written to all; "muted" is a switch that is off. Names longer than
// a snapshot takes are left out, as are enumerations of more than kMaxItems items.

#include <alsa/asoundlib.h>

#include <memory>
#include <string>

#include "media/voice/audio_mixer.h"

namespace kx::media::voice {

class AlsaMixer final : public AudioMixer {
 public:
  static constexpr std::size_t kMaxItems = 64;

  // The mixer of the card ("default" for the user's default card); nothing when it cannot be
  // opened, with the reason in error.
  static std::unique_ptr<AlsaMixer> Open(const std::string& card, std::string& error);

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
  struct Close {
    void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
  };
  explicit AlsaMixer(snd_mixer_t* mixer) : mixer_(mixer) {}
  snd_mixer_elem_t* Find(const std::string& element) const;

  std::unique_ptr<snd_mixer_t, Close> mixer_;
};

}  // namespace kx::media::voice
