#pragma once
// What the session object's tests share: a protocol object that records what the session reports,
// a surface that records what it shows, fake hot keys, and a fixture that makes sessions on a
// reactor driven by a fake clock (real sockets where a test opens them).

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/client_programm_konfig.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "mediation/protocol/sm_prot.h"
#include "net/transport/auth_ticket_store.h"
#include "platform/private_temp_dir.h"
#include "platform/system_random.h"
#include "platform/x11_input/testing/fake_hot_key_registry.h"
#include "session/sitzung/sitzung.h"
#include "support/net_fixture.h"

namespace kx::session::sitzung::test {

// Keeps each begin and each sign-off so tests can check how often and in which role the session
// reported to mediation.
class FakeProtocol final : public mediation::tSMProt {
 public:
  static constexpr std::int32_t kSession = 4711;
  static constexpr const char* kKey = "session key text";

  // Fills in the fields the session reads about itself. The connection data gets the same key text
  // as session_key, so both places agree on the key.
  FakeProtocol() {
    session_number = kSession;
    session_key = kKey;
    display_name = "Berater";
    side_number = 1;
    connection_data = std::make_unique<mediation::TVerbindungsDaten2>();
    connection_data->session_key = kKey;
  }
  bool SignOn() override { return true; }
  // Records the begin as role and protocol joined by a slash, for example "Listener/TCP" for a
  // direct TCP listener. It always reports success.
  bool BeginSession(const std::string& role, const std::string& protocol) override {
    begins.push_back(role + "/" + protocol);
    return true;
  }
  void SignOff(const std::string& text) override { sign_offs.push_back(text); }

  std::vector<std::string> begins;
  std::vector<std::string> sign_offs;
};

class SpySurface final : public SessionSurface {
 public:
  void SetStartScreenStatus(const std::string& text) override { statuses.push_back(text); }
  void ShowSessionUI() override { ++session_ui; }
  void SetPanelSessionState(int state) override { panel_state = state; }
  void SetPanelConnected() override { ++panel_connected; }
  void ShowWaitingText(const std::string& text) override { waiting.push_back(text); }
  // The second argument is ignored. Questions are answered with answer_yes, which is false by
  // default, so an unprepared test declines every question.
  bool AskYesNo(const std::string& text, const std::string&) override {
    questions.push_back(text);
    return answer_yes;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  // Without ask_code the request is dropped and the answer callback is never called, so the
  // session is left waiting for a code.
  void AskSecurityCode(std::function<void(std::string)> answered) override {
    if (ask_code) ask_code(std::move(answered));
  }

  // Where the security code entry goes (the program's prompts, in the program).
  std::function<void(std::function<void(std::string)>)> ask_code;
  std::vector<std::string> messages;
  std::vector<std::string> statuses;
  std::vector<std::string> waiting;
  std::vector<std::string> questions;
  int session_ui = 0;
  int panel_state = 0;
  int panel_connected = 0;
  bool answer_yes = false;
};

// Both sides of screen sharing in one object, as the program has them; tests override what
// they watch.
class TwoSidedScreen : public connection::ScreenShower, public connection::ScreenViewer {};

class SitzungFixture : public net::test::NetFixture {
 protected:
  // The single screen object is passed as both shower and viewer, so one double sees both roles.
  // With the default null, the session gets no screen.
  std::unique_ptr<tSitzung> Make(std::shared_ptr<TwoSidedScreen> screen = nullptr,
                                 PermissionDialog* permission = nullptr,
                                 std::vector<SessionFeature*> features = {}) {
    // post_session_ended appends the restart flag to posts_, so one clean end shows up as a single
    // false entry. The log callback copies each line into lines_ for LineHas.
    SitzungParts parts{.reactor = reactor_,
                       .registry = registry_,
                       .clock = clock_,
                       .random = random_,
                       .konfig = konfig_,
                       .protocol = protocol_,
                       .tickets = tickets_,
                       .hot_keys = hot_keys_,
                       .surface = surface_,
                       .post_session_ended = [this](bool restart) { posts_.push_back(restart); },
                       .log = [this](std::string_view line) { lines_.emplace_back(line); },
                       .shower = screen,
                       .viewer = screen,
                       .permission = permission,
                       .features = std::move(features),
                       .options = {}};
    // Sets up the doubles and the factory that the session object's tests build on. FakeProtocol
    // accepts sign-on and session begin, and it keeps a fixed session number and key. SpySurface
    // records each status, message, waiting text and question, and it declines questions unless
    // told otherwise. SitzungFixture::Make builds a session from the fixture's members and
    // options. The session's end posts and log lines land in plain vectors for the tests to
    // inspect.
    parts.options.listen_address = "127.0.0.1";
    // Port 0 lets the system pick a free port; tests read it back from the listener's
    // ListeningPorts.
    parts.options.listen_tcp_port = 0;
    parts.options.listen_http = false;
    // Recordings go under the fixture's private temp directory, in the recordings subfolder.
    parts.options.recording_directory = dir_.Path() / "recordings";
    return std::make_unique<tSitzung>(std::move(parts));
  }

  // Matches a part anywhere in any logged line, so the tests need not know the exact prefix of a
  // line.
  bool LineHas(std::string_view part) const {
    for (const std::string& line : lines_) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  // Make hands these members to every session it builds. A subclass member holding a session is
  // destroyed before these base members.
  platform::PrivateTempDir dir_;
  platform::SystemRandom random_;
  config::TClientProgrammKonfig konfig_{config::ConfigEnvironment{}};
  FakeProtocol protocol_;
  net::tAuthTicketStore tickets_;
  platform::FakeHotKeyRegistry hot_keys_;
  SpySurface surface_;
  std::vector<bool> posts_;
  std::vector<std::string> lines_;
};

}  // namespace kx::session::sitzung::test
