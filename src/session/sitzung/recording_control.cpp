/*
 * Drives at most one recording writer at a time. Start makes and opens a writer when there is
 * none, and Stop finishes it and drops it. The writer's state callback reports every change to the
 * features and, unless the peer caused it, to the peer. Must-data records are kept for the whole
 * session and are replayed into each new writer the first time it reaches the recording state, so
 * every recording file begins with them.
 */
#include "session/sitzung/recording_control.h"

#include <stdexcept>
#include <utility>

namespace kx::session::sitzung {

using config::BoolKey;
using config::TextKey;
using connection::MsgKind;
using connection::tP2PMessage;
using recording::RecordingState;

RecordingControl::RecordingControl(const platform::Clock& clock,
                                   const config::TClientProgrammKonfig& konfig, Settings settings,
                                   const SessionFeatures& features, Host& host, net::LogSink log)
    : clock_(clock),
      konfig_(konfig),
      settings_(std::move(settings)),
      features_(features),
      host_(host),
      log_(std::move(log)) {}

void RecordingControl::Start() {
  // While not connected nothing happens, not even the notice to the features.
  if (!host_.IsConnected()) return;
  features_.Notify(SessionEvent::kRecordingRequested);
  // A writer kept from an earlier start is reused, so only the first start of a writer opens a
  // file.
  const bool fresh = writer_ == nullptr;
  if (fresh) {
    recording::tSessionStreamWriter::Settings settings;
    settings.version_text = settings_.version_text;
    settings.session_start = settings_.session_start;
    settings.first_record_time = host_.ConnectionTime();
    auto writer = std::make_unique<recording::tSessionStreamWriter>(
        clock_, settings,
        [this](std::string_view line) {
          if (log_) log_(line);
        },
        [this](RecordingState state) { WriterStateChanged(state); });
    // The writer is kept only when the file opened; on failure the new writer is discarded with
    // the exception and writer_ stays null.
    if (writer->Open(settings_.directory, konfig_.Get(TextKey::azdn)) !=
        recording::tSessionStreamWriter::OpenResult::kOpened) {
      throw std::runtime_error("Write session stream file '" + writer->Path().string() +
                               "': Failed\r\nSession Aborted");
    }
    writer_ = std::move(writer);
    // A new writer has not received the must-data records yet.
    replayed_ = false;
  }
  // An existing writer that is paused or stopped is brought back to recording the same way as a
  // new one.
  if (fresh || writer_->State() != RecordingState::kRecording) {
    // The showing side sends the picture itself and records at once. The watching side asks the
    // peer with kRecordingNeedsPicture and switches its writer only when the peer's
    // kRecordingRunning arrives in PeerMessage.
    if (host_.IsShowing()) {
      host_.SendFullPicture();
      writer_->SetState(RecordingState::kRecording);
    } else {
      host_.Queue(tP2PMessage::FromValue(MsgKind::kRecording, connection::kRecordingNeedsPicture));
    }
  }
}

void RecordingControl::Stop() {
  features_.Notify(SessionEvent::kRecordingFinished);
  // The features hear of the finish even when there was no writer.
  if (!writer_) return;
  writer_->Finish();
  writer_.reset();
}

void RecordingControl::Set(RecordingState state) {
  // Without a writer the check cannot match, so Set(kStopped) still reaches Stop and its notice.
  if (writer_ && writer_->State() == state) return;
  switch (state) {
    case RecordingState::kStopped:
      Stop();
      break;
    case RecordingState::kRecording:
      Start();
      break;
    case RecordingState::kPaused:
      if (writer_) writer_->SetState(RecordingState::kPaused);
      break;
  }
}

void RecordingControl::PeerMessage(std::uint32_t value) {
  if (value == connection::kRecordingRunning || value == connection::kRecordingPaused) {
    if (writer_) {
      // While this flag is set, WriterStateChanged does not send the peer's own state back to it.
      applying_peer_state_ = true;
      writer_->SetState(value == connection::kRecordingRunning ? RecordingState::kRecording
                                                               : RecordingState::kPaused);
      applying_peer_state_ = false;
    }
    if (value == connection::kRecordingPaused) {
      features_.Notify(SessionEvent::kRecordingDisallowed);
    }
  } else if (value == connection::kRecordingNeedsPicture) {
    // The picture request is answered with the picture followed by kRecordingRunning.
    host_.SendFullPicture();
    host_.Queue(tP2PMessage::FromValue(MsgKind::kRecording, connection::kRecordingRunning));
  }
}

void RecordingControl::WriterStateChanged(RecordingState state) {
  const bool recording = state == RecordingState::kRecording;
  const bool paused = state == RecordingState::kPaused;
  const bool stopped = state == RecordingState::kStopped;
  // Record is enabled when the recording is stopped or paused and the session is connected, stop
  // when recording or paused, and pause when recording; each control is selected in its own state.
  // Example: paused and connected gives record and stop enabled, and pause disabled but selected.
  features_.ShowRecordControls({{(stopped || paused) && host_.IsConnected(), recording},
                                {recording || paused, stopped},
                                {recording, paused}});
  if (recording && !replayed_ && writer_) {
    replayed_ = true;  // before the replay, which writes through the writer
    must_data_.ReplayInto(*writer_);
  }
  // Stopped is never sent to the peer from here.
  if (!applying_peer_state_ && !stopped) {
    host_.QueueIfConnected(
        tP2PMessage::FromValue(MsgKind::kRecording, static_cast<std::uint32_t>(state)));
  }
}

void RecordingControl::Recheck() {
  // Without azim, recording is neither started nor allowed.
  if (!konfig_.Get(BoolKey::azim)) return;
  if (konfig_.Get(BoolKey::azdo)) {
    Start();
  } else {
    features_.Notify(SessionEvent::kRecordingAllowed);
  }
}

void RecordingControl::RecordToRecorder(std::span<const std::uint8_t> data, bool must_data,
                                        std::uint8_t kind, int role, int direction) {
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  // Must-data records are kept even while no writer exists, for the replay into a later recording.
  if (must_data) must_data_.WriteRecord(bytes, kind, role == 1, direction == 1);
  if (writer_) writer_->WriteRecord(bytes, kind, role == 1, direction == 1);
}

}  // namespace kx::session::sitzung
