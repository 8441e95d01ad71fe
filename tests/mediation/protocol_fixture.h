/*
 * Builds a TestableProt from member fakes so protocol tests can script the server and inspect
 * every side effect. The constructor gives each command a complete answer list. Tests replace
 * single entries through SetConnection, SetPlannedSession or transport.answers before the protocol
 * sends that command. Dependencies() hands the fakes to the protocol and routes its callbacks into
 * the recorder vectors through lambdas that capture this, so the fixture must outlive any protocol
 * built from it. Commands, CountOf, Last and Param then read back what the transport recorded.
 */
#pragma once
// A protocol object wired to fakes: a call transport that answers every operation of a good
// sign-in (tests change single answers), a configuration without sources, a fixed computer,
// a start screen and login panel that follow a script, and recorders for the log, the session
// records, posted server messages and the exit text.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/client_programm_konfig.h"
#include "mediation/protocol/testing/fake_rpc_transport.h"
#include "sysutil/testing/fake_system_facts.h"
#include "mediation/auth/kx_authorization_registry.h"
#include "mediation/auth/kx_permissions.h"
#include "mediation/auth/login_panel.h"
#include "mediation/objects/counted_list.h"
#include "mediation/objects/geplante_sitzung2.h"
#include "mediation/protocol/protocol_dependencies.h"
#include "mediation/protocol/vms_prot_berater_duo.h"
#include "mediation/rpc/vm_server_numbers.h"
#include "net/transport/auth_ticket_store.h"
#include "net/vm_server_resolver.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_random.h"

namespace kx::mediation {

using namespace vms;  // the command numbers

// Appends one event string per call, in call order, so tests can assert the screen sequence;
// on_pending and on_modal let a test act at those points, and ShowModal returns whatever choice
// holds.
class ScriptedStartScreen final : public SignInStartScreen {
 public:
  bool Exists() const override { return exists; }
  void EnterConnectingState() override { events.push_back("connecting"); }
  void SetStatusText(const std::string& text) override { events.push_back("status " + text); }
  void ProcessPendingMessages() override {
    events.push_back("pending");
    if (on_pending) on_pending();
  }
  StartScreenChoice ShowModal() override {
    events.push_back("modal");
    if (on_modal) on_modal();
    return choice;
  }
  void Close() override { events.push_back("close"); }

  // Returned by Exists; true unless a test clears it.
  bool exists = true;
  StartScreenChoice choice;
  std::function<void()> on_pending;
  std::function<void()> on_modal;  // may throw
  std::vector<std::string> events;
};

class CancellingLoginPanel final : public TLoginPanel {
 public:
  // Empties both entries before reporting a cancel, so the protocol sees no user id or password
  // afterwards.
  LoginResult ShowLoginPanel(LoginEntries& entries) override {
    entries.password.clear();
    entries.user_id.clear();
    return LoginResult::kCancelled;
  }
};

// Exposes the ping step, which otherwise runs only on the ping thread.
class TestableProt final : public TVMSProtBerater {
 public:
  explicit TestableProt(const ProtocolDependencies& dependencies) : TVMSProtBerater(dependencies) {}
  using TVMSProtBerater::PingStep;

 protected:
  // Fixed values keep the commands built from them the same in every test.
  std::string RegistrationRole() const override { return "O"; }
  TVerbindungsDaten2 OwnConnectionData() override { return {}; }
};

class ProtocolFixture : public ::testing::Test {
 protected:
  static constexpr const char* kServer = "http://vms.example/kxserver";

  ProtocolFixture() {
    konfig.Set(config::IntKey::vtnr, 7);
    konfig.Set(config::TextKey::vmsu, kServer);
    // Each entry pairs a result number with its text, in a fixed order; SetPlannedSession relies
    // on this order.
    transport.answers[kGetAuthorizationType] = {
        {110, "5001"}, {119, "3600"}, {410, "0"}, {449, "1"}, {448, ""}};
    transport.answers[kAuthorize] = {{417, "3;"}, {106, ""}, {532, ""}};
    transport.answers[kGetStartOptions] = {{650, "0"}, {416, ""},  {122, "0"},
                                           {106, ""},  {450, "0"}, {532, ""}};
    SetConnection("1;key64;;\"2;relay.example:8080/HTTP(1);relay.example:2000/TCP(1)\"");
    transport.answers[kEndSession] = {{109, ""}, {422, ""}};
    transport.answers[kStartSession] = {{106, ""}, {532, ""}};
    transport.answers[kReceiveRemoteData] = {
        {113, "4.1.0.1019"}, {114, "DE"},    {101, "1.2.3.4"}, {418, "10.0.0.9"}, {752, "PC9"},
        {750, "alias"},      {770, "2.6.1"}, {105, "bob"},     {772, "PC9"},      {773, "0"}};
  }

  void SetConnection(const std::string& connection_text) {
    // Only the connection text at result 433 varies; the other three results stay as set for a
    // good sign-in.
    transport.answers[kPrepareSession] = {{433, connection_text}, {116, "1"}, {106, ""}, {532, ""}};
  }

  void SetPlannedSession(std::int32_t number, const std::string& password) {
    TGeplanteSitzung2 planned;
    planned.session_number = number;
    planned.session_password = password;
    planned.subject = "Wartung";
    planned.display_name = "Moderatorin";
    planned.start = 45000;
    planned.end = 45001;
    // Index 2 is the {122, "0"} entry set in the constructor; its "0" is replaced by a counted
    // list holding this one planned session.
    transport.answers[kGetStartOptions][2].second = WriteCountedList(std::vector{planned});
  }

  ProtocolDependencies Dependencies() {
    // The lambdas only append to or assign fixture members, so later assertions read those members
    // directly.
    return ProtocolDependencies{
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
        .directory = nullptr,
        .log = [this](std::string_view line) { log.emplace_back(line); },
        .write_session_record =
            [this](std::string_view header, std::string_view line) {
              records.emplace_back(std::string(header), std::string(line));
            },
        .post_server_message = [this](std::string text) { posted.push_back(std::move(text)); },
        .set_exit_text =
            [this](std::string text, std::string link) {
              // Each call overwrites the pair, so only the last exit text and link remain.
              exit_text = std::make_pair(std::move(text), std::move(link));
            },
        .show_news = [this](std::string text) { news.push_back(std::move(text)); },
        .set_mediation_url = [this](std::string url) { mediation_url = std::move(url); },
    };
  }

  std::unique_ptr<TestableProt> MakeProt() {
    return std::make_unique<TestableProt>(Dependencies());
  }

  // The commands sent, in order.
  std::vector<std::int32_t> Commands() const {
    std::vector<std::int32_t> commands;
    for (const auto& call : transport.calls) commands.push_back(call.command);
    return commands;
  }
  std::size_t CountOf(std::int32_t command) const {
    std::size_t n = 0;
    for (const auto& call : transport.calls) n += call.command == command ? 1 : 0;
    return n;
  }
  // Walks backwards so the latest call of that command is returned; an absent command throws,
  // which fails the calling test.
  const FakeRpcTransport::Recorded& Last(std::int32_t command) const {
    for (auto it = transport.calls.rbegin(); it != transport.calls.rend(); ++it) {
      if (it->command == command) return *it;
    }
    throw std::runtime_error("command not called");
  }
  // Returns the first value sent under that number; "<absent>" tells a parameter that was never
  // sent apart from one sent empty.
  static std::string Param(const FakeRpcTransport::Recorded& call, std::int32_t number) {
    for (const auto& [key, value] : call.parameters) {
      if (key == number) return value;
    }
    return "<absent>";
  }

  FakeRpcTransport transport;
  config::TClientProgrammKonfig konfig{config::ConfigEnvironment{}};
  sysutil::FakeSystemFacts facts;
  kx::testing::FakeClock clock{0, 45000.5};
  kx::testing::FakeRandom random{11};
  net::tVMServerResolver resolver{{"http://builtin.example/kxserver"}};
  net::tAuthTicketStore tickets;
  ScriptedStartScreen start_screen;
  CancellingLoginPanel login_panel;
  KXAuthorizationRegistry registry = KXAuthorizationRegistry::Standard();
  KXPermissions permissions;

  std::vector<std::string> log;
  std::vector<std::pair<std::string, std::string>> records;
  std::vector<std::string> posted;
  std::vector<std::string> news;
  // Stays empty until the protocol calls set_exit_text, so tests can check that it was never set.
  std::optional<std::pair<std::string, std::string>> exit_text;
  std::string mediation_url;
};

}  // namespace kx::mediation
