/*
 * Wraps the participant's peer engine as the leg's cycle handler. The constructor turns Config
 * into the engine's ParticipantSettings, fills the versions holder with the program modules before
 * the engine receives it, and hands the voice the same holder. Each cycle is handled by noting the
 * engine's stage, letting the engine answer, and reporting any stage change through the Observer.
 */
#include "participant/participant_peer.h"

#include <utility>

#include "session/connection/permission_state.h"
#include "session/versions/program_modules.h"
#include "sysutil/program_version.h"

namespace kx::participant {
namespace {

using session::connection::ParticipantSettings;
using session::connection::PermissionState;

session::connection::PeerVersion OwnPeerVersion() {
  const auto own = sysutil::OwnVersionNumbers();
  return {own.major, own.minor, own.release, own.build};
}

ParticipantSettings EngineSettings(const ParticipantPeer::Config& config) {
  ParticipantSettings settings;
  settings.session_number = config.session;
  settings.own_version = OwnPeerVersion();
  settings.ask_code = config.ask_code;
  settings.computer_name = config.computer_name;
  // Control is granted from the start only through the kGrantsControl bit; otherwise no permission
  // bits are set.
  settings.permissions = config.grant_control ? PermissionState::kGrantsControl : 0;
  settings.log = config.log;
  settings.system_report = config.system_report;
  settings.configuration = config.configuration;
  settings.configuration_to_send = config.configuration_to_send;
  settings.whiteboard_pointer = config.whiteboard_pointer;
  settings.whiteboard_outgoing = config.whiteboard_outgoing;
  // The voice callbacks are set only when a voice is given. Otherwise the settings keep them
  // unset.
  if (ParticipantVoice* voice = config.voice) {
    settings.voice_data = [voice](std::span<const std::uint8_t> data) {
      voice->DataReceived(data);
    };
    settings.voice_format = [voice](std::uint8_t format) { voice->FormatReceived(format); };
    settings.captured_voice = [voice] { return voice->Captured(); };
  }
  settings.files = config.files;
  settings.chat_received = config.chat_received;
  settings.chat_send = config.chat_send;
  return settings;
}

// Runs inside the member initializer list, so the engine receives a holder that already has the
// modules. This relies on versions_ being declared before engine_.
session::versions::VersionsHolder& WithProgramModules(session::versions::VersionsHolder& holder) {
  session::versions::RegisterProgramModules(holder);
  return holder;
}

}  // namespace

ParticipantPeer::ParticipantPeer(Config config, platform::SecureRandom& random, Observer observer)
    : observer_(std::move(observer)),
      ask_code_(config.ask_code),
      cipher_(config.session_key),
      versions_(OwnPeerVersion().build),
      engine_(EngineSettings(config), cipher_, WithProgramModules(versions_), random,
              config.screen) {
  if (config.voice != nullptr) config.voice->UseVersions(versions_);
}

int ParticipantPeer::HandleCycle(std::span<const std::uint8_t> cycle,
                                 session::connection::CycleSender& sender) {
  const Stage before = engine_.CurrentStage();
  const int result = engine_.HandleCycle(cycle, sender);
  Report(before);
  return result;
}

// Compares only the stages before and after one cycle. A stage entered and left within the same
// cycle is never reported, and each reported stage fires at most once per change.
void ParticipantPeer::Report(Stage before) {
  const Stage now = engine_.CurrentStage();
  if (now == before) return;
  if (now == Stage::kAwaitingCode && ask_code_ && observer_.code) {
    observer_.code(engine_.ExpectedCode());
  }
  if (now == Stage::kRunning && observer_.handshake_done) observer_.handshake_done();
  if (now == Stage::kEnded && observer_.ended) observer_.ended(engine_.EndReason());
}

}  // namespace kx::participant
