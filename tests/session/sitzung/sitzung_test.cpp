// The session object without a peer: the transports' events as status and end texts, ending and
// the one end message, first-connected-wins between the transports, the report at the end, the
// remote-control permission with its hot keys, and restarting the participant's computer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "mediation/objects/teilnehmer_info.h"
#include "platform/x11_input/testing/fake_hot_key_registry.h"
#include "session/sitzung/session_hot_keys.h"
#include "session/sitzung/session_report.h"
#include "session/sitzung/sitzung_texts.h"
#include "sitzung_fixture.h"

namespace kx::session::sitzung::test {
namespace {

using net::CallerEvent;
using net::ListenerEvent;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Uses the fixture's Make, clocks, surface, posts and log lines unchanged.
class SitzungTest : public SitzungFixture {};

TEST_F(SitzungTest, CallerEventsBecomeStatusAndEndTexts) {
  struct Case {
    const char* name;
    std::vector<std::pair<CallerEvent, std::int64_t>> events;
    std::string status;  // the last start-screen status, "" for unchanged
    // The end text collected from the events, "" when none was added.
    std::string end_text;
  };
  using enum CallerEvent;
  // Read from the cases: peer code 893 is a refusal, and other peer codes show as "Fehler bei
  // Kunde: N" except 892 and 1, which stay quiet; socket codes 800 and 12002 mean an interrupted
  // connection, 0 and 1 stay quiet, and any other shows as "Fehlercode: N"; each text starts with
  // CR LF, and texts append in event order.
  const std::vector<Case> cases = {
      {"probing", {{kProbing, 0}}, "Teste Verbindung ", ""},
      {"first step", {{kProbeConnected, 0}}, "Teste Verbindung 1...", ""},
      {"server taken", {{kServerTaken, 0}}, "Teste Verbindung 2...", ""},
      {"peer refuses", {{kPeerError, 893}}, "", "\r\nGegenstelle verweigert die Verbindung"},
      {"peer error", {{kPeerError, 42}}, "", "\r\nFehler bei Kunde: 42"},
      {"peer error 892 and 1 are quiet", {{kPeerError, 892}, {kPeerError, 1}}, "", ""},
      {"socket error 800", {{kSocketFailed, 800}}, "", "\r\nVerbindung wurde unterbrochen"},
      {"socket error 12002", {{kSocketFailed, 12002}}, "", "\r\nVerbindung wurde unterbrochen"},
      {"socket errors 0 and 1 are quiet", {{kSocketFailed, 0}, {kSocketFailed, 1}}, "", ""},
      {"other socket error", {{kSocketFailed, 996}}, "", "\r\nFehlercode: 996"},
      {"codes collect in order",
       {{kSocketFailed, 985}, {kPeerError, 893}},
       "",
       "\r\nFehlercode: 985\r\nGegenstelle verweigert die Verbindung"},
      {"closed without a reason", {{kClosed, 0}}, "", " "},
      {"no server", {{kNoServer, 0}}, "", std::string(texts::kUnusableSystem)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh session per case, so end texts never carry over from one case to the next.
    auto sitzung = Make();
    // Make already raised kProbing, so its status is dropped before the case's events run.
    surface_.statuses.clear();
    for (const auto& [event, value] : c.events) sitzung->OnCallerEvent(event, value);
    EXPECT_EQ(surface_.statuses.empty() ? "" : surface_.statuses.back(), c.status);
    EXPECT_EQ(sitzung->EndText(), c.end_text);
  }
}

TEST_F(SitzungTest, ListenerEventsBecomeStatusAndEndTexts) {
  // With ptpb set, Make also creates a listener, as the first-connected test shows.
  konfig_.Set(config::BoolKey::ptpb, true);
  auto sitzung = Make();
  surface_.statuses.clear();
  // Test answers over TCP and HTTP count as receiving connections 1 and 2, and the created TCP
  // connection counts as using connection 1.
  for (ListenerEvent event : {ListenerEvent::kTestAnsweredTcp, ListenerEvent::kTestAnsweredHttp,
                              ListenerEvent::kConnectionCreatedTcp}) {
    sitzung->OnListenerEvent(event, 0);
  }
  EXPECT_THAT(surface_.statuses, ElementsAre("empfange Verbindung 1", "empfange Verbindung 2",
                                             "verwende Verbindung 1"));
  // The kind follows the most recently created connection: TCP first, then HTTP.
  EXPECT_EQ(sitzung->TransportKind(), "TCP");
  sitzung->OnListenerEvent(ListenerEvent::kConnectionCreatedHttp, 0);
  EXPECT_EQ(sitzung->TransportKind(), "HTTP");
  // Unlike the caller, the listener reports 892 as a peer error.
  sitzung->OnListenerEvent(ListenerEvent::kPeerError, 892);
  sitzung->OnListenerEvent(ListenerEvent::kSocketFailed, 800);
  EXPECT_EQ(sitzung->EndText(), "\r\nFehler bei Kunde: 892\r\nVerbindung wurde unterbrochen");
  // A log line naming the listening port is expected.
  EXPECT_TRUE(LineHas("Listening on port "));
  // Closing posts the end once, without a restart.
  sitzung->OnListenerEvent(ListenerEvent::kClosed, 0);
  EXPECT_THAT(posts_, ElementsAre(false));
}

TEST_F(SitzungTest, StartsWaitingAndStepsTheWaitingDisplay) {
  auto sitzung = Make();
  // A new session shows the waiting panel at once.
  EXPECT_EQ(surface_.panel_state, SessionSurface::kPanelWaiting);
  EXPECT_THAT(surface_.statuses, ElementsAre("Teste Verbindung "));  // Start raised kProbing
  EXPECT_EQ(surface_.session_ui, 1);                                 // and kWaiting
  // Further steps only after more than 500 ms; four dots become none.
  for (int i = 0; i < 5; ++i) {
    sitzung->OnCallerEvent(CallerEvent::kWaiting, 0);
    clock_.Advance(std::chrono::milliseconds(501));
  }
  EXPECT_THAT(surface_.waiting, ElementsAre("4711...", "4711", "4711.", "4711..", "4711..."));
  // Once gsnr is set, the waiting text is "Kunde" instead of the session number.
  konfig_.Set(config::IntKey::gsnr, 99);
  sitzung->OnCallerEvent(CallerEvent::kWaiting, 0);
  EXPECT_EQ(surface_.waiting.back(), "Kunde");
}

// Without a connection there is nothing to close gracefully: the first request closes and posts.
TEST_F(SitzungTest, EndingAnUnconnectedSessionPostsAtOnce) {
  auto sitzung = Make();
  // No transport has connected yet, so this one request finishes the caller and posts without a
  // restart.
  sitzung->EndSession();
  ASSERT_NE(sitzung->Caller(), nullptr);
  EXPECT_TRUE(sitzung->Caller()->Finished());
  EXPECT_THAT(posts_, ElementsAre(false));
}

// A close, a missing server and an explicit end together still give exactly one end post.
TEST_F(SitzungTest, PostsTheEndOnlyOnce) {
  auto sitzung = Make();
  sitzung->OnCallerEvent(CallerEvent::kClosed, 0);
  sitzung->OnCallerEvent(CallerEvent::kNoServer, 0);
  sitzung->EndSession();
  EXPECT_THAT(posts_, ElementsAre(false));
}

TEST_F(SitzungTest, FirstConnectedTransportWinsAndTheOtherIsClosedQuietly) {
  // A caller and a listener both start, so either one can connect first.
  konfig_.Set(config::BoolKey::ptpb, true);
  {
    auto sitzung = Make();
    EXPECT_EQ(sitzung->RoleText(), "Listener");
    ASSERT_NE(sitzung->Listener(), nullptr);
    EXPECT_EQ(sitzung->Listener()->ListeningPorts().size(), 1u);
    // The listener connects first: the caller is dropped with a log line and the status shows as
    // connected, but dropping it neither posts an end nor adds an end text.
    sitzung->OnListenerEvent(ListenerEvent::kConnected, 0);
    EXPECT_EQ(sitzung->Caller(), nullptr);
    EXPECT_NE(sitzung->Listener(), nullptr);
    EXPECT_EQ(sitzung->RoleText(), "Listener");
    EXPECT_TRUE(LineHas("shutting down caller"));
    EXPECT_EQ(surface_.statuses.back(), "Verbunden ...");
    EXPECT_TRUE(posts_.empty());
    EXPECT_EQ(sitzung->EndText(), "");
  }
  // Only the second block's log lines are checked below.
  lines_.clear();
  {
    auto sitzung = Make();
    // Now the caller connects first, so the listener is dropped instead and the role text becomes
    // Caller.
    sitzung->OnCallerEvent(CallerEvent::kConnected, 0);
    EXPECT_EQ(sitzung->Listener(), nullptr);
    EXPECT_NE(sitzung->Caller(), nullptr);
    EXPECT_EQ(sitzung->RoleText(), "Caller");
    EXPECT_TRUE(LineHas("shutting down listener"));
    EXPECT_EQ(surface_.panel_connected, 2);
    EXPECT_TRUE(posts_.empty());
  }
}

TEST_F(SitzungTest, WithoutDirectConnectionsTheRoleStaysTheCallers) {
  // Without ptpb there is no listener, and the role text follows hosi alone: -1 gives S3Caller and
  // 3 gives MS3Caller, even after a TCP connect.
  for (const auto& [hosi, role] : {std::pair{-1, "S3Caller"}, std::pair{3, "MS3Caller"}}) {
    konfig_.Set(config::IntKey::hosi, hosi);
    auto sitzung = Make();
    EXPECT_EQ(sitzung->Listener(), nullptr);
    sitzung->OnCallerEvent(CallerEvent::kReachedByTcp, 0);
    sitzung->OnCallerEvent(CallerEvent::kConnected, 0);
    EXPECT_EQ(sitzung->RoleText(), role);
  }
}

TEST_F(SitzungTest, ReportsASessionThatNeverConnectedWhenAnEndTextExists) {
  auto sitzung = Make();
  // A TCP session that fails with 12002 and closes without ever connecting; its end text is what
  // makes the report be written.
  sitzung->OnCallerEvent(CallerEvent::kReachedByTcp, 0);
  sitzung->OnCallerEvent(CallerEvent::kSocketFailed, 12002);
  sitzung->OnCallerEvent(CallerEvent::kClosed, 0);
  // 75 s on the fake clock appear in the report as 01 min 15 sec.
  clock_.Advance(std::chrono::seconds(75));
  // Destroying the session writes the report and signs off once with this side's info.
  sitzung.reset();

  EXPECT_THAT(lines_, Contains("S3Caller  TCP  4.1.0.1019"));
  EXPECT_THAT(lines_, Contains("Exit code:<tab>Verbindung wurde unterbrochen"));
  EXPECT_THAT(lines_, Contains("Session ID:<tab>4711"));
  EXPECT_THAT(lines_, Contains("Session duration:<tab>01 min 15 sec"));
  EXPECT_THAT(lines_, Contains("Sent data packets:<tab>0"));
  EXPECT_THAT(lines_, Contains("Bandwidth [Bytes/sec]:<tab>net: 0 gross: 0"));
  ASSERT_EQ(protocol_.sign_offs.size(), 1u);
  // The sign-off is a participant info in text form; parsed back, it carries side 1, the name, the
  // role, the protocol and the end text.
  const auto info = mediation::TTeilnehmerInfo::CreateFromString(protocol_.sign_offs[0]);
  EXPECT_EQ(info->side_number, 1);
  EXPECT_EQ(info->display_name, "Berater");
  EXPECT_EQ(info->connection_role, "S3Caller");
  EXPECT_EQ(info->connection_protocol, "TCP");
  EXPECT_EQ(info->exit_code_text, "Verbindung wurde unterbrochen");
}

TEST_F(SitzungTest, WithoutEndTextOrPacketsOnlyTheServerHearsOfTheEnd) {
  // A session destroyed at once has neither an end text nor sent packets, so no report lines
  // appear, but the sign-off still goes out once.
  Make().reset();
  EXPECT_FALSE(LineHas("Exit code:"));
  EXPECT_EQ(protocol_.sign_offs.size(), 1u);
}

TEST(SessionReport, DurationsFromAnHourOnCarryHours) {
  // Below an hour only minutes and seconds appear, each as two digits; from 3600 s on, hours come
  // first.
  EXPECT_EQ(DurationText(59 * 60 + 59), "59 min 59 sec");
  EXPECT_EQ(DurationText(60 * 60), "01 h 00 min 00 sec");
  EXPECT_EQ(DurationText(0), "00 min 00 sec");
}

TEST(SessionReport, StatisticsAndCommentsInTheReport) {
  TTLStatistics statistics;
  statistics.PacketReceived(10, 0);  // the opening packet answers no cycle
  // Two cycles follow: 100 bytes sent at 1000 and 300 received at 1040 give 40 ms and 400 bytes,
  // then 200 sent at 2000 and 100 received at 2060 give 60 ms and 300 bytes.
  statistics.PacketSent(100, 1000);
  statistics.PacketReceived(300, 1040);
  statistics.PacketSent(200, 2000);
  statistics.PacketReceived(100, 2060);
  // Because preset1 is empty, the Ticket line shows buffer1, while the non-empty preset2 wins over
  // buffer2; the report trims end_text to "(704)".
  ReportInput input{.role = "Caller",
                    .kind = "HTTP",
                    .get_only = true,
                    .version_text = "4.1",
                    .end_text = "  (704) \r\n",
                    .session_number = 5,
                    .duration_seconds = 3600,
                    .statistics = &statistics,
                    .label1 = "Ticket",
                    .label2 = "Kunde",
                    .preset1 = "",
                    .preset2 = "Vorgabe",
                    .buffer1 = "Puffer",
                    .buffer2 = "nicht"};
  const auto lines = SessionReportLines(input);
  EXPECT_THAT(lines, Contains("Caller  HTTP (GetOnly)   4.1"));
  EXPECT_THAT(lines, Contains("Exit code:<tab>(704)"));
  EXPECT_THAT(lines, Contains("Session duration:<tab>01 h 00 min 00 sec"));
  EXPECT_THAT(lines,
              Contains("Size of sent data packets:<tab>min: 100 max: 200 avg: 150 sum: 300"));
  EXPECT_THAT(lines, Contains("Cycle duration [msec]:<tab>min: 40 max: 60 avg: 50 sum: 100"));
  EXPECT_THAT(lines,
              Contains("Total data flow per cycle:<tab>min: 300 max: 400 avg: 350 sum: 700"));
  // Net bandwidth is the 700 bytes of both cycles over their 100 ms, that is 7000 bytes per
  // second.
  EXPECT_THAT(lines, Contains("Bandwidth [Bytes/sec]:<tab>net: 7000 gross: 7560"));
  EXPECT_THAT(lines, Contains("Ticket:<tab>Puffer"));
  EXPECT_THAT(lines, Contains("Kunde:<tab>Vorgabe"));

  input.kind = "TCP";
  // An empty end text is reported as normal termination with code 0, and TCP with get_only set
  // adds a warning line.
  input.end_text.clear();
  const auto tcp = SessionReportLines(input);
  EXPECT_THAT(tcp, Contains("Exit code:<tab>(0) normal termination"));
  EXPECT_THAT(tcp, Contains("(TCP and \"GetOnly mode\" was set!)"));

  // The 410 received bytes include the 10-byte opening packet besides the 300 and 100 of the
  // cycles; the latency of 40 equals the shorter cycle.
  const auto info = ParticipantInfo(input, {2, "Berater", 7});
  EXPECT_EQ(info.sent.count, 2);
  EXPECT_EQ(info.received.total, 410);
  EXPECT_EQ(info.latency, 40);
  EXPECT_EQ(info.gross_bandwidth, 7560);
}

// The settings are the show key's code and modifier mask, then the second key's code and mask;
// each set bit b of the show mask registers id b with modifier b, and each set bit of the second
// mask registers id 64 + b, so bit 3 of 0b1000 gives id 67; a second key code of 0 registers
// nothing, whatever its mask.
TEST(SessionHotKeys, EachKeySetTakesItsCombinationsUnderItsIds) {
  using Keys = std::map<int, std::pair<int, int>>;
  struct Case {
    const char* name;
    HotKeySettings settings;
    Keys expected;
  };
  const Case cases[] = {
      {"two keys", {122, 0b0101, 123, 0b1000}, {{0, {122, 0}}, {2, {122, 2}}, {67, {123, 3}}}},
      {"no second key", {122, 0b0011, 0, 0b1111}, {{0, {122, 0}}, {1, {122, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FakeHotKeyRegistry registry;
    RegisterShowKeys(registry, c.settings);
    RegisterSecondKeys(registry, c.settings);
    EXPECT_EQ(registry.keys(), c.expected);
    // Unregistering both sets leaves nothing registered.
    UnregisterShowKeys(registry);
    UnregisterSecondKeys(registry);
    EXPECT_THAT(registry.keys(), IsEmpty());
  }
}

TEST_F(SitzungTest, GrantingRegistersTheShowKeysAndWithdrawingRemovesThem) {
  konfig_.Set(config::IntKey::pvkc, 122);
  konfig_.Set(config::IntKey::pmbm, 0b0101);  // none and Control
  konfig_.Set(config::IntKey::fvkc, 122);
  konfig_.Set(config::IntKey::fmbm, 0b0100);  // Control belongs to the second key
  auto sitzung = Make();
  // Before any grant only the second key is registered: bit 2 of fmbm gives id 66 with Control.
  EXPECT_THAT(hot_keys_.keys(), ElementsAre(std::pair{64 + 2, std::pair{122, 2}}));

  // Granting adds the show keys, but only id 0, because the Control combination of key 122 already
  // belongs to the second key.
  sitzung->SetRemoteControl(true);
  EXPECT_TRUE(sitzung->RemoteControlGranted());
  EXPECT_EQ(hot_keys_.keys().count(0), 1u);
  EXPECT_EQ(hot_keys_.keys().count(2), 0u);
  sitzung->SetRemoteControl(false);
  EXPECT_FALSE(sitzung->RemoteControlGranted());
  EXPECT_EQ(hot_keys_.keys().count(0), 0u);
  // Destroying the session removes the second key too.
  sitzung.reset();
  EXPECT_THAT(hot_keys_.keys(), IsEmpty());
}

// A permission dialog that the test answers by hand: Open keeps the callback, and Say closes the
// dialog and then calls that callback.
class ScriptedPermission final : public PermissionDialog {
 public:
  bool IsOpen() const override { return open; }
  std::optional<bool> RememberedAnswer() const override { return remembered; }
  void Open(Answer a) override {
    open = true;
    answer = std::move(a);
  }
  void Close() override { open = false; }
  void Say(bool granted) {
    open = false;
    answer(granted);
  }
  bool open = false;
  Answer answer;
  std::optional<bool> remembered;
};

TEST_F(SitzungTest, TheDialogOrItsRememberedAnswerDecidesAGrant) {
  ScriptedPermission dialog;
  auto sitzung = Make(nullptr, &dialog);
  // Asks through the dialog; nothing is granted until the answer comes.
  sitzung->SetRemoteControl(true, true);  // asks
  EXPECT_TRUE(dialog.open);
  EXPECT_FALSE(sitzung->RemoteControlGranted());
  dialog.Say(true);
  EXPECT_TRUE(sitzung->RemoteControlGranted());
  sitzung->SetRemoteControl(false);
  sitzung->SetRemoteControl(true, true);
  dialog.Say(false);
  EXPECT_FALSE(sitzung->RemoteControlGranted());

  // A remembered refusal answers at once, without opening the dialog.
  dialog.remembered = false;
  sitzung->SetRemoteControl(false);
  sitzung->SetRemoteControl(true, true);
  EXPECT_FALSE(dialog.open);
  EXPECT_FALSE(sitzung->RemoteControlGranted());

  // A question still open when the session goes is closed with it, unanswered.
  dialog.remembered.reset();
  sitzung->SetRemoteControl(true, true);
  EXPECT_TRUE(dialog.open);
  sitzung.reset();
  EXPECT_FALSE(dialog.open);

  // Without afmg and infs nothing may be granted at all.
  sitzung = Make(nullptr, &dialog);
  konfig_.Set(config::BoolKey::afmg, false);
  sitzung->SetRemoteControl(true);
  EXPECT_FALSE(sitzung->RemoteControlGranted());
}

TEST_F(SitzungTest, RestartingThePeersComputerAsksFirstWhenConfigured) {
  // With rarf 2, restarting first puts a question on the surface.
  konfig_.Set(config::IntKey::rarf, 2);
  auto sitzung = Make();
  sitzung->RestartPeerComputer(1);
  ASSERT_EQ(surface_.questions.size(), 1u);
  // Compares only the first 36 bytes of the question.
  EXPECT_EQ(surface_.questions[0].substr(0, 36), "Wenn der Teilnehmer dem Neustart zus");
}

TEST_F(SitzungTest, TheTemporaryFolderIsPrivateAndGoesWithTheSession) {
  auto sitzung = Make();
  const auto folder = sitzung->SessionTempFolder();
  ASSERT_FALSE(folder.empty());
  // A second call returns the same folder instead of making another one.
  EXPECT_EQ(sitzung->SessionTempFolder(), folder);
  // Only the owner may read, write or enter the folder.
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // A link inside pointing elsewhere goes as a link; its target stays.
  const auto outside = dir_.Path() / "outside";
  std::filesystem::create_directory(outside);
  std::filesystem::create_directory_symlink(outside, folder / "link");
  // Destroying the session removes the folder and the link inside it, but not the directory that
  // the link points to.
  sitzung.reset();
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(std::filesystem::exists(outside));
}

// Notes every session event a feature hears.
class NotingFeature final : public SessionFeature {
 public:
  // Records each event's text in the order it is heard.
  void OnSessionEvent(SessionEvent event) override { heard.emplace_back(ToString(event)); }
  std::vector<std::string> heard;
};

TEST_F(SitzungTest, EveryRegisteredFeatureHearsTheMainFormsRequestsAndTheEnd) {
  NotingFeature first;
  NotingFeature second;
  auto sitzung = Make(nullptr, nullptr, {&first, &second});
  sitzung->CancelRunningTransfer();
  sitzung->ResumeVideoPreview();
  sitzung->EndSession();
  sitzung->CloseSessionDialogs();
  // Each request reaches every feature in call order, with EndSession heard as end-requested.
  const std::vector<std::string> expected = {"transfer-cancelled", "video-preview-resumed",
                                             "end-requested", "dialogs-closing"};
  EXPECT_EQ(first.heard, expected);
  EXPECT_EQ(second.heard, expected);
}

}  // namespace
}  // namespace kx::session::sitzung::test
