// Joining at the real kx-mediation with operation 900, as the participant's own RPC client.
#include <gtest/gtest.h>

#include "http/http_context.h"
#include "mediation/rpc/http_rpc_client_request_dispatcher_win_inet.h"
#include "mediation/rpc/rpc_exceptions.h"
#include "participant/session_join.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "support/participant_world.h"

namespace kx::participant::test {
namespace {

// Calls JoinSession against the mediation service that ParticipantWorld runs, using a real HTTP
// RPC client runtime with the world's client keys.
class SessionJoinLoopback : public ::testing::Test {
 protected:
  SessionJoinLoopback() { http_.LoadWinInet(""); }

  JoinedSession Join(std::int32_t number, const std::string& password) {
    // Besides the number and password, each request carries fixed texts for the rest of the join
    // data.
    return JoinSession(runtime_, world_.MediationUrl(),
                       {number, password, "Teilnehmer", "4.1.0.1019", "DE"});
  }

  ParticipantWorld world_;
  platform::SystemClock clock_;
  platform::SystemRandom random_;
  http::HttpContext http_{clock_, {[] { return 10000; }, [] { return false; }}};
  mediation::THttpRpcClientRequestDispatcherWinInet dispatcher_{http_, true};
  mediation::RpcCrypto crypto_{random_};
  mediation::THttpRpcClientRuntime runtime_{world_.ClientKeys(), dispatcher_, crypto_, clock_,
                                            nullptr};
};

TEST_F(SessionJoinLoopback, GetsTheSessionsKeyTicketAndRelays) {
  const Prepared session = world_.PrepareSession("Sitzung");
  // Joins with the text given to PrepareSession as the password.
  const JoinedSession joined = Join(session.number, "Sitzung");
  EXPECT_EQ(joined.session_key, session.key);
  EXPECT_EQ(joined.ticket, session.ticket);
  EXPECT_TRUE(joined.uses_relay);
  EXPECT_EQ(joined.side, 2);
  // The relay's addresses come in a fixed order: the TCP port first, then the HTTP port.
  ASSERT_EQ(joined.addresses.size(), 2u);
  EXPECT_EQ(joined.addresses[0].Port(), world_.RelayTcpPort());
  EXPECT_EQ(joined.addresses[0].Protocol(), net::tProtokoll::TCP);
  EXPECT_EQ(joined.addresses[1].Port(), world_.RelayHttpPort());
  EXPECT_EQ(joined.addresses[1].Protocol(), net::tProtokoll::HTTP);
}

// Both a wrong password and an unknown number must give the same exception name and message, so
// the refusal does not tell which of the two was wrong.
TEST_F(SessionJoinLoopback, WrongPasswordAndUnknownSessionGetTheSameRefusal) {
  const Prepared session = world_.PrepareSession("Sitzung");
  for (const auto& [number, password] : {std::pair{session.number, std::string("falsch")},
                                         std::pair{session.number + 1, session.password}}) {
    try {
      Join(number, password);
      ADD_FAILURE() << "joined session " << number;
    } catch (const mediation::EServersideException& e) {
      EXPECT_EQ(e.error_name(), "EFalscheSitzungsdatenException");
      EXPECT_STREQ(e.what(), "Sitzungsnummer oder Sitzungspasswort ist falsch.");
    }
  }
}

}  // namespace
}  // namespace kx::participant::test
