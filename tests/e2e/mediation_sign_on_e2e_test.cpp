// The consultant's sign-in (TVMSProtBeraterDUO) against the real kx-mediation and kx-relay: the
// calls in order with their parameters, the log, the public state, failover, the start screen
// skipped for a planned session, a fixed session number, sessions without a relay, each failing
// step's exit text with exactly one end report, the session record and the ping.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "config/client_programm_konfig.h"
#include "http/http_context.h"
#include "mediation/auth/kx_authorization_registry.h"
#include "mediation/auth/kx_permissions.h"
#include "mediation/auth/login_panel.h"
#include "mediation/objects/teilnehmer_info.h"
#include "mediation/protocol/protocol_dependencies.h"
#include "mediation/protocol/vms_prot_berater_duo.h"
#include "mediation/proxy/client_runtime_transport.h"
#include "mediation/proxy/vm_server_proxy.h"
#include "mediation/rpc/http_rpc_client_request_dispatcher_win_inet.h"
#include "mediation/rpc/rpc_crypto.h"
#include "mediation/rpc/vm_server_numbers.h"
#include "net/transport/auth_ticket_store.h"
#include "net/vm_server_resolver.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "support/mediation_world.h"
#include "sysutil/linux_system_facts.h"
#include "sysutil/program_version.h"

namespace kx::e2e {
namespace {

using namespace mediation;
using namespace mediation::vms;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Pairs = std::vector<std::pair<std::int32_t, std::string>>;

// Exit text expected when none of the mediation addresses in vmsu answers; the tests compare it
// with EXPECT_EQ, so it must match the program's text character for character.
constexpr const char* kNoServer =
    "Es konnte keine Verbindung zu einem Kavalonix-Server hergestellt werden.";
// Exit text for a relay that cannot be reached; it has no closing full stop, and exact comparison
// makes that difference matter.
constexpr const char* kNoCommServer =
    "Es konnte keine Verbindung zum Kommunikationsserver hergestellt werden";

// The real call client, with every call written down (the ping thread calls too).
class RecordingTransport final : public RpcCallTransport {
 public:
  // One call as it was sent: the command number, the parameters in the order the call carried
  // them, and the address it went to.
  struct Recorded {
    std::int32_t command;
    Pairs parameters;
    std::string server;
  };

  // Every call is recorded first and then handed to the real client transport built over runtime,
  // so the tests see exactly what went over the wire.
  explicit RecordingTransport(THttpRpcClientRuntime& runtime) : inner_(runtime) {}

  // The call is recorded before it is forwarded, so a call that fails in the real transport is
  // still counted; the failing-step cases depend on this to count end reports.
  void Call(THttpRpc& call, const std::string& server) override {
    // The parameters are copied out before the lock is taken, so the lock only guards the push.
    Pairs parameters;
    for (std::size_t i = 0; i < call.parameters().Count(); ++i) {
      parameters.emplace_back(call.parameters().KeyAt(i), call.parameters().ValueAt(i));
    }
    {
      // The ping thread calls Call concurrently with the test thread reading Calls(), so both
      // sides go through mutex_.
      std::lock_guard lock(mutex_);
      calls_.push_back({call.command(), std::move(parameters), server});
    }
    inner_.Call(call, server);
  }
  // Sign-in is passed through unrecorded, so it never appears in Calls() or Commands().
  void SignIn(const std::string& server) override { inner_.SignIn(server); }

  // Returns a copy taken under the lock, so callers can iterate while the ping thread keeps
  // appending.
  std::vector<Recorded> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // The calls other than pings, in order.
  std::vector<std::int32_t> Commands() const {
    // Pings are dropped because how many arrive depends on timing; without them the sequence stays
    // fixed enough for ElementsAre.
    std::vector<std::int32_t> commands;
    for (const auto& call : Calls()) {
      if (call.command != kPing) commands.push_back(call.command);
    }
    return commands;
  }
  // Pings are included here, so CountOf(kPing) can be polled to wait for a number of round trips.
  std::size_t CountOf(std::int32_t command) const {
    const auto calls = Calls();
    return static_cast<std::size_t>(std::count_if(
        calls.begin(), calls.end(), [&](const Recorded& call) { return call.command == command; }));
  }
  // Walks from the end, so when a command was called twice the later call wins; a command never
  // called throws instead of returning an empty record that might pass a comparison.
  Recorded Last(std::int32_t command) const {
    const auto calls = Calls();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->command == command) return *it;
    }
    throw std::runtime_error("command not called");
  }

 private:
  ClientRuntimeTransport inner_;
  // mutable so the const readers can still lock it.
  mutable std::mutex mutex_;
  std::vector<Recorded> calls_;
};

// Returns the first value under that key; "<absent>" differs from an empty value, which real calls
// do carry (key 111 in the registration is ""), so a missing key cannot pass for an empty one.
std::string Param(const RecordingTransport::Recorded& call, std::int32_t number) {
  for (const auto& [key, value] : call.parameters) {
    if (key == number) return value;
  }
  return "<absent>";
}

// Start screen that keeps every status text and counts ShowModal calls; ShowModal answers with a
// default choice, and the planned-session test checks that it was never shown.
class WatchedStartScreen final : public SignInStartScreen {
 public:
  bool Exists() const override { return true; }
  void EnterConnectingState() override {}
  void SetStatusText(const std::string& text) override { status.push_back(text); }
  void ProcessPendingMessages() override {}
  StartScreenChoice ShowModal() override {
    ++shown;
    return {};
  }
  void Close() override {}

  std::vector<std::string> status;
  int shown = 0;
};

// Login panel that empties both entries and cancels every time it is asked; the "login cancelled"
// case relies on it to end the sign-in.
class CancellingLoginPanel final : public TLoginPanel {
 public:
  LoginResult ShowLoginPanel(LoginEntries& entries) override {
    entries.password.clear();
    entries.user_id.clear();
    return LoginResult::kCancelled;
  }
};

// One consultant program: the real call client and everything the protocol object needs.
class Consultant {
 public:
  // Defaults to contract 7 and the world's mediation address; tests change konfig after
  // construction and before Make().
  explicit Consultant(const MediationWorld& world) : world_(world) {
    konfig.Set(config::IntKey::vtnr, 7);
    konfig.Set(config::TextKey::vmsu, world.MediationUrl());
  }

  // Each call builds a fresh protocol object whose callbacks capture this, so the Consultant must
  // outlive it; the tests reset the object before the Consultant goes out of scope.
  std::unique_ptr<TVMSProtBeraterDUO> Make() {
    ProtocolDependencies deps{
        .transport = transport,
        .konfig = konfig,
        .facts = facts,
        .clock = clock,
        .random = random,
        .resolver = resolver,
        .tickets = tickets,
        .start_screen = start_screen,
        .login_panel = login_panel,
        .authorization_registry = registry,
        .permissions = permissions,
        .log = [this](std::string_view line) { log.emplace_back(line); },
        .write_session_record =
            [this](std::string_view header, std::string_view line) {
              // Collects the session record as header/line pairs; a full sign-in and sign-off is
              // expected to write exactly one.
              records.emplace_back(std::string(header), std::string(line));
            },
        .post_server_message = [](std::string) {},
        .set_exit_text = [this](std::string text, std::string) { exit_text = std::move(text); },
        .show_news = [](std::string) {},
        .set_mediation_url = [](std::string) {},
        .ping_second = ping_second,
    };
    return std::make_unique<TVMSProtBeraterDUO>(deps);
  }

 private:
  const MediationWorld& world_;
  platform::SystemClock clock_impl_;
  http::HttpContext http_{clock_impl_, {[] { return 10000; }, [] { return false; }}};
  THttpRpcClientRequestDispatcherWinInet dispatcher_{http_, true};
  platform::SystemRandom crypto_random_;
  RpcCrypto crypto_{crypto_random_};

 public:
  // Members are initialised in declaration order, and runtime uses world_, dispatcher_, crypto_
  // and clock_impl_, so the private block above must stay declared before it.
  THttpRpcClientRuntime runtime{world_.ClientKeys(), dispatcher_, crypto_, clock_impl_, nullptr};
  // Declared after runtime, which it wraps, so runtime is already constructed when the transport
  // is built.
  RecordingTransport transport{runtime};
  config::TClientProgrammKonfig konfig{config::ConfigEnvironment{}};
  sysutil::LinuxSystemFacts facts;
  // A reference to clock_impl_, so the protocol and the HTTP stack share one clock.
  const platform::SystemClock& clock = clock_impl_;
  platform::SystemRandom random;
  net::tVMServerResolver resolver{{"http://127.0.0.1:1/kxserver"}};
  net::tAuthTicketStore tickets;
  WatchedStartScreen start_screen;
  CancellingLoginPanel login_panel;
  KXAuthorizationRegistry registry = KXAuthorizationRegistry::Standard();
  KXPermissions permissions;
  // Interval the protocol is given for its ping timing; the ping test lowers it to 20 ms before
  // calling Make().
  std::chrono::milliseconds ping_second{1000};

  // Filled by the log callback, one entry per line, in the order the protocol wrote them.
  std::vector<std::string> log;
  std::vector<std::pair<std::string, std::string>> records;
  // Only the last text set is kept; it stays empty unless the protocol set one.
  std::string exit_text;
};

class SignOnE2ETest : public ::testing::Test {
 protected:
  // Starts the real mediation and relay programs; ping_interval is handed to the world and
  // defaults to 60.
  static MediationWorld World(RelayOffer offer, int ping_interval = 60) {
    return MediationWorld(KX_MEDIATION_PROGRAM, KX_RELAY_PROGRAM, offer, ping_interval);
  }
};

TEST_F(SignOnE2ETest, SignsOnPreparesAndRegistersAtTheRelay) {
  MediationWorld world(KX_MEDIATION_PROGRAM, KX_RELAY_PROGRAM, RelayOffer::kTcpAndHttp);
  Consultant consultant(world);
  consultant.konfig.Set(config::BoolKey::bzpe, true);
  consultant.konfig.Set(config::BoolKey::wuss, true);
  consultant.konfig.Set(config::BoolKey::cgsl, true);
  auto prot = consultant.Make();

  ASSERT_TRUE(prot->SignOn()) << consultant.exit_text;

  const auto& t = consultant.transport;
  // The non-ping calls must come in exactly this order, with nothing between them.
  EXPECT_THAT(t.Commands(), ElementsAre(kGetAuthorizationType, kAuthorize, kGetStartOptions,
                                        kSendLocalData, kPrepareSession, kRegisterAtCommServer));
  const auto type = t.Last(kGetAuthorizationType);
  EXPECT_EQ(type.server, world.MediationUrl());
  // Vector equality also checks order: contract 7 under 102, the program version under 113, "DE"
  // under 114 and "0" under 412, and nothing else.
  EXPECT_EQ(type.parameters,
            (Pairs{{102, "7"}, {113, sysutil::ProgramVersion()}, {114, "DE"}, {412, "0"}}));
  // The session number is handed out by the server; the checks below expect it under key 110 in
  // later calls, and prepare also carries it under 107.
  const std::string number = std::to_string(prot->session_number);
  EXPECT_GT(prot->session_number, 0);
  EXPECT_EQ(Param(t.Last(kAuthorize), 110), number);
  EXPECT_EQ(Param(t.Last(kSendLocalData), 116), "0");
  const auto prepare = t.Last(kPrepareSession);
  EXPECT_EQ(Param(prepare, 107), number);
  EXPECT_EQ(Param(prepare, 110), number);
  // The ticket is parsed out of parameter 433 of the prepare call and must be passed unchanged to
  // the relay under 438.
  const std::string ticket = TVerbindungsDaten2::CreateFromString(Param(prepare, 433))->ticket;
  EXPECT_THAT(ticket, StartsWith(number + ";"));
  const auto registration = t.Last(kRegisterAtCommServer);
  // Registration goes to the relay's address, not to the mediation server.
  EXPECT_EQ(registration.server, world.RelayUrl());
  EXPECT_EQ(registration.parameters,
            (Pairs{{110, number}, {111, ""}, {102, "7"}, {201, "O"}, {438, ticket}}));

  // The log is compared whole, and "<tab>" is literal text in these lines.
  EXPECT_EQ(consultant.log, (std::vector<std::string>{
                                "Connect Server " + world.MediationUrl() + ":<tab>OK",
                                "Get Authorization type:<tab>OK",
                                "Authorization:<tab>OK",
                                "Get Start options:<tab>OK",
                                "Send local protocol data:<tab>OK",
                                "Prepare Session:<tab>OK",
                                "Connect Communication Server " + world.RelayUrl() + ":<tab>OK",
                                "Register at Communication Server:<tab>OK",
                            }));
  EXPECT_EQ(consultant.start_screen.status, std::vector<std::string>{"Verbinde: 127.0.0.1"});
  EXPECT_EQ(prot->display_name, "Berater");
  EXPECT_EQ(prot->side_number, 1);
  // A 64-character key, fixed by the comparison.
  EXPECT_EQ(prot->session_key.size(), 64u);
  EXPECT_TRUE(prot->comm_server_used);
  ASSERT_NE(prot->connection_data, nullptr);
  // kTcpAndHttp makes the relay offer two addresses, one per transport.
  EXPECT_EQ(prot->connection_data->addresses.size(), 2u);
  EXPECT_EQ(prot->authorization_type, 0);

  ASSERT_TRUE(prot->BeginSession("Caller", "TCP"));
  EXPECT_EQ(t.Last(kStartSession).parameters,
            (Pairs{{110, number}, {116, "1"}, {440, "Caller"}, {441, "TCP"}}));
  // The same key 116 reads "0" when local data is sent, "1" at session start and "2" when remote
  // data is received.
  EXPECT_EQ(Param(t.Last(kReceiveRemoteData), 116), "2");

  TTeilnehmerInfo info;
  info.connection_role = "Caller";
  info.connection_protocol = "TCP";
  prot->SignOff(info.SaveToString());
  // The object is destroyed before counting, so any end report sent from the destructor is counted
  // too; exactly one means sign-off and destruction do not both report.
  prot.reset();
  EXPECT_EQ(t.CountOf(kEndSession), 1u);
  EXPECT_THAT(consultant.log, Contains("End Session:<tab>OK"));
  ASSERT_EQ(consultant.records.size(), 1u);
  EXPECT_THAT(consultant.records[0].first, HasSubstr(";exit code;remote ip extern;"));
  EXPECT_THAT(consultant.records[0].second, StartsWith("7;;" + number + ";Berater;DE;"));
}

TEST_F(SignOnE2ETest, MovesOnFromAServerThatDoesNotAnswer) {
  MediationWorld world(KX_MEDIATION_PROGRAM, KX_RELAY_PROGRAM, RelayOffer::kNone);
  Consultant consultant(world);
  const std::string dead = MediationWorld::DeadUrl();
  // vmsu holds a "|"-separated list that is tried in order: the dead address first, then the live
  // one.
  consultant.konfig.Set(config::TextKey::vmsu, dead + "|" + world.MediationUrl());
  auto prot = consultant.Make();

  ASSERT_TRUE(prot->SignOn()) << consultant.exit_text;

  ASSERT_GE(consultant.log.size(), 2u);
  EXPECT_THAT(consultant.log[0], StartsWith("Connect Server " + dead + ":<tab>Error ("));
  // The second log line shows the failover to the live server, which then receives the first call.
  EXPECT_EQ(consultant.log[1], "Connect Server " + world.MediationUrl() + ":<tab>OK");
  EXPECT_EQ(consultant.transport.Last(kGetAuthorizationType).server, world.MediationUrl());
}

TEST_F(SignOnE2ETest, EndsWithTheNoServerTextWhenNoServerAnswers) {
  MediationWorld world(KX_MEDIATION_PROGRAM, KX_RELAY_PROGRAM, RelayOffer::kNone);
  Consultant consultant(world);
  consultant.konfig.Set(config::TextKey::vmsu,
                        MediationWorld::DeadUrl() + "|" + MediationWorld::DeadUrl());
  auto prot = consultant.Make();

  EXPECT_FALSE(prot->SignOn());

  EXPECT_EQ(consultant.exit_text, kNoServer);
  EXPECT_EQ(consultant.log.back(), "No Server found.");
  prot.reset();
  // Calls are recorded before they are forwarded, so an empty list shows that no call was
  // attempted, not even an end report when the object was destroyed.
  EXPECT_TRUE(consultant.transport.Calls().empty());
}

TEST_F(SignOnE2ETest, APlannedSessionIsPreparedWithoutTheStartScreen) {
  MediationWorld world(KX_MEDIATION_PROGRAM, KX_RELAY_PROGRAM, RelayOffer::kTcpAndHttp);
  // A planner of the same contract plans the session beforehand.
  Consultant planner(world);
  // A second Consultant on the same world acts as planner through the proxy directly, without the
  // protocol object.
  TVMServerProxy planning(planner.transport);
  planning.Bind(world.MediationUrl());
  const auto type = planning.GetAuthorizationType(7, "4.1.0.1019", "DE", 0);
  planning.Authorize(type.session_number, {});
  TGeplanteSitzung planned;
  planned.session_password = "Termin";
  planned.subject = "Wartung";
  planned.start = 46000;
  planned.end = 46000.5;
  const std::int32_t number = planning.InsertPlannedSession(planned, "DE").session_number;

  Consultant consultant(world);
  // With the planned number and its password configured, sign-on prepares that session without
  // showing the start screen.
  consultant.konfig.Set(config::IntKey::sinr, number);
  consultant.konfig.Set(config::TextKey::sipw, "Termin");
  auto prot = consultant.Make();

  ASSERT_TRUE(prot->SignOn()) << consultant.exit_text;

  EXPECT_EQ(consultant.start_screen.shown, 0);
  const auto prepare = consultant.transport.Last(kPrepareSession);
  EXPECT_EQ(Param(prepare, 110), std::to_string(number));
  EXPECT_EQ(Param(prepare, 111), "Termin");
  EXPECT_EQ(prot->session_number, number);
  EXPECT_EQ(prot->session_password, "Termin");
  EXPECT_EQ(prot->session_title, "Wartung");
  EXPECT_THAT(consultant.log, Contains("Register at Communication Server:<tab>OK"));
}

TEST_F(SignOnE2ETest, AFixedSessionNumberIsRegisteredWithItsTicket) {
  MediationWorld world(KX_MEDIATION_PROGRAM, KX_RELAY_PROGRAM, RelayOffer::kTcpAndHttp);
  Consultant consultant(world);
  // A fixed session number set in the configuration is used as the session number instead of a
  // server-issued one, and the relay ticket is built on it.
  consultant.konfig.Set(config::IntKey::gsnr, 424242);
  auto prot = consultant.Make();

  ASSERT_TRUE(prot->SignOn()) << consultant.exit_text;

  EXPECT_EQ(prot->session_number, 424242);
  EXPECT_THAT(Param(consultant.transport.Last(kRegisterAtCommServer), 438), StartsWith("424242;"));
  EXPECT_THAT(consultant.log, Contains("Register at Communication Server:<tab>OK"));
}

TEST_F(SignOnE2ETest, WithoutARelayTheSessionRunsWithoutRegistration) {
  MediationWorld world(KX_MEDIATION_PROGRAM, KX_RELAY_PROGRAM, RelayOffer::kNone);
  Consultant consultant(world);
  auto prot = consultant.Make();

  ASSERT_TRUE(prot->SignOn()) << consultant.exit_text;

  EXPECT_FALSE(prot->comm_server_used);
  // With RelayOffer::kNone the connection data carries server_flag 0, and the log ends after the
  // prepare step.
  EXPECT_EQ(prot->connection_data->server_flag, 0);
  EXPECT_EQ(consultant.transport.CountOf(kRegisterAtCommServer), 0u);
  EXPECT_EQ(consultant.log.back(), "Prepare Session:<tab>OK");
}

// Each failing step ends the sign-in with its text and reports the end exactly once (not at all
// when no session number was handed out), also after the object is gone.
TEST_F(SignOnE2ETest, EachFailingStepEndsTheSignInWithItsText) {
  struct Case {
    const char* name;
    RelayOffer offer;
    std::int32_t contract;
    bool stop_relay;
    std::string exit_text;
    std::string log_start;
    // Expected count of end-session calls: 0 when the server refused the contract before handing
    // out a session number, otherwise 1.
    std::size_t end_reports;
  };
  const std::vector<Case> cases = {
      {"unknown contract", RelayOffer::kNone, 99, false,
       "Der Vertrag 99 ist diesem Kavalonix-Server nicht bekannt.",
       "Get Authorization type:<tab>Error (Der Vertrag 99", 0},
      {"login cancelled", RelayOffer::kNone, 8, false, "  ", "Program aborted", 1},
      {"no HTTP address of the relay", RelayOffer::kTcpOnly, 7, false, kNoCommServer,
       "Connect Communication Server http:///kxserver:<tab>Error (", 1},
      {"relay gone", RelayOffer::kTcpAndHttp, 7, true, kNoCommServer,
       "Connect Communication Server http://127.0.0.1:", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so stopping the relay in one case cannot affect the next.
    MediationWorld world = World(c.offer);
    if (c.stop_relay) world.StopRelay();
    Consultant consultant(world);
    consultant.konfig.Set(config::IntKey::vtnr, c.contract);
    auto prot = consultant.Make();

    EXPECT_FALSE(prot->SignOn());
    // Reset before the checks, so an end report sent on destruction is included in the count.
    prot.reset();

    EXPECT_EQ(consultant.exit_text, c.exit_text);
    EXPECT_THAT(consultant.log, Contains(StartsWith(c.log_start)));
    EXPECT_EQ(consultant.transport.CountOf(kEndSession), c.end_reports);
  }
}

TEST_F(SignOnE2ETest, PingsWhileSignedInAndStopsWithTheEndReport) {
  // The world is given a ping interval of 1 and the client's ping timing is set to 20 ms, so pings
  // come quickly.
  MediationWorld world(KX_MEDIATION_PROGRAM, KX_RELAY_PROGRAM, RelayOffer::kNone, 1);
  Consultant consultant(world);
  consultant.ping_second = std::chrono::milliseconds(20);
  auto prot = consultant.Make();
  ASSERT_TRUE(prot->SignOn()) << consultant.exit_text;

  // A real round trip per ping; wait for two of them.
  for (int i = 0; i < 500 && consultant.transport.CountOf(kPing) < 2; ++i) {
    // Up to 500 rounds of 20 ms, about ten seconds, for two real pings.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GE(consultant.transport.CountOf(kPing), 2u);
  // Each ping carries the session number under key 110.
  EXPECT_EQ(Param(consultant.transport.Last(kPing), 110), std::to_string(prot->session_number));

  prot->SignOff(TTeilnehmerInfo().SaveToString());
  const std::size_t pings = consultant.transport.CountOf(kPing);
  const auto calls = consultant.transport.Calls();
  // The end report is the last call made after sign-off; no ping is sent after it.
  EXPECT_EQ(calls.back().command, kEndSession);
  prot.reset();
  // An unchanged ping count after destruction shows the ping thread stopped at sign-off.
  EXPECT_EQ(consultant.transport.CountOf(kPing), pings);
}

}  // namespace
}  // namespace kx::e2e
