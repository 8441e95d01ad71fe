#pragma once
// The session's recording. It keeps the must-data records (hello, module versions, voice format)
// from the session's start and, while a recording runs, writes every record the peer exchange
// hands over; a recording begins with the kept records, whenever it is started.
//
// Starting is possible only while connected. The showing side starts at once with a full picture;
// the watching side asks the peer for one (Msg_Recording 3) and starts when the peer's state
// arrives. Every state change of the writer goes to the peer (unless the peer caused it) and to
// the features that show the record controls. The peer's Msg_Recording sets the state (1 records,
// 2 pauses and disallows recording here) or asks for a full picture (3). After each cycle azim
// with azdo starts a recording; azim alone allows one.
//
// Main thread only; everything borrowed must outlive it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "config/client_programm_konfig.h"
#include "net/log_sink.h"
#include "platform/clock.h"
#include "session/connection/p2p_message.h"
#include "session/connection/record_sink.h"
#include "session/recording/session_stream_writer.h"
#include "session/recording/session_stream_writer_must_data.h"
#include "session/sitzung/session_features.h"

namespace kx::session::sitzung {

class RecordingControl final : public connection::RecordSink {
 public:
  class Host {
   public:
    virtual ~Host() = default;
    virtual bool IsConnected() const = 0;
    virtual bool IsShowing() const = 0;
    // When the connection state last changed: the recording's first record time.
    virtual double ConnectionTime() const = 0;
    virtual void SendFullPicture() = 0;
    // Queue keeps a message until the peer connection exists; QueueIfConnected drops it then.
    virtual void Queue(connection::tP2PMessage message) = 0;
    virtual void QueueIfConnected(connection::tP2PMessage message) = 0;
  };
  struct Settings {
    std::string version_text;
    std::filesystem::path directory;
    double session_start = 0;
  };

  RecordingControl(const platform::Clock& clock, const config::TClientProgrammKonfig& konfig,
                   Settings settings, const SessionFeatures& features, Host& host,
                   net::LogSink log);
  RecordingControl(const RecordingControl&) = delete;
  RecordingControl& operator=(const RecordingControl&) = delete;

  const recording::tSessionStreamWriter* Writer() const { return writer_.get(); }
  // Starts (or resumes) recording; only while connected. Throws std::runtime_error
  // ("Write session stream file '<path>': Failed\r\nSession Aborted") when the file cannot be made.
  void Start();
  void Stop();
  // Nothing when the writer already has that state.
  void Set(recording::RecordingState state);
  // The peer's Msg_Recording value.
  void PeerMessage(std::uint32_t value);
  // After a cycle: azim (and azdo) start or allow recording.
  void Recheck();

  void RecordToRecorder(std::span<const std::uint8_t> data, bool must_data, std::uint8_t kind,
                        int role, int direction) override;

 private:
  void WriterStateChanged(recording::RecordingState state);

  const platform::Clock& clock_;
  const config::TClientProgrammKonfig& konfig_;
  const Settings settings_;
  const SessionFeatures& features_;
  Host& host_;
  const net::LogSink log_;
  recording::tSessionStreamWriterMustData must_data_;
  std::unique_ptr<recording::tSessionStreamWriter> writer_;
  bool replayed_ = false;  // the must-data records went into the current writer
  bool applying_peer_state_ = false;
};

}  // namespace kx::session::sitzung
