/*
 * Builds the voice compartment's window over a VoiceCompartmentModel and keeps the two in step.
 * Each click or slider move goes to the model first, then to the matching owner callback with the
 * model's resulting value, and then Refresh redraws every widget from the model. Refresh is also
 * how changes the owner makes to the model reach the screen.
 */
#include "media/voice/qt/t_frm_voice.h"

#include <QGridLayout>
#include <QSignalBlocker>

namespace kx::media::voice {

namespace {

// Uses the view's pointer and length, so the text need not be null-terminated; it is read as
// UTF-8, which the umlauts in the model's hints need.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Moves by 1 per arrow key and by 10 per page step; the parent widget owns the slider.
QSlider* PercentSlider(QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setRange(0, 100);
  slider->setSingleStep(1);
  slider->setPageStep(10);
  return slider;
}

}  // namespace

TfrmVoice::TfrmVoice(VoiceCompartmentModel& model, Callbacks callbacks, QWidget* parent)
    : QWidget(parent),
      model_(model),
      callbacks_(std::move(callbacks)),
      transmit_(new QToolButton(this)),
      speaker_(PercentSlider(this)),
      microphone_(PercentSlider(this)),
      speaker_label_(new QLabel(this)),
      microphone_label_(new QLabel(this)) {
  setWindowTitle(Text(VoiceCompartmentModel::kCaption));
  transmit_->setCheckable(true);
  transmit_->setText(Text(VoiceCompartmentModel::kCaption));
  auto* layout = new QGridLayout(this);
  layout->addWidget(transmit_, 0, 0, 2, 1);
  layout->addWidget(speaker_, 0, 1);
  layout->addWidget(speaker_label_, 0, 1);
  layout->addWidget(microphone_, 1, 1);
  layout->addWidget(microphone_label_, 1, 1);
  // The callback gets the model's state after the click, not the button's checked state: without a
  // microphone a click reports false, and Refresh unchecks the button again.
  connect(transmit_, &QToolButton::clicked, this, [this] {
    model_.ClickTransmit();
    if (callbacks_.transmit) callbacks_.transmit(model_.Transmitting());
    Refresh();
  });
  connect(speaker_, &QSlider::valueChanged, this, [this](int value) {
    model_.MoveSpeaker(value);
    if (callbacks_.speaker_moved) callbacks_.speaker_moved(model_.SpeakerPercent());
    Refresh();
  });
  connect(microphone_, &QSlider::valueChanged, this, [this](int value) {
    model_.MoveMicrophone(value);
    if (callbacks_.microphone_moved) callbacks_.microphone_moved(model_.MicrophonePercent());
    Refresh();
  });
  Refresh();
}

// Unlike a click, this sets the state directly, but it still notifies the transmit callback.
void TfrmVoice::SetTransmit(bool on) {
  model_.SetTransmit(on);
  if (callbacks_.transmit) callbacks_.transmit(model_.Transmitting());
  Refresh();
}

void TfrmVoice::Refresh() {
  // Without these blockers, setValue below would emit valueChanged, whose handlers would call the
  // model, the callbacks and Refresh again.
  const QSignalBlocker block_speaker(speaker_);
  const QSignalBlocker block_microphone(microphone_);
  transmit_->setVisible(model_.TransmitVisible());
  transmit_->setChecked(model_.Transmitting());
  transmit_->setToolTip(Text(model_.TransmitHint()));
  speaker_->setVisible(model_.SpeakerSliderVisible());
  speaker_->setEnabled(model_.SpeakerSliderEnabled());
  speaker_->setValue(model_.SpeakerPercent());
  speaker_->setToolTip(QString::fromStdString(model_.SpeakerHint()));
  microphone_->setVisible(model_.MicrophoneSliderEnabled());
  microphone_->setEnabled(model_.MicrophoneSliderEnabled());
  microphone_->setValue(model_.MicrophonePercent());
  microphone_->setToolTip(QString::fromStdString(model_.MicrophoneHint()));
  speaker_label_->setText(Text(model_.SpeakerLabel()));
  speaker_label_->setVisible(!model_.SpeakerLabel().empty());
  microphone_label_->setText(Text(model_.MicrophoneLabel()));
  microphone_label_->setVisible(!model_.MicrophoneLabel().empty());
}

}  // namespace kx::media::voice
