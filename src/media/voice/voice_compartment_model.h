#pragma once
// The "VoIP" compartment without a window: the transmit button (a two-state button whose hint
// says what a click does next), the speaker and microphone sliders and the labels that replace
// a missing device. The window (qt/) shows it and passes clicks and slider moves in; the owner
// applies Transmitting() to the voice feature and the slider positions to the mixer.
//
// With the setting `nmix` the mixer is not used: the speaker slider and the transmit button are
// hidden. Transmission cannot be switched on while there is no microphone, and is switched on
// at the compartment's first update after a session's start unless `voia` is set.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

namespace kx::media::voice {

class VoiceCompartmentModel {
 public:
  static constexpr std::string_view kCaption = "VoIP";
  static constexpr std::string_view kHintSwitchOff = "VoIP-Übertragung deaktivieren";
  static constexpr std::string_view kHintSwitchOn = "VoIP-Übertragung aktivieren";
  static constexpr std::string_view kNoMicrophone = "Kein Mikrofon angeschlossen";
  static constexpr std::string_view kNoSpeaker = "Keine Lautsprecher angeschlossen";
  static constexpr std::string_view kMixerDisabledLog = "Kx mixer disabled using nmix option";

  // nmix: the mixer is disabled; voia: transmission is not switched on at the start.
  VoiceCompartmentModel(bool nmix, bool voia) : nmix_(nmix), voia_(voia) {}

  // Which devices are there; a missing microphone switches transmission off.
  void SetDevices(bool microphone, bool speaker);
  // A session asked for the compartment: its next update switches transmission on.
  void RequestStart() { start_requested_ = true; }
  void Update();
  void ClickTransmit();
  // False switches off; true only where there is a microphone.
  void SetTransmit(bool on);

  bool Transmitting() const { return transmitting_; }
  bool TransmitVisible() const { return !nmix_; }
  std::string_view TransmitHint() const { return transmitting_ ? kHintSwitchOff : kHintSwitchOn; }

  bool SpeakerSliderVisible() const { return !nmix_ && speaker_; }
  bool SpeakerSliderEnabled() const { return speaker_; }
  bool MicrophoneSliderEnabled() const { return microphone_; }
  // The label in place of a missing device; empty when the device is there.
  std::string_view SpeakerLabel() const { return speaker_ ? std::string_view() : kNoSpeaker; }
  std::string_view MicrophoneLabel() const {
    return microphone_ ? std::string_view() : kNoMicrophone;
  }

  // Slider positions in percent, clamped into 0..100; the hint is the position and "%".
  void MoveSpeaker(int percent);
  void MoveMicrophone(int percent);
  int SpeakerPercent() const { return speaker_percent_; }
  int MicrophonePercent() const { return microphone_percent_; }
  std::string SpeakerHint() const { return std::to_string(speaker_percent_) + "%"; }
  std::string MicrophoneHint() const { return std::to_string(microphone_percent_) + "%"; }

 private:
  bool nmix_;
  bool voia_;
  bool microphone_ = false;
  bool speaker_ = false;
  bool transmitting_ = false;
  bool start_requested_ = false;
  int speaker_percent_ = 100;
  int microphone_percent_ = 100;
};

}  // namespace kx::media::voice
