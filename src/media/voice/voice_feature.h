#pragma once
// The consultant's voice in a session: what the microphone captures goes to the participant as
// voice data records (while transmission is on), and the participant's records are played
// through the jitter buffer. The agreed version of "VoipEF" sets the format both directions
// use; with version 3 the capture format follows the line's throughput, and each change is
// announced to the peer with a voice format record. A peer's format byte other than the two
// GSM formats is ignored and logged.
//
// Device problems never end the session: a direction whose device does not open or fails is
// logged and stays closed. Devices run only while a session is connected: they open with the
// session's record handlers and close when the session is asked to end.
//
// Main thread only, besides the device threads of VoiceCapture and VoicePlayback. The devices
// and the log must outlive the feature, which must outlive every session it is registered with.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "media/voice/pcm_devices.h"
#include "media/voice/t_d_sound_mixer.h"
#include "media/voice/voice_capture.h"
#include "media/voice/voice_playback.h"
#include "media/voice/voip_versions_handler.h"
#include "platform/clock.h"
#include "session/sitzung/session_feature.h"

namespace kx::media::voice {

struct VoiceSettings {
  int visibility = 2;             // `fasb`: 0 leaves voice out of the session
  std::int64_t latency_ms = 500;  // `vlat`: the jitter buffer's latency
  bool transmit_at_start = true;  // false with `voia`: the user switches transmission on
};

class VoiceFeature final : public session::sitzung::SessionFeature,
                           private session::connection::VoiceFunctions,
                           private session::connection::VoiceSource {
 public:
  using LogSink = std::function<void(std::string_view line)>;

  VoiceFeature(VoiceSettings settings, PcmSource& microphone, PcmSink& speaker,
               const platform::MonotonicClock& clock, LogSink log,
               const TDSoundMixer* gain = nullptr);
  ~VoiceFeature() override;

  void UseSessionContext(const session::sitzung::SessionContext& context) override;
  void GiveRecordHandlers(session::connection::SessionFunctions& functions) override;
  void OnSessionEvent(session::sitzung::SessionEvent event) override;

  // The transmit button. Cannot be switched on while the microphone is closed.
  bool IsTransmitting() const { return transmitting_; }
  void SetTransmit(bool on);
  bool MicrophoneOpen() const { return capture_.Running(); }
  bool SpeakerOpen() const { return playback_.IsOpen(); }
  std::uint8_t CaptureFormat() const { return handler_.Format(); }
  std::uint8_t PlaybackFormat() const { return playback_format_; }

 private:
  void BurstReceived(std::span<const std::span<const std::uint8_t>> items) override;
  void FormatReceived(std::uint8_t format) override;
  void AppendCaptured(session::connection::CycleAppender& answer) override;

  void VersionAgreed(std::int32_t version);
  void OpenCapture(std::uint8_t format);
  void OpenPlayback(std::uint8_t format);
  void CloseDevices();
  void Log(const std::string& line) const;

  VoiceSettings settings_;
  LogSink log_;
  VoiceCapture capture_;
  VoicePlayback playback_;
  TVoipVersionsHandler handler_;
  const session::sitzung::TTLStatistics* statistics_ = nullptr;
  std::uint8_t playback_format_ = kVoiceFormatNarrow;
  bool transmitting_ = false;
  bool running_ = false;  // a session's record handlers are given and it was not asked to end
};

}  // namespace kx::media::voice
