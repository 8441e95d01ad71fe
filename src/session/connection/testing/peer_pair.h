#pragma once
// Test doubles for the peer exchange, and a consultant and a participant engine wired together
// in memory: what the unit tests and the cycle fuzzer drive. Header-only so the fuzzer needs no
// further library. Not for production use: the random source here is predictable.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/session_cipher.h"
#include "platform/clock.h"
#include "platform/secure_random.h"
#include "session/connection/client_connection.h"
#include "session/connection/cycle_reader.h"
#include "session/connection/participant_connection.h"
#include "session/versions/versions_holder.h"

namespace kx::session::connection::testing {

class FakeHost : public ConnectionHost, public HostState {
 public:
  void AppendEndText(std::string_view text) override { end_text += text; }
  void SetEndText(std::string_view text) override { end_text = text; }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  void EndSession() override { ++end_calls; }
  void PeerRestarting() override { ++restarting_calls; }
  void AskSecurityCode() override { ++code_asks; }
  bool OwnCodeDisplayOpen() const override { return code_display_open; }
  void CloseOwnCodeDisplay() override { code_display_open = false; }
  bool RemoteControlGranted() const override { return granted; }
  bool WhiteboardAllowsRemoteControl() const override { return true; }
  bool CanBlockInput() const override { return can_block; }
  void RemoteControlRequested(bool on) override { remote_requests.push_back(on); }
  void ResetShowPermissionMode() override {}
  void DirectionStarted(ScreenRole role) override { directions.push_back(role); }
  void PeerStateChanged() override {}
  void RecordingMessage(std::uint32_t value) override { recording_messages.push_back(value); }
  void RestartComputerMessage(std::uint32_t) override {}
  void RecordingRecheck() override { ++rechecks; }
  void CycleAnswered() override {}
  void Log(std::string_view line) override { log.emplace_back(line); }

  std::string end_text;
  std::vector<std::string> messages;
  std::vector<std::string> log;
  int end_calls = 0;
  int restarting_calls = 0;
  int code_asks = 0;
  int rechecks = 0;
  bool code_display_open = false;
  bool granted = false;
  bool can_block = false;
  std::vector<bool> remote_requests;
  std::vector<ScreenRole> directions;
  std::vector<std::uint32_t> recording_messages;
};

class FakeMediation : public MediationLink {
 public:
  bool BeginSession() override {
    ++begins;
    return valid;
  }
  bool valid = true;
  int begins = 0;
};

class CollectingRecorder : public RecordSink {
 public:
  struct Entry {
    std::uint8_t kind;
    bool must;
    int role;
    int direction;
    std::vector<std::uint8_t> data;
  };
  void RecordToRecorder(std::span<const std::uint8_t> data, bool must, std::uint8_t kind, int role,
                        int direction) override {
    entries.push_back({kind, must, role, direction, {data.begin(), data.end()}});
  }
  std::vector<Entry> entries;
};

class LastCycle : public CycleSender {
 public:
  bool SendCycle(std::span<const std::uint8_t> payload) override {
    last.assign(payload.begin(), payload.end());
    ++sent;
    return true;
  }
  std::vector<std::uint8_t> last;
  int sent = 0;
};

class FixedClock : public platform::MonotonicClock {
 public:
  std::int64_t MonotonicMs() const override { return ms; }
  std::int64_t ms = 0;
};

// Counts up; predictable on purpose.
class CountingRandom : public platform::SecureRandom {
 public:
  void Fill(std::span<std::uint8_t> out) override {
    for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(next_++ * 37 + 11);
  }

 private:
  std::uint8_t next_ = 0;
};

struct PairOptions {
  bool ask_code = false;
  std::int32_t participant_build = 1019;
  const char* participant_key = "session key text";
  std::uint8_t direction = 0;  // the consultant's initial viewing direction
  // Spies in place of the empty function modules; must outlive the pair.
  ScreenSides screen = {};
  ScreenSides participant_screen = {};
  ChatFunctions* chat = nullptr;
  FileFunctions* files = nullptr;
  VoiceFunctions* voice = nullptr;
};

// The two engines of one session, each with its own cipher object keyed with its key text.
struct PeerPair {
  static constexpr std::int32_t kSessionNumber = 4711;
  static constexpr std::uint32_t kConnectionId = 77;
  static constexpr const char* kKey = "session key text";

  explicit PeerPair(const PairOptions& options = {})
      : consultant_cipher(kKey),
        participant_cipher(options.participant_key),
        consultant_versions(1019),
        participant_versions(options.participant_build) {
    for (versions::VersionsHolder* holder : {&consultant_versions, &participant_versions}) {
      versions::ModuleCompatibility& chat_module = holder->Module("CHATVERS", 2);
      chat_module.AddVersion(2);
      chat_module.AddVersion(1);
    }
    ConnectionSettings settings;
    settings.session_number = kSessionNumber;
    settings.own_version = {4, 1, 0, 1019};
    settings.participant_number = 12345;
    settings.display_name = "Berater M\xC3\xBCller";
    settings.computer_name = "beraterpc";
    settings.file_type_filter = "*.exe";
    settings.features = 15;
    settings.initial_direction = options.direction;
    consultant = std::make_unique<tClientConnection>(
        settings, consultant_cipher, consultant_versions, host, host, mediation,
        SessionFunctions{options.screen, options.chat ? options.chat : &default_chat,
                         options.files ? options.files : &default_files,
                         options.voice ? options.voice : &default_voice, &default_video,
                         &default_system_info, &default_whiteboard},
        recorder, clock);
    ParticipantSettings peer;
    peer.session_number = kSessionNumber;
    peer.own_version = {4, 1, 0, options.participant_build};
    peer.ask_code = options.ask_code;
    peer.computer_name = "teilnehmerpc";
    peer.log = [this](std::string_view line) { participant_log.emplace_back(line); };
    participant = std::make_unique<ParticipantConnection>(
        peer, participant_cipher, participant_versions, random, options.participant_screen);
  }

  // The transport connection is made: the consultant speaks first.
  int Open() { return consultant->HandleCycle(kConnectionId, {}, to_participant); }

  // The participant answers the consultant's last cycle and the consultant answers that.
  // Returns the first non-zero result, or 0.
  int Exchange() {
    const int p = participant->HandleCycle(to_participant.last, to_consultant);
    participant_read = to_participant.sent;
    if (p != 0) return p;
    return consultant->HandleCycle(kConnectionId, to_consultant.last, to_participant);
  }

  // Hands the consultant a cycle in place of the participant engine's own answer: `plain`
  // (records and end marker), sent plain or enciphered with the participant's cipher the way
  // the participant sends it after the key check; the consultant's answer lands in
  // to_participant. The participant's cipher first deciphers a consultant cycle it has not
  // taken in yet (without the engine seeing it), and goes back to its earlier state when the
  // consultant refuses the cycle, so both cipher states stay in step. Returns the consultant's
  // result.
  enum class Form { kPlain, kEnciphered };
  int SendAsParticipant(std::span<const std::uint8_t> plain, Form form) {
    if (participant_read != to_participant.sent && IsEncipheredCycle(to_participant.last)) {
      std::vector<std::uint8_t> pending(to_participant.last.begin() + 1, to_participant.last.end());
      participant_cipher.Decipher(pending);
    }
    participant_read = to_participant.sent;
    const foundation::SessionCipher::State saved = participant_cipher.SaveState();
    std::vector<std::uint8_t> cycle(plain.begin(), plain.end());
    if (form == Form::kEnciphered) {
      participant_cipher.Encipher(cycle);
      cycle.insert(cycle.begin(), kEncipheredMark);
    }
    const int result = consultant->HandleCycle(kConnectionId, cycle, to_participant);
    if (result == static_cast<int>(CycleStatus::kOverrun) ||
        result == static_cast<int>(CycleStatus::kTooShort) ||
        result == static_cast<int>(CycleStatus::kBadEndMarker)) {
      participant_cipher.RestoreState(saved);
    }
    return result;
  }

  // Exchanges until the participant waits for the code (or something ended), at most n times.
  void ExchangeUntilAwaitingCode(int n = 10) {
    for (int i = 0; i < n; ++i) {
      if (participant->CurrentStage() == ParticipantConnection::Stage::kAwaitingCode ||
          participant->Ended() || host.end_calls > 0 || Exchange() != 0) {
        return;
      }
    }
  }

  ChatFunctions default_chat;
  FileFunctions default_files;
  VoiceFunctions default_voice;
  VideoFunctions default_video;
  SystemInfoFunctions default_system_info;
  WhiteboardFunctions default_whiteboard;
  foundation::SessionCipher consultant_cipher;
  foundation::SessionCipher participant_cipher;
  versions::VersionsHolder consultant_versions;
  versions::VersionsHolder participant_versions;
  FakeHost host;
  FakeMediation mediation;
  CollectingRecorder recorder;
  FixedClock clock;
  CountingRandom random;
  LastCycle to_participant;
  LastCycle to_consultant;
  std::vector<std::string> participant_log;
  // How many of the consultant's cycles (to_participant.sent) the participant's cipher took in.
  int participant_read = 0;
  std::unique_ptr<tClientConnection> consultant;
  std::unique_ptr<ParticipantConnection> participant;
};

}  // namespace kx::session::connection::testing
