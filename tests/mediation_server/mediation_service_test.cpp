// kx-mediation as a program on loopback, set up with its own commands and reached by the
// consultant program's RPC runtime over real HTTP.
#include <gtest/gtest.h>

#include <fstream>
#include <span>

#include "foundation/string_string_map.h"
#include "http/http_context.h"
#include "http/win_inet_http.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "mediation/rpc/http_rpc_client_request_dispatcher_win_inet.h"
#include "mediation/rpc/http_rpc_client_runtime.h"
#include "mediation/rpc/password_digest.h"
#include "mediation/rpc/rpc_exceptions.h"
#include "platform/private_temp_dir.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "rpc_server/key_set.h"
#include "rpc_server/server_keys.h"
#include "testing/child_process.h"

namespace kx::mediation_server {
namespace {

// For each test, the fixture writes fresh server keys and a database into a private directory. It
// adds contract 7 and user berater through the program's own subcommands, then starts the program
// as a server and learns its URL from the first line it prints.
class MediationService : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server's half of a freshly generated key set goes into a file passed with --keys. The
    // client half stays in keys_ for the RPC runtimes.
    const rpc_server::KeySet keys = rpc_server::GenerateKeySet(21, random_);
    rpc_server::WriteServerKeys(dir_.Path() / "server.keys", keys.server);
    keys_ = keys.client;

    // A first set-up with the program's own commands; the password comes from a file.
    std::ofstream(dir_.Path() / "password") << "Geheimnis\n";
    // RunCommand waits for each command to exit, so the contract and the user are in the database
    // before the server is started on the same file.
    RunCommand({"add-contract", "--db", Db(), "--number", "7", "--auth-type", "2"});
    RunCommand({"add-user", "--db", Db(), "--contract", "7", "--user", "berater", "--password-file",
                (dir_.Path() / "password").string(), "--roles", "3"});

    // Listening on port 0 lets the system pick a free port. The relay addresses given here are
    // what prepared connection data must report back to clients.
    server_.emplace(std::vector<std::string>{KX_MEDIATION_PROGRAM, "--keys",
                                             (dir_.Path() / "server.keys").string(), "--db", Db(),
                                             "--listen", "127.0.0.1:0", "--relay-tcp",
                                             "127.0.0.1:2000", "--relay-http", "127.0.0.1:8080"});
    // The wait is bounded at 20 seconds, so a server that never starts fails the test instead of
    // hanging it.
    const auto ready = server_->ReadLine(std::chrono::seconds(20));
    ASSERT_TRUE(ready && ready->starts_with("listening on 127.0.0.1:")) << ready.value_or("");
    url_ = "http://" + ready->substr(13) + "/kxserver";
  }

  std::string Db() const { return (dir_.Path() / "m.db").string(); }

  // Runs one subcommand to completion. It must print a line containing " added", then close its
  // output, then exit with status 0.
  void RunCommand(std::vector<std::string> args) {
    args.insert(args.begin(), KX_MEDIATION_PROGRAM);
    testing::ChildProcess command(args);
    const auto said = command.ReadLine(std::chrono::seconds(20));
    EXPECT_TRUE(said && said->find(" added") != std::string::npos) << said.value_or("(nothing)");
    EXPECT_FALSE(command.ReadLine(std::chrono::seconds(20)));  // it ends by itself
    EXPECT_EQ(command.Stop(), 0);
  }

  // Sends one RPC with the numbered parameters to the server URL and returns the numbered results.
  // params is taken by value so that its strings can be moved into the call.
  foundation::TIntStringMap Call(mediation::THttpRpcClientRuntime& runtime, std::int32_t command,
                                 std::vector<std::pair<std::int32_t, std::string>> params) {
    mediation::THttpRpc call(command);
    for (auto& [number, text] : params) call.SetParameter(number, std::move(text));
    runtime.Call(call, url_);
    return call.results();
  }

  platform::PrivateTempDir dir_;
  platform::SystemRandom random_;
  platform::SystemClock clock_;
  mediation::RpcClientKeys keys_;
  // Held in an optional so the child process starts in SetUp, after the keys and the database
  // exist, rather than when the fixture is constructed.
  std::optional<testing::ChildProcess> server_;
  std::string url_;
  // Declared after clock_, so clock_ is already constructed when http_ is initialised with it.
  http::HttpContext http_{clock_, {[] { return 10000; }, [] { return false; }}};
};

// The two runtimes share one dispatcher, crypto and key set but act as separate clients. The
// consultant signs in and prepares a session, then the participant joins with its number and
// password.
TEST_F(MediationService, ConsultantPreparesASessionAndAParticipantJoinsIt) {
  mediation::THttpRpcClientRequestDispatcherWinInet dispatcher(http_, true);
  mediation::RpcCrypto crypto(random_);
  mediation::THttpRpcClientRuntime consultant(keys_, dispatcher, crypto, clock_, nullptr);
  mediation::THttpRpcClientRuntime participant(keys_, dispatcher, crypto, clock_, nullptr);

  // Command 400 begins a consultant session for contract 7. Its result 110 is the session number
  // used by every later call.
  const std::string number =
      Call(consultant, 400, {{102, "7"}, {113, "4.1.0.1019"}, {114, "DE"}, {412, "0"}}).Lookup(110);
  EXPECT_EQ(Call(consultant, 15, {{110, number}}).Lookup(120), "60");
  foundation::TStringStringMap credentials;
  // The password travels as its digest, inside a string map serialised into parameter 411.
  credentials.Put("password", mediation::PasswordDigest("Geheimnis"));
  credentials.Put("kennung", "berater");
  // 417 reports "3;", the roles that add-user gave berater with --roles 3.
  EXPECT_EQ(Call(consultant, 402, {{110, number}, {411, credentials.SaveToString()}}).Lookup(417),
            "3;");
  EXPECT_EQ(Call(consultant, 403, {{110, number}}).Lookup(450), "0");

  mediation::TVerbindungsDaten2 own;
  // The ticket the consultant sends in 433 must come back unchanged in the participant's data.
  own.ticket = number + ";c;r";
  const auto prepared = mediation::TVerbindungsDaten2::CreateFromString(
      Call(consultant, 405,
           {{107, number}, {110, number}, {111, "Sitzung"}, {433, own.SaveToString()}})
          .Lookup(433));
  EXPECT_EQ(prepared->server_flag, 1);
  // These addresses are the --relay-tcp and --relay-http values the server was started with.
  EXPECT_EQ(prepared->addresses,
            (std::vector<std::string>{"127.0.0.1:2000/TCP(1)", "127.0.0.1:8080/HTTP(1)"}));

  // A wrong session password reaches the client as EServersideException, carrying the server's
  // message text.
  try {
    Call(participant, 900, {{110, number}, {111, "falsch"}});
    ADD_FAILURE() << "joined with a wrong password";
  } catch (const mediation::EServersideException& e) {
    EXPECT_STREQ(e.what(), "Sitzungsnummer oder Sitzungspasswort ist falsch.");
  }
  const auto joined = mediation::TVerbindungsDaten2::CreateFromString(
      Call(participant, 900, {{110, number}, {111, "Sitzung"}, {117, "Kunde"}}).Lookup(433));
  EXPECT_EQ(joined->session_key, prepared->session_key);
  EXPECT_EQ(joined->ticket, own.ticket);
  // A stop status of 0 shows the server exits cleanly after serving the session.
  EXPECT_EQ(server_->Stop(), 0);
}

// Plain GET requests without the RPC runtime: the cmd=800 query must get status 200 and a
// plain-text body, and an unrecognised query gets the body "4".
TEST_F(MediationService, PlainProxyTestAnswersAsAGetWouldFromCurl) {
  http::tWinInetHttp request(http_);
  request.Request(url_ + "?cmd=800&params=3;0:1;9999:4;1:%22Kavalonix%20Proxy%20Test%22;");
  ASSERT_EQ(request.Status(), 200);
  EXPECT_EQ(request.BodyText(), "01;0:OK");
  request.Request(url_ + "?nonsense=1");
  EXPECT_EQ(request.BodyText(), "4");
}

}  // namespace
}  // namespace kx::mediation_server
