#pragma once
// ParticipantConnection: the participant's side of the peer exchange, speaking the cycles,
// records and handshake that tClientConnection expects. The participant program (kx-participant)
// moves the payloads between this and its relay leg: every cycle the consultant sends goes to
// HandleCycle, which answers it with exactly one cycle through the CycleSender.
//
// The handshake it runs:
//   1. To the consultant's first cycle it answers Msg_VersionOffer and a hello whose check block
//      is zero, so the shared cipher state does not move (the consultant ignores that hello).
//   2. To Msg_VersionList it answers Msg_VersionAgreed and the real hello, whose check block is
//      the check text enciphered with the session cipher.
//   3. To an accepting Msg_HelloAnswer it answers Msg_CodeRequest (1 when the participant wants
//      the code typed in, else 0), its permissions, computer name and features.
//   4. To Msg_Code with the expected code it sets up the viewing direction the consultant asked
//      for and opens the file channels; a wrong code answers Msg_CodeWrong and ends.
// Afterwards it keeps cycling and moves the screen records through the screen's sides: as
// shower it answers each watcher record with the next update, as watcher each update with the
// watcher's data. Without a side those answers are empty.
// Handshake answers go out plain; everything after the key check that carries a function
// record goes out enciphered. A plain hello answer proves nothing, since anyone on the path can
// write one: the key counts as checked only once an enciphered cycle arrives after it (the
// consultant's answer with Msg_Code). Until then only the handshake's records are acted on.
// After the check, a plain cycle's records other than the handshake's (IsPlainHandshakeRecord)
// are not acted on; each such cycle gives one line to ParticipantSettings::log.
// A Msg_Configuration goes to ParticipantSettings::configuration; the participant sends its own
// configuration_to_send once the session runs.
// Voice records go to ParticipantSettings::voice_data and voice_format; the captured voice
// closes every answer of the running session.
// Chat records go to ParticipantSettings::chat_received; this side's lines follow the other
// records of each answer once the session runs.
// A report request is answered with ParticipantSettings::system_report's text in the first
// answer that has room for it, ahead of the screen records, which take what room is left.
//
// The code it expects is drawn from the SecureRandom when it asks for one (ExpectedCode, for
// its console); without asking it expects 1, the consultant's answer to a zero request.
// Collaborators are borrowed and must outlive it. One thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/session_cipher.h"
#include "platform/secure_random.h"
#include "session/connection/answer_builder.h"
#include "session/connection/cycle_reader.h"
#include "session/connection/cycle_sender.h"
#include "session/connection/hello_record.h"
#include "session/connection/screen_role.h"
#include "session/connection/screen_sides.h"
#include "session/versions/versions_holder.h"

namespace kx::session::connection {

// The participant's file transfer: it answers the consultant's worker buffers (kinds 9 and 34),
// takes the file records, and hands over the records it wants sent with the next answer.
class ParticipantFileSide {
 public:
  virtual ~ParticipantFileSide() = default;
  virtual std::vector<std::uint8_t> TransferAnswer(std::span<const std::uint8_t> data,
                                                   std::size_t budget) = 0;
  virtual std::vector<std::uint8_t> StoreAnswer(std::span<const std::uint8_t> data,
                                                std::size_t budget) = 0;
  virtual void TextRecord(MsgKind kind, std::span<const std::uint8_t> data) = 0;
  virtual std::vector<std::pair<MsgKind, std::vector<std::uint8_t>>> TakeRecords() = 0;
};

struct ParticipantSettings {
  std::int32_t session_number = 0;
  PeerVersion own_version;
  bool ask_code = true;
  std::string computer_name = "Unknown";
  std::uint32_t permissions = 0;
  std::uint32_t features = 0;
  // Receives the engine's diagnostic lines; may be empty.
  std::function<void(std::string_view line)> log;
  // Answers Msg_SysInfoRequest (its flag given) with the report text, empty when the
  // participant declines; the text must fit one record. Unset: requests go unanswered.
  std::function<std::vector<std::uint8_t>(std::int32_t flag)> system_report;
  // Receives the text of each Msg_Configuration of the consultant; unset: it is dropped.
  std::function<void(std::string_view text)> configuration;
  // A configuration string sent once, with the first answer after the code check (for tests of
  // the consultant's side); empty: none. It must fit one record.
  std::string configuration_to_send;
  // Takes Msg_WhiteboardPointer records once the key is checked; unset: they are dropped.
  std::function<void(std::span<const std::uint8_t> record)> whiteboard_pointer;
  // The participant's own whiteboard records for the next answer (each a record's data), asked
  // once per answer after the key check; unset: none.
  std::function<std::vector<std::vector<std::uint8_t>>()> whiteboard_outgoing;
  // The participant's voice: takes the payloads of the consultant's voice data records and the
  // byte of its voice format records, and gives the voice data records for each answer once
  // the key is checked (as many as fit go; the rest are dropped). Unset: no voice either way.
  std::function<void(std::span<const std::uint8_t> payload)> voice_data;
  std::function<void(std::uint8_t format)> voice_format;
  std::function<std::vector<std::vector<std::uint8_t>>()> captured_voice;
  // Borrowed; must outlive the engine. Unset: the file channels are opened and then left.
  ParticipantFileSide* files = nullptr;
  // The chat: every Msg_Chat and Msg_ChatLink goes to chat_received with the agreed "CHATVERS"
  // version; chat_send is asked in every answer once the session runs and adds this side's
  // lines through put, which says false when a record does not fit (the line then waits).
  // Unset: chat records are dropped and none are sent.
  std::function<void(MsgKind kind, std::span<const std::uint8_t> data, std::int32_t version)>
      chat_received;
  using ChatPut = std::function<bool(MsgKind kind, std::span<const std::uint8_t> data)>;
  std::function<void(std::int32_t version, const ChatPut& put)> chat_send;
};

class ParticipantConnection {
 public:
  enum class Stage { kStart, kOffered, kHelloSent, kAwaitingCode, kRunning, kEnded };

  ParticipantConnection(ParticipantSettings settings, foundation::SessionCipher& cipher,
                        versions::VersionsHolder& versions, platform::SecureRandom& random,
                        ScreenSides screen = {});

  // Handles one cycle of the consultant and sends the answer. Returns 0, or 701, 721 or 722
  // (nothing sent; the cipher state is as before the cycle), or 965 for a malformed record.
  int HandleCycle(std::span<const std::uint8_t> data, CycleSender& sender);

  std::int32_t ExpectedCode() const { return expected_code_; }
  Stage CurrentStage() const { return stage_; }
  bool Ended() const { return stage_ == Stage::kEnded; }
  const std::string& EndReason() const { return end_reason_; }
  bool KeyChecked() const { return key_checked_; }
  ScreenRole Role() const { return role_; }
  std::int32_t AgreedBuild() const { return agreed_build_; }
  const std::string& ConsultantName() const { return consultant_name_; }
  std::int32_t ConsultantNumber() const { return consultant_number_; }
  const std::string& ConsultantComputer() const { return consultant_computer_; }
  std::uint32_t ConsultantPermissions() const { return consultant_permissions_; }
  std::uint32_t ConsultantFeatures() const { return consultant_features_; }
  const std::string& FileTypeFilter() const { return file_type_filter_; }

 private:
  void Dispatch(const RecordView& record);
  bool HelloAccepted() const;
  void TakeProof(bool enciphered);
  void OnHelloAnswer(std::span<const std::uint8_t> data);
  void OnVersionList(std::span<const std::uint8_t> data);
  void OnCode(std::span<const std::uint8_t> data);
  void End(std::string reason);
  void StartRole(ScreenRole role);
  std::size_t ScreenBudget() const;
  void Put(MsgKind kind, std::span<const std::uint8_t> data);
  void PutPendingReport();
  void PutOwnConfiguration();
  void PutWhiteboardRecords();
  void PutCapturedVoice();
  void PutFileRecords();
  std::size_t FileBudget() const;
  void PutChat();
  std::int32_t ChatVersion() const;

  ParticipantSettings settings_;
  foundation::SessionCipher& cipher_;
  versions::VersionsHolder& versions_;
  ScreenShower no_shower_;
  ScreenViewer no_viewer_;
  ScreenShower& shower_;
  ScreenViewer& viewer_;
  std::int32_t expected_code_;

  AnswerBuilder answer_;
  std::vector<std::uint8_t> plain_;
  std::vector<RecordView> records_;

  Stage stage_ = Stage::kStart;
  std::string end_reason_;
  bool key_checked_ = false;
  bool cycle_enciphered_ = false;
  ScreenRole role_ = ScreenRole::kNone;
  std::int32_t agreed_build_ = 0;
  std::string consultant_name_;
  std::int32_t consultant_number_ = 0;
  std::string consultant_computer_;
  std::uint32_t consultant_permissions_ = 0;
  std::uint32_t consultant_features_ = 0;
  std::string file_type_filter_;
  bool configuration_sent_ = false;
  // A requested report waits here for an answer with room for it.
  std::optional<std::vector<std::uint8_t>> pending_report_;
};

}  // namespace kx::session::connection
