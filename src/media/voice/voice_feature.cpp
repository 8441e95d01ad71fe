/*
 * Ties voice to a session. It opens capture and playback whenever the voice module's version is
 * agreed, and passes received bursts and format records to playback. On each outgoing cycle it
 * sends captured blocks and, when throughput calls for it, a new voice format. `running_` gates
 * each entry point; UseSessionContext sets it, and CloseDevices clears it at session end and on
 * destruction. With a visibility of 0 or less, the feature neither takes the context nor registers
 * handlers.
 */
#include "media/voice/voice_feature.h"

#include "media/voice/voice_burst.h"
#include "media/voice/voice_format.h"
#include "session/versions/program_modules.h"

namespace kx::media::voice {

using session::connection::MsgKind;

VoiceFeature::VoiceFeature(VoiceSettings settings, PcmSource& microphone, PcmSink& speaker,
                           const platform::MonotonicClock& clock, LogSink log,
                           const TDSoundMixer* gain)
    : settings_(settings),
      log_(std::move(log)),
      capture_(microphone, gain),
      playback_(speaker),
      handler_(clock) {}

VoiceFeature::~VoiceFeature() { CloseDevices(); }

void VoiceFeature::UseSessionContext(const session::sitzung::SessionContext& context) {
  if (settings_.visibility <= 0) return;
  statistics_ = &context.statistics;
  running_ = true;
  transmitting_ = false;
  // Called at once with the version as it stands (the preset before the handshake), which
  // opens both directions; again whenever the handshake changes it.
  context.versions.Module(session::versions::kVoiceModule, 1)
      .SetCallback(true, [this](const std::string&, std::int32_t, std::int32_t version) {
        VersionAgreed(version);
      });
  // This runs after the registration above has opened the devices, so the capture state is already
  // known.
  SetTransmit(settings_.transmit_at_start);
}

void VoiceFeature::GiveRecordHandlers(session::connection::SessionFunctions& functions) {
  if (settings_.visibility <= 0) return;
  functions.voice = this;
  functions.voice_source = this;
}

void VoiceFeature::OnSessionEvent(session::sitzung::SessionEvent event) {
  using session::sitzung::SessionEvent;
  if (event == SessionEvent::kEndRequested || event == SessionEvent::kDialogsClosing) {
    CloseDevices();
  }
}

void VoiceFeature::SetTransmit(bool on) {
  const bool was = transmitting_;
  // Transmission needs a running capture, so a request made while capture is down is stored as
  // off.
  transmitting_ = on && capture_.Running();
  // What the microphone heard while transmission was off is not sent late.
  if (transmitting_ && !was) capture_.DropWaiting();
}

void VoiceFeature::VersionAgreed(std::int32_t version) {
  if (!running_) return;
  const std::uint8_t format = handler_.VersionChanged(version);
  // Re-applied after reopening, so transmission goes off if the microphone fails to open at the
  // new format.
  const bool transmitting = transmitting_;
  OpenCapture(format);
  OpenPlayback(format);
  SetTransmit(transmitting);
}

void VoiceFeature::OpenCapture(std::uint8_t format) {
  capture_.Stop();
  const std::string error = capture_.Start(format);
  if (!error.empty()) Log("ACM error:\tCannot open recording device; " + error);
}

void VoiceFeature::OpenPlayback(std::uint8_t format) {
  playback_.Close();
  playback_format_ = format;
  const std::string error = playback_.Open(format, settings_.latency_ms);
  if (!error.empty()) Log("ACM error:\tCannot open waveOut device; " + error);
}

void VoiceFeature::CloseDevices() {
  running_ = false;
  transmitting_ = false;
  statistics_ = nullptr;
  capture_.Stop();
  playback_.Close();
}

void VoiceFeature::BurstReceived(std::span<const std::span<const std::uint8_t>> items) {
  if (!running_) return;
  const VoiceBursts bursts = SplitBursts(items);
  if (bursts.dropped_items > 0) {
    Log("Voice records dropped (not one block): " + std::to_string(bursts.dropped_items));
  }
  for (const auto& burst : bursts.bursts) playback_.TakeBurst(burst);
}

void VoiceFeature::FormatReceived(std::uint8_t format) {
  if (!running_) return;
  if (!IsAcceptedVoiceFormat(format)) {
    Log("Voice format ignored: " + std::to_string(format));
    return;
  }
  OpenPlayback(format);
}

void VoiceFeature::AppendCaptured(session::connection::CycleAppender& answer) {
  if (!running_) return;
  // After a failure, transmission stops; blocks already in the ring are still drained below but
  // not sent.
  if (capture_.TakeFailure()) {
    transmitting_ = false;
    Log("ACM error:\tThe recording device failed");
  }
  if (playback_.TakeFailure()) Log("ACM error:\tThe waveOut device failed");
  // The ring is drained every cycle, whether or not transmitting, so blocks captured while
  // transmission is off are discarded.
  while (const std::optional<GsmBlock> block = capture_.Take()) {
    if (transmitting_) answer.AppendRecord(MsgKind::kVoiceData, *block);
  }
  // Adapting the format needs a running capture and the session's statistics, which CloseDevices
  // clears.
  if (!capture_.Running() || statistics_ == nullptr) return;
  if (const std::optional<std::uint8_t> next =
          handler_.AdaptVoiceFormat(statistics_->Throughput())) {
    // The format record follows this cycle's blocks, and capture then reopens at the new format's
    // rate.
    answer.AppendRecord(MsgKind::kVoiceFormat, VoiceFormatRecord(*next));
    const bool transmitting = transmitting_;
    OpenCapture(*next);
    SetTransmit(transmitting);
  }
}

void VoiceFeature::Log(const std::string& line) const {
  if (log_) log_(line);
}

}  // namespace kx::media::voice
