#pragma once
// The consultant's real peer engine (tClientConnection) behind a transport session, for tests
// that run the participant program against it: every payload the transport delivers goes to
// HandleCycle, whose answer goes back as the connection's next packet. The engine's
// collaborators are the test doubles of session/connection/testing.

#include <memory>
#include <span>
#include <string>

#include "bound_session.h"
#include "foundation/session_cipher.h"
#include "net/transport/connection.h"
#include "net/transport/transport.h"
#include "session/connection/client_connection.h"
#include "session/connection/connection_cycle_sender.h"
#include "session/connection/testing/peer_pair.h"
#include "session/versions/program_modules.h"
#include "session/versions/versions_holder.h"

namespace kx::participant::test {

namespace sc = session::connection;

struct ConsultantEngine {
  // `own_screen` replaces the empty screen sides when given; `direction` 1 makes the
  // consultant show instead of watch.
  ConsultantEngine(const std::string& key, std::int32_t session, sc::ScreenSides own_screen = {},
                   std::uint8_t direction = 0)
      : cipher(key) {
    session::versions::RegisterProgramModules(versions);
    sc::ConnectionSettings settings;
    settings.session_number = session;
    settings.initial_direction = direction;
    settings.own_version = {4, 1, 0, 1019};
    settings.display_name = "Berater";
    settings.computer_name = "beraterpc";
    engine = std::make_unique<sc::tClientConnection>(
        settings, cipher, versions, host, host, mediation,
        sc::SessionFunctions{own_screen, &chat, &files, &voice, &video, &system_info, &whiteboard},
        recorder, clock);
  }

  foundation::SessionCipher cipher;
  session::versions::VersionsHolder versions{1019};
  sc::testing::FakeHost host;
  sc::testing::FakeMediation mediation;
  sc::testing::CollectingRecorder recorder;
  sc::testing::FixedClock clock;
  sc::ChatFunctions chat;
  sc::FileFunctions files;
  sc::VoiceFunctions voice;
  sc::VideoFunctions video;
  sc::SystemInfoFunctions system_info;
  sc::WhiteboardFunctions whiteboard;
  std::unique_ptr<sc::tClientConnection> engine;
  int failures = 0;  // non-zero results of HandleCycle
};

class EngineConnection final : public net::tConnection {
 public:
  EngineConnection(net::tTransport& transport, Type type, std::uint32_t id, net::tSession& session,
                   ConsultantEngine& consultant)
      : tConnection(transport, type, id, session), consultant_(consultant) {}

 protected:
  int DataReceived(std::span<const std::uint8_t> data) override {
    sc::ConnectionCycleSender sender(*this);
    const int result = consultant_.engine->HandleCycle(Id(), data, sender);
    if (result != 0) ++consultant_.failures;
    return result;
  }

 private:
  ConsultantEngine& consultant_;
};

using EngineSession = BoundSession<EngineConnection, ConsultantEngine>;

}  // namespace kx::participant::test
