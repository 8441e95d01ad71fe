#pragma once
// ParticipantPeer: the participant's peer engine (ParticipantConnection) as the leg's cycle
// handler, with the session cipher and the module versions it needs, and the milestones of the
// handshake reported as they happen: the security code the participant expects (only when it
// asks for one), the end of the handshake, and the engine's end with its reason.
//
// Screen records go through the borrowed screen sides (Config::screen); without them they are
// answered empty.
//
// The random source is borrowed and must outlive the peer. Loop thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/session_cipher.h"
#include "participant/cycle_handler.h"
#include "participant/participant_voice.h"
#include "platform/secure_random.h"
#include "session/connection/participant_connection.h"
#include "session/versions/versions_holder.h"

namespace kx::participant {

class ParticipantPeer final : public CycleHandler {
 public:
  struct Config {
    std::int32_t session = 0;
    std::string session_key;
    bool ask_code = false;
    bool grant_control = false;
    std::string computer_name = "Unknown";
    std::function<void(std::string_view line)> log;  // the engine's diagnostics; may be empty
    session::connection::ScreenSides screen;         // borrowed; outlive the peer
    // This computer's report for the consultant's request; unset: requests go unanswered.
    std::function<std::vector<std::uint8_t>(std::int32_t flag)> system_report;
    // The consultant's configuration strings; unset: they are dropped.
    std::function<void(std::string_view text)> configuration;
    // Sent once when the session runs (a scripted test of the consultant's whitelist).
    std::string configuration_to_send;
    // The whiteboard's records in and out; unset: none.
    std::function<void(std::span<const std::uint8_t> record)> whiteboard_pointer;
    std::function<std::vector<std::vector<std::uint8_t>>()> whiteboard_outgoing;
    // Speaks and hears in the session; borrowed, outlives the peer. None: no voice.
    ParticipantVoice* voice = nullptr;
    // The file transfer's side (borrowed; outlives the peer); unset: no file transfer.
    session::connection::ParticipantFileSide* files = nullptr;
    // The chat's records in and this side's lines out; unset: no chat.
    std::function<void(session::connection::MsgKind kind, std::span<const std::uint8_t> data,
                       std::int32_t version)>
        chat_received;
    std::function<void(std::int32_t version,
                       const session::connection::ParticipantSettings::ChatPut& put)>
        chat_send;
  };
  struct Observer {
    std::function<void(std::int32_t code)> code;  // the code to tell the consultant
    std::function<void()> handshake_done;
    std::function<void(const std::string& reason)> ended;
  };

  ParticipantPeer(Config config, platform::SecureRandom& random, Observer observer);

  int HandleCycle(std::span<const std::uint8_t> cycle,
                  session::connection::CycleSender& sender) override;

  bool Ended() const { return engine_.Ended(); }
  const session::connection::ParticipantConnection& Engine() const { return engine_; }

 private:
  using Stage = session::connection::ParticipantConnection::Stage;
  void Report(Stage before);

  const Observer observer_;
  const bool ask_code_;
  foundation::SessionCipher cipher_;
  session::versions::VersionsHolder versions_;
  session::connection::ParticipantConnection engine_;
};

}  // namespace kx::participant
