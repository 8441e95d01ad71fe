#pragma once
// The "VoIP" compartment's window: a thin view over VoiceCompartmentModel. The transmit button
// (checkable, its tool tip the model's hint), the speaker and microphone sliders (0 to 100, tool
// tips in percent) and the labels for missing devices. Every user action goes to the model and
// then to the owner's callbacks, which apply it to the voice feature and the mixer; Refresh()
// shows the model again after the owner changed it. Main (GUI) thread only.

#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "media/voice/voice_compartment_model.h"

namespace kx::media::voice {

class TfrmVoice final : public QWidget {
 public:
  struct Callbacks {
    std::function<void(bool on)> transmit;
    std::function<void(int percent)> speaker_moved;
    std::function<void(int percent)> microphone_moved;
  };

  TfrmVoice(VoiceCompartmentModel& model, Callbacks callbacks, QWidget* parent = nullptr);

  bool IsTransmitting() const { return model_.Transmitting(); }
  void SetTransmit(bool on);
  void Refresh();

  QToolButton& TransmitButton() { return *transmit_; }
  QSlider& SpeakerSlider() { return *speaker_; }
  QSlider& MicrophoneSlider() { return *microphone_; }
  QLabel& SpeakerLabel() { return *speaker_label_; }
  QLabel& MicrophoneLabel() { return *microphone_label_; }

 private:
  VoiceCompartmentModel& model_;
  Callbacks callbacks_;
  QToolButton* transmit_;
  QSlider* speaker_;
  QSlider* microphone_;
  QLabel* speaker_label_;
  QLabel* microphone_label_;
};

}  // namespace kx::media::voice
