// A whole session on loopback: the real kx-mediation and kx-relay as programs, the consultant's
// protocol object signing in there, the session object calling the relay with the state that
// sign-in prepared, and the participant (joined at the service with the session's number and
// password) answering through the relay with its peer engine. Ending from either side ends both
// and reports the end to the service exactly once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>

#include "http/http_context.h"
#include "loopback_fixture.h"
#include "mediation/auth/kx_authorization_registry.h"
#include "mediation/auth/kx_permissions.h"
#include "mediation/auth/login_panel.h"
#include "mediation/protocol/protocol_dependencies.h"
#include "mediation/protocol/vms_prot_berater_duo.h"
#include "mediation/proxy/client_runtime_transport.h"
#include "mediation/rpc/http_rpc_client_request_dispatcher_win_inet.h"
#include "mediation/rpc/rpc_crypto.h"
#include "mediation/rpc/vm_server_numbers.h"
#include "net/vm_server_resolver.h"
#include "participant/session_join.h"
#include "platform/system_clock.h"
#include "support/mediation_world.h"
#include "sysutil/linux_system_facts.h"

namespace kx::session::sitzung::test {
namespace {

using e2e::MediationWorld;

// The real call client, counting the session-end reports.
class CountingTransport final : public mediation::RpcCallTransport {
 public:
  // Forwards to a real client transport over the consultant's runtime, so calls reach the
  // mediation program that world_ started.
  explicit CountingTransport(mediation::THttpRpcClientRuntime& runtime) : inner_(runtime) {}
  // Counts kEndSession calls before forwarding them, so a report counts even if the inner call
  // then fails; every other command passes through uncounted.
  void Call(mediation::THttpRpc& call, const std::string& server) override {
    if (call.command() == mediation::vms::kEndSession) ++end_reports;
    inner_.Call(call, server);
  }
  // Sign-in is forwarded unchanged and is never counted.
  void SignIn(const std::string& server) override { inner_.SignIn(server); }
  // Expected to be 1 after either side ends, and still 1 once the protocol object is destroyed;
  // each StartSession builds a new transport, so every round starts at 0.
  std::atomic<int> end_reports{0};

 private:
  mediation::ClientRuntimeTransport inner_;
};

// A start screen that claims to exist but shows nothing, so the protocol object's sign-in runs
// without a window; ShowModal returns a default-constructed choice.
class QuietStartScreen final : public mediation::SignInStartScreen {
 public:
  bool Exists() const override { return true; }
  void EnterConnectingState() override {}
  void SetStatusText(const std::string&) override {}
  void ProcessPendingMessages() override {}
  mediation::StartScreenChoice ShowModal() override { return {}; }
  void Close() override {}
};

// Any login prompt during sign-in is answered as cancelled.
class NoLoginPanel final : public mediation::TLoginPanel {
 public:
  mediation::LoginResult ShowLoginPanel(mediation::LoginEntries&) override {
    return mediation::LoginResult::kCancelled;
  }
};

class SitzungRelayLoopback : public LoopbackFixture {
 protected:
  SitzungRelayLoopback() {
    // Runs in the constructor, before any test body, so the HTTP context is set up before either
    // runtime sends through dispatcher_.
    http_.LoadWinInet("");
    konfig_.Set(config::IntKey::vtnr, 7);
    // Points the protocol object's sign-in at the mediation program that world_ started.
    konfig_.Set(config::TextKey::vmsu, world_.MediationUrl());
    konfig_.Set(config::IntKey::peks, 1);  // the relay's TCP way
  }
  // The base teardown runs first and the protocol object is released after it, since the session
  // built in StartSession was handed *protocol_object_.
  void TearDown() override {
    LoopbackFixture::TearDown();
    protocol_object_.reset();
  }

  // Dispatches with the fake clock moving, so that "wait" retries come round.
  bool Run(const std::function<bool()>& done) override {
    // At most 3000 rounds, each one RunOnce(10) and 20 ms on the fake clock, so 60 s of fake time
    // pass before giving up; done is checked before each round, so a condition that is already
    // true runs nothing.
    for (int round = 0; round < 3000 && !done(); ++round) {
      reactor_.RunOnce(10);
      clock_.Advance(std::chrono::milliseconds(20));
    }
    // False only if the round limit ran out first.
    return done();
  }

  // Signs in, creates the session and lets the participant join and answer through the relay.
  void StartSession() {
    // Emplacing destroys any previous transport and starts a new counter; the previous protocol
    // object referred to it, so the test must reset that object before the next round.
    transport_.emplace(runtime_);
    // Sign-in uses the real system clock and the counting transport; log lines go to lines_, and
    // the other callbacks do nothing.
    protocol_object_ =
        std::make_unique<mediation::TVMSProtBeraterDUO>(mediation::ProtocolDependencies{
            .transport = *transport_,
            .konfig = konfig_,
            .facts = facts_,
            .clock = system_clock_,
            .random = random_,
            .resolver = resolver_,
            .tickets = tickets_,
            .start_screen = start_screen_,
            .login_panel = login_panel_,
            .authorization_registry = registry_keys_,
            .permissions = permissions_,
            .log = [this](std::string_view line) { lines_.emplace_back(line); },
            .write_session_record = [](std::string_view, std::string_view) {},
            .post_server_message = [](std::string) {},
            .set_exit_text = [](std::string, std::string) {},
            .show_news = [](std::string) {},
            .set_mediation_url = [](std::string) {},
        });
    // Stops this setup on a failed sign-in; the session number and password used below come from
    // it.
    ASSERT_TRUE(protocol_object_->SignOn());

    // The session runs on the fixture's fake clock and reactor, not on system_clock_, and it
    // records each end post's restart flag in posts_.
    SitzungParts parts{.reactor = reactor_,
                       .registry = registry_,
                       .clock = clock_,
                       .random = random_,
                       .konfig = konfig_,
                       .protocol = *protocol_object_,
                       .tickets = tickets_,
                       .hot_keys = hot_keys_,
                       .surface = surface_,
                       .post_session_ended = [this](bool restart) { posts_.push_back(restart); },
                       .log = [this](std::string_view line) { lines_.emplace_back(line); },
                       .shower = nullptr,
                       .viewer = nullptr,
                       .features = {},
                       .options = {}};
    sitzung_ = std::make_unique<tSitzung>(std::move(parts));

    // The participant joins at the same service through its own runtime, with the number and
    // password that the consultant's sign-in set.
    const participant::JoinedSession joined = participant::JoinSession(
        participant_runtime_, world_.MediationUrl(),
        {protocol_object_->session_number, protocol_object_->session_password, "Teilnehmer",
         "4.1.0.1019", "DE"});
    participant::ParticipantPeer::Config peer;
    peer.session = joined.session;
    peer.session_key = joined.session_key;
    participant::ParticipantLeg::Config config;
    // The leg takes the session number as a 32-bit value.
    config.session = static_cast<std::uint32_t>(joined.session);
    config.ticket = joined.ticket;
    config.addresses = joined.addresses;
    // Matches the consultant's peks, so both ends use the relay's TCP way.
    config.peks = 1;
    StartParticipant(peer, std::move(config));
  }

  // Starts the real mediation and relay programs, with the relay offering both TCP and HTTP.
  MediationWorld world_{KX_MEDIATION_PROGRAM, KX_RELAY_PROGRAM, e2e::RelayOffer::kTcpAndHttp};
  platform::SystemClock system_clock_;
  http::HttpContext http_{system_clock_, {[] { return 10000; }, [] { return false; }}};
  // Both runtimes send through this one dispatcher.
  mediation::THttpRpcClientRequestDispatcherWinInet dispatcher_{http_, true};
  mediation::RpcCrypto crypto_{random_};
  mediation::THttpRpcClientRuntime runtime_{world_.ClientKeys(), dispatcher_, crypto_,
                                            system_clock_, nullptr};
  // The participant is another program: its own remote call client.
  mediation::RpcCrypto participant_crypto_{random_};
  mediation::THttpRpcClientRuntime participant_runtime_{
      world_.ClientKeys(), dispatcher_, participant_crypto_, system_clock_, nullptr};
  // Optional so that each StartSession can build a new one over runtime_.
  std::optional<CountingTransport> transport_;
  sysutil::LinuxSystemFacts facts_;
  net::tVMServerResolver resolver_{{"http://127.0.0.1:1/kxserver"}};
  QuietStartScreen start_screen_;
  NoLoginPanel login_panel_;
  mediation::KXAuthorizationRegistry registry_keys_ =
      mediation::KXAuthorizationRegistry::Standard();
  mediation::KXPermissions permissions_;

  // Declared last, so it is destroyed before the transport, runtimes and other members it was
  // given.
  std::unique_ptr<mediation::TVMSProtBeraterDUO> protocol_object_;
};

TEST_F(SitzungRelayLoopback, EndingFromEitherSideEndsBothWithOneReport) {
  // Runs the whole session twice in one test, once ended by each side.
  for (const bool consultant_ends : {true, false}) {
    SCOPED_TRACE(consultant_ends ? "the consultant ends" : "the participant ends");
    // Clears what the previous round collected; StartSession renews the end-report counter.
    posts_.clear();
    lines_.clear();
    StartSession();
    // On the relay, the consultant is expected to be the S3Caller over TCP.
    EXPECT_EQ(sitzung_->RoleText(), "S3Caller");
    EXPECT_EQ(sitzung_->TransportKind(), "TCP");
    EXPECT_TRUE(sitzung_->IsShowing());
    ASSERT_TRUE(Cycles(20));

    ASSERT_NO_FATAL_FAILURE(EndFromOneSide(consultant_ends));
    EXPECT_EQ(transport_->end_reports, 1);
    // Destroying the protocol object must not send a second end report.
    protocol_object_.reset();
    EXPECT_EQ(transport_->end_reports, 1);
    EXPECT_THAT(lines_, ::testing::Contains("Exit code:<tab>(0) normal termination"));
  }
}

}  // namespace
}  // namespace kx::session::sitzung::test
