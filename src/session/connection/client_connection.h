#pragma once
// tClientConnection: the consultant's side of the peer exchange. Every cycle the peer sends is
// handed to HandleCycle, which answers it with exactly one cycle: decipher, check, walk the
// records and hand each to its handler, run the per-cycle steps, append queued messages while
// they fit, encipher, send. Bytes in, bytes out: the session object moves the payloads between
// this and its transport connection (tConnection::DataReceived calls HandleCycle and the
// CycleSender passes the answer to SendData).
//
// Calling sequence:
//   - once the transport connection is made: HandleCycle(id, {}, sender) sends the end marker
//     alone, which opens the handshake; only this first payload may be empty, a later empty
//     one is refused (721) like any cycle too short to read;
//   - then for every received payload: HandleCycle(id, payload, sender); a non-zero result goes
//     back to the transport, which reports it to the peer; no answer was sent then;
//   - at any time between cycles the session queues records (Queue, SendPermissions, ...); they
//     go out with the next answer, in order.
//
// Safety rules the exchange keeps:
//   - No record other than the handshake's (hello, hello answer, version records) is acted on,
//     and no queued message, name, number or function record goes out, before the peer's hello
//     passed the version and key check. A failed check (HelloRefusal) sends the refusing hello
//     answer and then ends the session. A record whose handling decides such an end is the
//     last of its cycle to be acted on, and a cycle's second hello is skipped: each hello asks
//     the mediation server and may show a dialog, before any key is needed.
//   - After the check, an answer that holds a function record is always enciphered, and a
//     record that arrives in a plain cycle is not acted on (one log line per cycle) unless it
//     is one the handshake sends plain (IsPlainHandshakeRecord): a plain cycle needs no key, so
//     anyone on the path could have written it.
//   - A cycle whose records do not fit its bytes is refused (701) before any handler runs.
//   - An answer never exceeds kMaxCycleBytes; what does not fit stays queued, in order. An
//     answer to the peer's records that would take the queue past 1 MiB fails its cycle (965
//     "answer overflow"), so no peer can fill the memory; the session's own Queue() always
//     queues.
//   - A received Msg_Configuration goes to the configuration function, which checks it; without
//     one it is not applied and only its keys are logged.
//
// Collaborators are borrowed and must outlive the connection. Main thread only.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/session_cipher.h"
#include "platform/clock.h"
#include "session/connection/answer_builder.h"
#include "session/connection/connection_host.h"
#include "session/connection/connection_settings.h"
#include "session/connection/cycle_appender.h"
#include "session/connection/cycle_reader.h"
#include "session/connection/cycle_sender.h"
#include "session/connection/host_state.h"
#include "session/connection/mediation_link.h"
#include "session/connection/p2p_message_queue.h"
#include "session/connection/permission_state.h"
#include "session/connection/record_sink.h"
#include "session/connection/session_functions.h"
#include "session/versions/versions_holder.h"

namespace kx::session::connection {

// The end texts and messages of the hello check and the security code.
inline constexpr std::string_view kOldPeerMessage =
    "Die eingesetzte Version des Teilnehmerprogramms weicht erheblich von Ihrer Version des "
    "Beraterprogramms ab. Zur Herstellung einer Verbindung empfehlen wir, Ihrem "
    "Kommunikationspartner die aktuelle Version zur Verf\xC3\xBCgung zu stellen. Bei Fragen oder "
    "Problemen unterst\xC3\xBCtzt Sie gerne das technische Support-Team der Kavalonix GmbH.";
inline constexpr std::string_view kServerLostMessage =
    "Die Verbindung zum Kavalonix-Server wurde unterbrochen";
inline constexpr std::string_view kKeyMismatchMessage =
    "Die Sitzung kann nicht gestartet werden.\r\nTeilnehmerprogramm und Beraterprogramm besitzen "
    "nicht den gleichen Sicherheitsschl\xC3\xBCssel.\r\nBitte versuchen Sie zu einem "
    "sp\xC3\xA4teren "
    "Zeitpunkt erneut eine Verbindung herzustellen.\r\n";

class tClientConnection final : private CycleAppender {
 public:
  tClientConnection(ConnectionSettings settings, foundation::SessionCipher& cipher,
                    versions::VersionsHolder& versions, ConnectionHost& host,
                    const HostState& state, MediationLink& mediation, SessionFunctions functions,
                    RecordSink& recorder, const platform::MonotonicClock& clock);

  // Handles one received payload (the first one empty: the connection was just made) and sends
  // the answer through sender. Returns 0, or 701, 721, 722 or 965 (nothing was sent then, and
  // the code was appended to the end text).
  int HandleCycle(std::uint32_t connection_id, std::span<const std::uint8_t> data,
                  CycleSender& sender);

  // The session's senders: each queues a record for the next answer.
  void Queue(tP2PMessage message);
  void SendPermissions();
  void SendFeatures(std::uint32_t features);
  void SendRemoteControlRequest(bool on);
  void SetPeerBlockRequest(bool request);
  // The user's entry in the security code dialog: the typed text without surrounding blanks
  // (-1 when not a number) with
  // the initial viewing direction; or the dialog was cancelled, which ends the session after
  // the next answer.
  void SubmitSecurityCode(std::string_view typed);
  void CancelSecurityCode();
  // A direction change requested by the user, carried out at the next screen record.
  void RequestDirectionSwitch(ScreenRole to);

  bool KeyChecked() const { return key_checked_; }
  std::int32_t AgreedBuild() const { return agreed_build_; }
  ScreenRole Role() const { return role_; }
  std::uint32_t CurrentConnectionId() const { return connection_id_; }
  const PermissionState& Permissions() const { return permissions_; }
  std::uint32_t OwnPermissionWord() const;
  std::uint32_t PeerFeatures() const { return peer_features_; }
  const std::string& PeerDisplayName() const { return peer_display_name_; }
  const std::string& PeerFileTypeFilter() const { return peer_file_type_filter_; }
  bool FileTransferFeatureActive() const;
  std::size_t QueuedCount() const { return queue_.Count(); }

 private:
  // Screen records go into a recording under the stream they belong to, not their own kind:
  // what the shower sends and the watcher data it receives under 5, what the watcher sends and
  // the screen data it receives under 6. Every other record keeps its own kind.
  enum class ScreenStream : std::uint8_t { kShower = 5, kWatcher = 6 };
  struct Recording {
    constexpr Recording(MsgKind own, bool must_data, int flow)
        : kind(static_cast<std::uint8_t>(own)), must(must_data), direction(flow) {}
    constexpr Recording(ScreenStream stream, bool must_data, int flow)
        : kind(static_cast<std::uint8_t>(stream)), must(must_data), direction(flow) {}
    std::uint8_t kind;
    bool must;
    int direction;  // 0 sent, 1 received
  };

  // Per-record work.
  void Dispatch(const RecordView& record);
  // Hands the voice data records gathered since the last other record to the voice function.
  void PassVoiceBurst();
  void OnHello(std::span<const std::uint8_t> data);
  void OnHelloAnswer();
  void OnStartShowing();
  void OnStartWatching();
  void OnScreenData(std::span<const std::uint8_t> data);
  void OnWatcherData(std::span<const std::uint8_t> data);
  void OnRefreshScreen();
  void OnCodeRequest(std::span<const std::uint8_t> data);
  void OnCode(std::span<const std::uint8_t> data);
  void OnCodeCancelled();
  void OnPermissions(std::span<const std::uint8_t> data);
  void OnBlockInput(std::span<const std::uint8_t> data);
  void OnChat(std::span<const std::uint8_t> data);
  ChatTerms CurrentChatTerms() const;
  void OnConfiguration(std::span<const std::uint8_t> data);
  void OnVersionOffer(std::span<const std::uint8_t> data);
  void OnVersionList(std::span<const std::uint8_t> data);
  void OnVersionAgreed(std::span<const std::uint8_t> data);

  // Sends the own permission word, names, features after a passed hello check.
  void AppendIdentity(bool with_user);
  void StartRole(ScreenRole role);
  void SetUpDirection(std::uint8_t direction);
  void ApplyInputBlocking();

  // Per-cycle steps after the walk, and the queue.
  void AppendCycleAdditions();
  void AppendQueued();

  // Adds a record to the answer, or queues it when it does not fit. With `recording`, the
  // record goes to the recorder now as given; without, kinds that are recorded when sent go
  // there once they are in an answer.
  void Put(MsgKind kind, std::span<const std::uint8_t> data,
           std::optional<Recording> recording = std::nullopt);
  void PutValue(MsgKind kind, std::uint32_t value);
  void PutText(MsgKind kind, std::string_view utf8);
  void RecordSent(std::uint8_t kind, std::span<const std::uint8_t> data);
  void Record(std::span<const std::uint8_t> data, const Recording& recording);
  std::size_t Budget(std::size_t basis) const;

  // CycleAppender, for the function modules during the per-cycle steps.
  void AppendRecord(MsgKind kind, std::span<const std::uint8_t> data) override;
  void RecordOwnText(MsgKind kind, std::string_view utf8) override;
  std::size_t AnswerSize() const override { return answer_.Size(); }

  void Send(CycleSender& sender, bool encipher);
  int Refuse(CycleStatus status);

  ConnectionSettings settings_;
  foundation::SessionCipher& cipher_;
  versions::VersionsHolder& versions_;
  ConnectionHost& host_;
  const HostState& state_;
  MediationLink& mediation_;
  SessionFunctions functions_;
  ScreenShower& shower_;
  ScreenViewer& viewer_;
  RecordSink& recorder_;
  const platform::MonotonicClock& clock_;

  AnswerBuilder answer_;
  P2PMessageQueue queue_;
  std::vector<std::uint8_t> plain_;
  std::vector<RecordView> records_;
  // Consecutive voice data records of the cycle being walked, passed on as one burst.
  std::vector<std::span<const std::uint8_t>> voice_burst_;
  int step_ = 0;
  bool answer_full_ = false;  // a record of this answer was queued for lack of room

  std::uint32_t connection_id_ = 0;
  bool delivered_ = false;  // a payload arrived; only the first may be the empty opening
  bool version_offer_outstanding_ = false;
  bool ignore_next_hello_ = false;
  bool key_checked_ = false;
  bool end_after_answer_ = false;
  bool recording_recheck_ = false;
  std::int32_t agreed_build_ = 0;
  ScreenRole role_ = ScreenRole::kNone;
  std::optional<ScreenRole> pending_switch_;
  PermissionState permissions_;
  std::uint32_t peer_features_ = 0;
  std::string peer_display_name_;
  std::string peer_file_type_filter_;
  std::optional<std::int64_t> last_refresh_ms_;
  std::optional<std::int64_t> last_video_ms_;
};

}  // namespace kx::session::connection
