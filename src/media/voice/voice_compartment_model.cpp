/*
 * Keeps the compartment's state. Transmission is true only while a microphone is set, because
 * every path that changes it goes through SetTransmit or SetDevices.
 */
#include "media/voice/voice_compartment_model.h"

#include <algorithm>

namespace kx::media::voice {

void VoiceCompartmentModel::SetDevices(bool microphone, bool speaker) {
  microphone_ = microphone;
  speaker_ = speaker;
  if (!microphone_) transmitting_ = false;
}

void VoiceCompartmentModel::Update() {
  // The request is cleared even when `voia_` keeps transmission off, so each RequestStart acts
  // once.
  if (!start_requested_) return;
  start_requested_ = false;
  if (!voia_) SetTransmit(true);
}

void VoiceCompartmentModel::ClickTransmit() { SetTransmit(!transmitting_); }

void VoiceCompartmentModel::SetTransmit(bool on) { transmitting_ = on && microphone_; }

void VoiceCompartmentModel::MoveSpeaker(int percent) {
  speaker_percent_ = std::clamp(percent, 0, 100);
}

void VoiceCompartmentModel::MoveMicrophone(int percent) {
  microphone_percent_ = std::clamp(percent, 0, 100);
}

}  // namespace kx::media::voice
