// The consultant's sign-in sequence against a scripted server: the calls in order with their
// parameters, the log, the public state, failover, each step's failure, the start screen, the
// session start and end reports and the session record.

#include "mediation/protocol/vms_prot_berater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "mediation/auth/abort.h"
#include "mediation/objects/teilnehmer_info.h"
#include "mediation/protocol/protocol_exceptions.h"
#include "mediation/protocol/vms_base_prot.h"
#include "mediation/rpc/rpc_exceptions.h"
#include "protocol_fixture.h"
#include "sysutil/os_version.h"
#include "sysutil/program_version.h"

namespace kx::mediation {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The relay address the fixture's connection data leads to: a successful sign-on signs into the
// mediation server kServer first and into this address second, and the registration call goes
// here.
constexpr const char* kRelayUrl = "http://relay.example:8080/kxserver";
// Exit text for every failure at the communication-server stage, both a failed registration call
// and an unreachable relay; failures in the earlier steps yield the server's own text "Unbekannter
// Vertrag" instead.
constexpr const char* kNoCommServer =
    "Es konnte keine Verbindung zum Kommunikationsserver hergestellt werden";

// Empty subclasses of ProtocolFixture only group the cases; each TEST_F gets a fresh fixture with
// its scripted transport, konfig, log, start screen and captured exit text.
class SignOnTest : public ProtocolFixture {};

// The complete sign-on with the fixture's default answers, checked from the first call's
// parameters down to the published fields and the configuration callback.
TEST_F(SignOnTest, CallsEveryStepInOrderAndPublishesTheSession) {
  int configuration_complete = 0;
  auto prot = MakeProt();
  // Counted so that the callback is shown to fire exactly once per successful sign-on.
  prot->on_configuration_complete = [&] { ++configuration_complete; };
  // Before sign-on the name comes from the fixture's configuration; once SignOn succeeds it has
  // become "Berater".
  EXPECT_EQ(prot->display_name, "meinUser");

  ASSERT_TRUE(prot->SignOn());

  // sign_ins records each server the transport signed into, in order, so this also proves no third
  // server was tried.
  EXPECT_THAT(transport.sign_ins, ElementsAre(kServer, kRelayUrl));
  // Exactly five commands and in this order: no ping, no local data and no session end are sent
  // during a plain sign-on.
  EXPECT_THAT(Commands(), ElementsAre(kGetAuthorizationType, kAuthorize, kGetStartOptions,
                                      kPrepareSession, kRegisterAtCommServer));
  // The first call's pairs are compared in their exact order; the program version is computed at
  // run time, so the expectation follows whatever build runs.
  EXPECT_EQ(transport.calls[0].parameters,
            (FakeRpcTransport::Pairs{
                {102, "7"}, {113, sysutil::ProgramVersion()}, {114, "DE"}, {412, "0"}}));
  // 5001 is the session number returned by the authorization-type step, echoed here under 110.
  EXPECT_EQ(Param(Last(kAuthorize), 110), "5001");
  EXPECT_EQ(Param(Last(kGetStartOptions), 110), "5001");

  // Last returns the most recent call with that command, so the checks below look at the single
  // preparation call.
  const auto& prepare = Last(kPrepareSession);
  EXPECT_EQ(Param(prepare, 107), "5001");
  EXPECT_EQ(Param(prepare, 110), "5001");
  EXPECT_EQ(Param(prepare, 111), "");
  // Parameter 433 holds the consultant's own connection data as a string; parsed back, the plain
  // edition announces no addresses, only a ticket.
  const auto own = TVerbindungsDaten2::CreateFromString(Param(prepare, 433));
  EXPECT_TRUE(own->addresses.empty());
  const std::string ticket = own->ticket;
  EXPECT_EQ(ticket, tickets.Get(5001));
  // Worked length: "5001;" is 5 characters, then 32, a one-character separator and 32 more, 70 in
  // all.
  ASSERT_EQ(ticket.size(), std::string("5001;").size() + 32 + 1 + 32);
  EXPECT_THAT(ticket, StartsWith("5001;"));
  // The registration is the last call and goes to the relay, not to the mediation server.
  EXPECT_EQ(transport.calls.back().server, kRelayUrl);
  // The ticket sent in preparation under 433 reappears unchanged under 438 at registration, which
  // is what ties the two calls together.
  EXPECT_EQ(
      transport.calls.back().parameters,
      (FakeRpcTransport::Pairs{{110, "5001"}, {111, ""}, {102, "7"}, {201, "O"}, {438, ticket}}));

  // Each step logs "name:<tab>OK"; the relay's connect line carries the URL found in the
  // connection data.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "Connect Server http://vms.example/kxserver:<tab>OK",
                     "Get Authorization type:<tab>OK",
                     "Authorization:<tab>OK",
                     "Get Start options:<tab>OK",
                     "Prepare Session:<tab>OK",
                     "Connect Communication Server http://relay.example:8080/kxserver:<tab>OK",
                     "Register at Communication Server:<tab>OK",
                 }));
  // "modal" shows the start screen was run as a dialog once between the status line and closing.
  EXPECT_THAT(start_screen.events,
              ElementsAre("connecting", "status Verbinde: vms.example", "modal", "close"));

  EXPECT_TRUE(prot->SignedIn());
  EXPECT_EQ(prot->session_number, 5001);
  EXPECT_EQ(prot->display_name, "Berater");
  EXPECT_EQ(prot->side_number, 1);
  EXPECT_EQ(prot->session_key, "key64");
  EXPECT_TRUE(prot->comm_server_used);
  ASSERT_NE(prot->connection_data, nullptr);
  EXPECT_EQ(prot->connection_data->addresses.size(), 2u);
  EXPECT_EQ(prot->authorization_flag, 1);
  // The session number is written back into konfig under sinr as well as into the object.
  EXPECT_EQ(konfig.Get(config::IntKey::sinr), 5001);
  EXPECT_EQ(mediation_url, kServer);
  EXPECT_EQ(prot->MediationServerUrl(), kServer);
  EXPECT_EQ(configuration_complete, 1);
  // exit_text stays empty on success; only failing or closing paths set it.
  EXPECT_FALSE(exit_text.has_value());
}

TEST_F(SignOnTest, TriesTheNextServerWhenOneDoesNotAnswer) {
  // vmsu holds a '|'-separated list of servers, tried from left to right until one answers.
  konfig.Set(config::TextKey::vmsu, "http://bad.example/kxserver|http://vms.example/kxserver");
  transport.unreachable = {"http://bad.example/kxserver"};
  auto prot = MakeProt();

  ASSERT_TRUE(prot->SignOn());

  // An unreachable server is logged with the transport's error text and the search moves on
  // instead of failing.
  EXPECT_EQ(log[0],
            "Connect Server http://bad.example/kxserver:<tab>"
            "Error (Server nicht erreichbar: http://bad.example/kxserver)");
  EXPECT_EQ(log[1], "Connect Server http://vms.example/kxserver:<tab>OK");
  // "pending" is shown between two servers; the ClosingDuringTheServerSearch case hooks into this
  // point.
  EXPECT_THAT(start_screen.events,
              ElementsAre("connecting", "status Verbinde: bad.example", "pending",
                          "status Verbinde: vms.example", "modal", "close"));
  // No RPC call ever went to the bad server; the first call goes to the one that answered.
  EXPECT_EQ(transport.calls[0].server, kServer);
}

TEST_F(SignOnTest, FailsWithTheNoServerTextWhenNoServerAnswers) {
  konfig.Set(config::TextKey::vmsu, "http://a.example/kxserver|http://b.example/kxserver");
  transport.unreachable = {"http://a.example/kxserver", "http://b.example/kxserver"};
  auto prot = MakeProt();

  EXPECT_FALSE(prot->SignOn());

  EXPECT_EQ(exit_text->first,
            "Es konnte keine Verbindung zu einem Kavalonix-Server hergestellt werden.");
  // "No Server found." ends the log, and no RPC call was made at all.
  EXPECT_EQ(log.back(), "No Server found.");
  EXPECT_TRUE(transport.calls.empty());
  // Destroying the object must not report an end here, because no session number was ever handed
  // out.
  prot.reset();
  EXPECT_EQ(CountOf(kEndSession), 0u);
}

TEST_F(SignOnTest, ClosingDuringTheServerSearchAbortsQuietly) {
  konfig.Set(config::TextKey::vmsu, "http://a.example/kxserver|http://b.example/kxserver");
  transport.unreachable = {"http://a.example/kxserver", "http://b.example/kxserver"};
  auto prot = MakeProt();
  // on_pending runs after the first server fails, so NotifyClosing stops the search before the
  // second one is tried.
  start_screen.on_pending = [&] { prot->NotifyClosing(); };

  EXPECT_FALSE(prot->SignOn());

  EXPECT_THAT(transport.sign_ins, ElementsAre("http://a.example/kxserver"));
  EXPECT_EQ(log.back(), "Program aborted");
  // Closing yields the exit pair of two spaces and an empty second text, the same pair a cancelled
  // start screen gives.
  EXPECT_EQ(exit_text, std::make_pair(std::string("  "), std::string()));
}

// Each step that fails ends the sign-in with its text; once a session number was handed out,
// the end is reported exactly once, also when the object goes afterwards.
TEST_F(SignOnTest, EachFailingStepSetsItsExitTextAndReportsTheEndOnce) {
  // One row per failing step: the command made to throw, the expected exit text, the log line and
  // how many end reports follow.
  struct Case {
    const char* name;
    std::int32_t failing_command;  // 0: the sign-in at the relay fails
    std::string exit;
    std::string log_line;
    // 0 for the authorization-type step, because the session number only arrives with its answer;
    // 1 for every later step.
    std::size_t end_reports;
  };
  const std::vector<Case> cases = {
      {"type", kGetAuthorizationType, "Unbekannter Vertrag",
       "Get Authorization type:<tab>Error (Unbekannter Vertrag)", 0},
      {"authorize", kAuthorize, "Unbekannter Vertrag",
       "Authorization:<tab>Error (Unbekannter Vertrag)", 1},
      {"start options", kGetStartOptions, "Unbekannter Vertrag",
       "Get Start options:<tab>Error (Unbekannter Vertrag)", 1},
      {"prepare", kPrepareSession, "Unbekannter Vertrag",
       "Prepare Session:<tab>Error (Unbekannter Vertrag)", 1},
      {"register", kRegisterAtCommServer, kNoCommServer,
       "Register at Communication Server:<tab>Error (Unbekannter Vertrag)", 1},
      {"relay sign-in", 0, kNoCommServer,
       "Connect Communication Server http://relay.example:8080/kxserver:<tab>"
       "Error (Server nicht erreichbar: http://relay.example:8080/kxserver)",
       1},
  };
  // The fixture is shared by all rows, so calls, failures, unreachable servers, log and exit text
  // are reset by hand; the scripted answers are left as they are.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    transport.calls.clear();
    transport.failures.clear();
    transport.unreachable.clear();
    log.clear();
    exit_text.reset();
    if (c.failing_command == 0) {
      transport.unreachable = {kRelayUrl};
    } else {
      // The hook throws a server-side exception as the named call's reply; its message is what the
      // log and most exit texts show.
      transport.failures[c.failing_command] = [] {
        throw EServersideException("EUnbekannterVertragException", "Unbekannter Vertrag");
      };
    }
    auto prot = MakeProt();
    EXPECT_FALSE(prot->SignOn());
    EXPECT_EQ(exit_text->first, c.exit);
    EXPECT_THAT(log, Contains(c.log_line));
    EXPECT_FALSE(prot->SignedIn());
    // Destroying the object is what sends the end report, so it is counted only after reset.
    prot.reset();
    EXPECT_EQ(CountOf(kEndSession), c.end_reports);
    if (c.end_reports == 1) {
      EXPECT_EQ(Param(Last(kEndSession), 110), "5001");
    }
  }
}

// Zero and negative numbers cannot name a ticket, so the sign-on stops before preparation with the
// number in its exit text.
TEST_F(SignOnTest, ASessionNumberNoTicketCanNameEndsThePreparation) {
  for (const char* number : {"0", "-5"}) {
    SCOPED_TRACE(number);
    // The first answer pair of the authorization-type call carries the session number; both rows
    // overwrite it, so the earlier value does not leak into the next row.
    transport.answers[kGetAuthorizationType][0].second = number;
    transport.calls.clear();
    auto prot = MakeProt();
    EXPECT_FALSE(prot->SignOn());
    EXPECT_EQ(exit_text->first, std::string("Ungültige Sitzungsnummer ") + number);
    EXPECT_EQ(CountOf(kPrepareSession), 0u);
    EXPECT_FALSE(prot->SignedIn());
  }
}

TEST_F(SignOnTest, APlannedSessionFromTheCommandLineSkipsTheStartScreen) {
  // A planned session in konfig under sinr and sipw replaces the start screen, and its number and
  // password are used instead of the server's 5001.
  SetPlannedSession(4711, "geheim");
  konfig.Set(config::IntKey::sinr, 4711);
  konfig.Set(config::TextKey::sipw, "geheim");
  auto prot = MakeProt();

  ASSERT_TRUE(prot->SignOn());

  EXPECT_THAT(start_screen.events, Not(Contains("modal")));
  const auto& prepare = Last(kPrepareSession);
  // 107 still carries the server's 5001 while 110 and 111 carry the planned number and password,
  // and the ticket is built for 4711.
  EXPECT_EQ(Param(prepare, 107), "5001");
  EXPECT_EQ(Param(prepare, 110), "4711");
  EXPECT_EQ(Param(prepare, 111), "geheim");
  EXPECT_THAT(TVerbindungsDaten2::CreateFromString(Param(prepare, 433))->ticket,
              StartsWith("4711;"));
  EXPECT_EQ(Param(Last(kRegisterAtCommServer), 110), "4711");
  EXPECT_EQ(Param(Last(kRegisterAtCommServer), 111), "geheim");
  EXPECT_EQ(prot->session_number, 4711);
  EXPECT_EQ(prot->session_password, "geheim");
  // Title and display name differ from the defaults when the planned session is used.
  EXPECT_EQ(prot->session_title, "Wartung");
  EXPECT_EQ(prot->display_name, "Moderatorin");
}

TEST_F(SignOnTest, AFixedSessionNumberIsPreparedAndNamedByTheTicket) {
  // gsnr fixes the session number: preparation, ticket, published number and sinr all use 9000
  // instead of 5001.
  konfig.Set(config::IntKey::gsnr, 9000);
  auto prot = MakeProt();

  ASSERT_TRUE(prot->SignOn());

  const auto& prepare = Last(kPrepareSession);
  EXPECT_EQ(Param(prepare, 110), "9000");
  const std::string ticket = TVerbindungsDaten2::CreateFromString(Param(prepare, 433))->ticket;
  EXPECT_THAT(ticket, StartsWith("9000;"));
  // The ticket built for 9000 is the one passed on to the registration.
  EXPECT_EQ(Param(Last(kRegisterAtCommServer), 438), ticket);
  EXPECT_EQ(prot->session_number, 9000);
  EXPECT_EQ(konfig.Get(config::IntKey::sinr), 9000);
}

TEST_F(SignOnTest, TakesOverOnlyTheSessionAddressesAndFindsTheRelay) {
  struct Case {
    std::string connection;
    std::vector<std::string> kept;
    std::optional<std::string> relay_url;  // none: no registration
    bool comm_server_used;
  };
  const std::vector<Case> cases = {
      {"1;k;;\"4;a:1/TCP(8);b:2/TCP(16);c:3/HTTP(33);d/HTTP(1)\"",
       {"d/HTTP(1)"},
       "http://d/kxserver",
       true},
      {"1;k;;\"2;r:2000/TCP(1);r:8080/HTTP(3)\"",
       {"r:2000/TCP(1)", "r:8080/HTTP(3)"},
       "http://r:8080/kxserver",
       true},
      {"0;k;;\"1;r:8080/HTTP(1)\"", {"r:8080/HTTP(1)"}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection);
    transport.calls.clear();
    transport.sign_ins.clear();
    SetConnection(c.connection);
    auto prot = MakeProt();
    ASSERT_TRUE(prot->SignOn());
    // Only the filtered addresses end up in connection_data, not the whole list from the answer.
    EXPECT_EQ(prot->connection_data->addresses, c.kept);
    EXPECT_EQ(prot->comm_server_used, c.comm_server_used);
    if (c.relay_url) {
      EXPECT_THAT(transport.sign_ins, ElementsAre(kServer, *c.relay_url));
      EXPECT_EQ(CountOf(kRegisterAtCommServer), 1u);
    } else {
      EXPECT_THAT(transport.sign_ins, ElementsAre(kServer));
      EXPECT_EQ(CountOf(kRegisterAtCommServer), 0u);
    }
  }
}

TEST_F(SignOnTest, ACommunicationServerWithoutHttpAddressCannotBeReached) {
  SetConnection("1;k;;\"1;r:2000/TCP(1)\"");
  transport.unreachable = {"http:///kxserver"};
  auto prot = MakeProt();

  EXPECT_FALSE(prot->SignOn());

  EXPECT_EQ(exit_text->first, kNoCommServer);
  EXPECT_THAT(log,
              Contains(StartsWith("Connect Communication Server http:///kxserver:<tab>Error")));
  // The session number was already handed out, so exactly one end report follows the failure.
  EXPECT_EQ(CountOf(kEndSession), 1u);
}

TEST_F(SignOnTest, CancellingTheStartScreenAbortsAndEndsTheSession) {
  start_screen.choice.result = StartScreenResult::kCancelled;
  auto prot = MakeProt();

  EXPECT_FALSE(prot->SignOn());

  // Cancelling marks the object as closing, which is why the log ends with "Program aborted" and
  // the exit text is the two-space one.
  EXPECT_TRUE(prot->Closing());
  EXPECT_EQ(log.back(), "Program aborted");
  EXPECT_EQ(exit_text->first, "  ");
  EXPECT_EQ(CountOf(kPrepareSession), 0u);
  prot.reset();
  // The end is not reported during SignOn but on destruction, and only once.
  EXPECT_EQ(CountOf(kEndSession), 1u) << "reported once, when the object goes";
}

TEST_F(SignOnTest, TheStartScreenRunsOnlyWhenThereIsSomethingToChooseOrItIsWanted) {
  struct Case {
    const char* name;
    // sdan, sdar and stos are konfig switches; exists says whether a start screen is present,
    // planned gives something to choose.
    bool sdan, sdar, stos, exists, planned;
    bool modal;
  };
  // Per the table, the screen runs only with sdan on, stos off and a screen present, and then only
  // if sdar is set or something can be chosen.
  const std::vector<Case> cases = {
      {"wanted", true, true, false, true, false, true},
      {"something to choose", true, false, false, true, true, true},
      {"nothing to choose, not wanted", true, false, false, true, false, false},
      {"switched off by sdan", false, true, false, true, true, false},
      {"switched off by stos", true, true, true, true, false, false},
      {"no start screen", true, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    konfig.Set(config::BoolKey::sdan, c.sdan);
    konfig.Set(config::BoolKey::sdar, c.sdar);
    konfig.Set(config::BoolKey::stos, c.stos);
    start_screen.exists = c.exists;
    start_screen.events.clear();
    if (c.planned) {
      SetPlannedSession(4711, "x");
    } else {
      // Without a planned session the third GetStartOptions answer is set to "0", which leaves
      // nothing to choose; the value stays for later rows, so in planned rows the choice comes
      // from the planned session.
      transport.answers[kGetStartOptions][2].second = "0";
    }
    auto prot = MakeProt();
    ASSERT_TRUE(prot->SignOn());
    // Counting "modal" shows the screen ran exactly once or not at all.
    EXPECT_EQ(std::count(start_screen.events.begin(), start_screen.events.end(), "modal"),
              c.modal ? 1 : 0);
    if (c.sdan) {
      // NothingToChoose is checked only with sdan on, and must follow the planned flag.
      EXPECT_EQ(konfig.NothingToChoose(), !c.planned);
    }
  }
}

TEST_F(SignOnTest, ATickedCheckBoxSwitchesTheStartScreenOff) {
  // Ticking the check box writes sdar back as false, so the next sign-on skips the screen unless
  // there is something to choose.
  start_screen.choice.check_box_ticked = true;
  auto prot = MakeProt();
  ASSERT_TRUE(prot->SignOn());
  EXPECT_FALSE(konfig.Get(config::BoolKey::sdar));
}

TEST_F(SignOnTest, TheStartScreenCanSendTheSequenceBackToItsStart) {
  int shown = 0;
  start_screen.on_modal = [&] {
    // Throws only on the first show; the sequence restarts from the authorization-type call, the
    // second show passes, and preparation happens once.
    if (++shown == 1) throw EShowStartScreen("again");
  };
  auto prot = MakeProt();

  ASSERT_TRUE(prot->SignOn());

  EXPECT_EQ(CountOf(kGetAuthorizationType), 2u);
  EXPECT_EQ(CountOf(kPrepareSession), 1u);
  EXPECT_EQ(prot->session_number, 5001);
}

TEST_F(SignOnTest, LocalDataIsSentWhenWanted) {
  // wuss makes the sign-on also send local data; the pairs are compared in their exact order.
  konfig.Set(config::BoolKey::wuss, true);
  auto prot = MakeProt();
  ASSERT_TRUE(prot->SignOn());
  const auto& sent = Last(kSendLocalData);
  EXPECT_EQ(sent.parameters, (FakeRpcTransport::Pairs{{110, "5001"},
                                                      {116, "0"},
                                                      {418, ""},
                                                      {752, "pc1"},
                                                      {770, sysutil::WindowsVersionText(facts)},
                                                      {105, "anna"},
                                                      {772, "pc1"},
                                                      {773, "0"}}));
  EXPECT_THAT(log, Contains("Send local protocol data:<tab>OK"));
}

TEST_F(SignOnTest, TheDuoEditionOffersItsOwnAddressesWhenAllowed) {
  sysutil::NetworkAdapter eth0;
  eth0.name = "eth0";
  eth0.ipv4_addresses = {"10.1.2.3"};
  eth0.up = true;
  facts.adapters = {eth0};
  konfig.Set(config::BoolKey::ptpb, true);
  // The DUO edition is created directly from the fixture's Dependencies, with ptpb allowing it to
  // offer addresses.
  auto prot = TVMSProtBeraterDUO::Create(Dependencies());

  ASSERT_TRUE(prot->SignOn());

  const auto own = TVerbindungsDaten2::CreateFromString(Param(Last(kPrepareSession), 433));
  EXPECT_THAT(own->addresses, ElementsAre("10.1.2.3:2000/TCP(8)", "10.1.2.3:80/HTTP(8)"));
  EXPECT_EQ(Param(Last(kRegisterAtCommServer), 201), "O");
}

class SessionReportTest : public ProtocolFixture {};

TEST_F(SessionReportTest, BeginSessionReportsTheStartAndReadsTheOtherSide) {
  auto prot = MakeProt();
  ASSERT_TRUE(prot->SignOn());
  // Answers set after SignOn only affect the later StartSession call.
  transport.answers[kStartSession] = {{106, ""}, {532, "Willkommen"}};

  EXPECT_TRUE(prot->BeginSession("Caller", "TCP"));

  EXPECT_EQ(Last(kStartSession).parameters,
            (FakeRpcTransport::Pairs{{110, "5001"}, {116, "1"}, {440, "Caller"}, {441, "TCP"}}));
  EXPECT_EQ(Last(kReceiveRemoteData).parameters,
            (FakeRpcTransport::Pairs{{110, "5001"}, {116, "2"}}));
  EXPECT_EQ(prot->RemoteData().computer_name, "PC9");
  EXPECT_EQ(konfig.SessionStartTime(), 45000.5);
  // The text under 532 in the start answer is passed to news.
  EXPECT_THAT(news, ElementsAre("Willkommen"));
  EXPECT_THAT(log, Contains("Receive remote protocol data:<tab>OK"));

  // A failing start call makes BeginSession return false and logs the error rather than throwing.
  transport.failures[kStartSession] = [] { throw EServerNotAccessableException("weg"); };
  EXPECT_FALSE(prot->BeginSession("Caller", "TCP"));
  EXPECT_THAT(log, Contains("Start Session:<tab>Error (weg)"));
}

TEST_F(SessionReportTest, SignOffReportsTheEndOnceAndWritesTheRecord) {
  konfig.Set(config::BoolKey::bzpe, true);
  // Text and URL from the end answer become the exit pair when the end is reported.
  transport.answers[kEndSession] = {{109, "Danke"}, {422, "http://example/umfrage"}};
  auto prot = MakeProt();
  ASSERT_TRUE(prot->SignOn());
  // 60 seconds pass before the session starts and 90 after it, so the recorded duration of 90 is
  // measured from BeginSession, not from SignOn.
  clock.Advance(std::chrono::seconds(60));
  ASSERT_TRUE(prot->BeginSession("Listener", "HTTP"));
  clock.Advance(std::chrono::seconds(90));

  TTeilnehmerInfo info;
  info.connection_role = "Listener";
  info.connection_protocol = "HTTP";
  info.exit_code_text = "beendet";
  info.sent.total = 1234;
  // A second SignOff and the later reset send no further end report.
  prot->SignOff(info.SaveToString());
  prot->SignOff(info.SaveToString());
  prot.reset();

  ASSERT_EQ(CountOf(kEndSession), 1u);
  const auto& end = Last(kEndSession);
  EXPECT_EQ(Param(end, 110), "5001");
  EXPECT_EQ(Param(end, 116), "1");
  // Side number and display name in the reported record come from the object, since info never set
  // them.
  const auto reported = TTeilnehmerInfo::CreateFromString(Param(end, 121));
  EXPECT_EQ(reported->side_number, 1);
  EXPECT_EQ(reported->display_name, "Berater");
  EXPECT_THAT(log, Contains("End Session:<tab>OK"));
  EXPECT_EQ(exit_text, std::make_pair(std::string("Danke"), std::string("http://example/umfrage")));

  // bzpe causes exactly one record, a header line and a data line, even though SignOff ran twice.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_THAT(records[0].first, StartsWith("contract no;user id;session no;participant;"));
  EXPECT_THAT(records[0].second, HasSubstr(";5001;Berater;DE;" + sysutil::ProgramVersion() + ";"));
  EXPECT_THAT(records[0].second, HasSubstr(";Listener;HTTP;1234;0;;beendet"));
  EXPECT_THAT(records[0].second, HasSubstr(";90;"));  // seconds from start to end
}

TEST_F(SessionReportTest, TheObjectReportsAnOpenSessionWhenItGoes) {
  // bzle also writes a record when an open session is ended by destruction.
  konfig.Set(config::BoolKey::bzle, true);
  auto prot = MakeProt();
  ASSERT_TRUE(prot->SignOn());
  prot.reset();
  ASSERT_EQ(CountOf(kEndSession), 1u);
  // Never started: no start time, no duration.
  ASSERT_EQ(records.size(), 1u);
  // Start time and duration are empty fields, hence the three semicolons in a row.
  EXPECT_THAT(records[0].second, HasSubstr(";;;"));
}

TEST_F(SessionReportTest, AFailedEndReportStillWritesTheRecord) {
  konfig.Set(config::BoolKey::bzpe, true);
  // The end report fails, yet the record is still written and no exit text is set.
  transport.failures[kEndSession] = [] { throw EServerNotAccessableException("weg"); };
  auto prot = MakeProt();
  ASSERT_TRUE(prot->SignOn());
  prot->SignOff(TTeilnehmerInfo().SaveToString());
  EXPECT_THAT(log, Contains("End Session:<tab>Error (weg)"));
  EXPECT_EQ(records.size(), 1u);
  EXPECT_FALSE(exit_text.has_value());
}

class ServerCallsTest : public ProtocolFixture {};

TEST_F(ServerCallsTest, APingTakesTheNewIntervalAndPostsTheMessage) {
  // 45 under 120 becomes the thread's new interval and the text under 109 is posted.
  transport.answers[kPing] = {{760, ""},  {306, "0"}, {120, "45"},
                              {307, "0"}, {754, "0"}, {109, "Wartung um 18 Uhr"},
                              {750, ""}};
  auto prot = MakeProt();
  // The million-second interval keeps the thread from pinging by itself, so PingStep is driven by
  // hand.
  TVMSPingThread thread([](TVMSPingThread&) {}, 1000000);

  // Before sign-on PingStep sends nothing and leaves the interval alone.
  prot->PingStep(thread);  // not signed in: nothing
  EXPECT_EQ(CountOf(kPing), 0u);

  ASSERT_TRUE(prot->SignOn());
  prot->PingStep(thread);
  EXPECT_EQ(Param(Last(kPing), 110), "5001");
  EXPECT_EQ(thread.Interval(), 45);
  EXPECT_THAT(posted, ElementsAre("Wartung um 18 Uhr"));

  transport.failures[kPing] = [] { throw EServerNotAccessableException("weg"); };
  // A failing ping is swallowed and keeps the last interval, 45.
  prot->PingStep(thread);  // ignored
  EXPECT_EQ(thread.Interval(), 45);
}

TEST_F(ServerCallsTest, OnlineStateIsReportedOnlyWhileSignedIn) {
  transport.answers[kSetStateOn] = {{109, "online"}};
  transport.answers[kSetStateOff] = {{109, ""}};
  auto prot = MakeProt();
  // Before sign-on no state call is sent.
  prot->SetOnlineState(true);
  EXPECT_EQ(CountOf(kSetStateOn), 0u);

  ASSERT_TRUE(prot->SignOn());
  prot->SetOnlineState(true);
  prot->SetOnlineState(false);
  EXPECT_THAT(Commands(), Contains(kSetStateOn));
  EXPECT_EQ(Param(Last(kSetStateOff), 110), "5001");
  EXPECT_FALSE(prot->Online());
  // Only the non-empty "online" text is posted; the empty text of the off answer is not.
  EXPECT_THAT(posted, ElementsAre("online"));
}

TEST_F(ServerCallsTest, ChangingTheSessionPasswordKeepsTheOldOneOnFailure) {
  auto prot = MakeProt();
  ASSERT_TRUE(prot->SignOn());

  prot->ChangeSessionPassword("neu");
  EXPECT_EQ(Last(kChangeNameAndPassword).parameters,
            (FakeRpcTransport::Pairs{{110, "5001"}, {116, "1"}, {117, "Berater"}, {111, "neu"}}));
  EXPECT_EQ(prot->session_password, "neu");
  EXPECT_THAT(log, Contains("AendereTeilnehmernameUndSitzungspasswort: OK"));

  transport.failures[kChangeNameAndPassword] = [] {
    throw EServersideException("EUngueltigeDatenException", "Ungültige Daten");
  };
  // A failure is rethrown to the caller, and the stored password keeps its last successful value.
  EXPECT_THROW(prot->ChangeSessionPassword("neuer"), EServersideException);
  EXPECT_EQ(prot->session_password, "neu");
  EXPECT_THAT(log, Contains("AendereTeilnehmernameUndSitzungspasswort: Error (Ungültige Daten)"));
}

TEST_F(ServerCallsTest, ProfileOperationsFillTheContractAndLog) {
  auto prot = MakeProt();
  ASSERT_TRUE(prot->SignOn());
  TProfil profile;
  profile.name = "Support";
  profile.profile_number = 12;

  prot->InsertProfile(profile);
  // The profile is sent with contract number 7, the same value the first sign-on call sent under
  // 102.
  EXPECT_EQ(TProfil::CreateFromString(Param(Last(kInsertProfile), 430))->contract_number, 7);
  prot->DeleteProfile(profile);
  EXPECT_EQ(Param(Last(kDeleteProfile), 429), "12");
  transport.failures[kUpdateProfile] = [] {
    throw EServersideException("EUnbekanntesProfilException", "Unbekanntes Profil");
  };
  // Unlike sign-on steps, profile failures are rethrown to the caller after logging.
  EXPECT_THROW(prot->UpdateProfile(profile), EServersideException);
  // Profile and password log lines use "name: OK" with a plain space, not the "<tab>" of the
  // sign-on steps.
  EXPECT_THAT(log, Contains("Insert Profil: OK"));
  EXPECT_THAT(log, Contains("Delete Profile: OK"));
  EXPECT_THAT(log, Contains("Update Profile: Error (Unbekanntes Profil)"));
}

class BaseProtTest : public ProtocolFixture {};

TEST_F(BaseProtTest, TheBaseClassSignsOnWithoutAnyServerCall) {
  // The base class signs on successfully without making a single server call.
  auto prot = TVMSBaseProt::Create(Dependencies());
  EXPECT_TRUE(prot->SignOn());
  EXPECT_TRUE(transport.calls.empty());
}

}  // namespace
}  // namespace kx::mediation
