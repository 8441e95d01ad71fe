#pragma once
// Joining a prepared session at the mediation service with its operation 900 (JoinSession):
// the participant names the session number and password, its display name, program version and
// language, and receives the session's connection data (relay addresses and the consultant's
// own direct addresses, the session key, the ticket that admits it at the relay or the
// consultant's listener), its side number, its configuration and the consultant's name.
//
// The answer comes from outside and is checked before use: the connection data must read, carry
// a session key and a ticket for this session number, and hold at most kMaxAddresses readable
// addresses. A refusal of the service (wrong number or password, a session not open yet, too
// many attempts) arrives as the RPC client's EServersideException with the service's German
// message; transport failures as the client's other exceptions; a malformed answer as
// EJoinAnswerException.
//
// Threads: any; the call blocks for the round trips of the RPC sign-in and the call.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/int_string_map.h"
#include "mediation/rpc/http_rpc_client_runtime.h"
#include "net/socket_address.h"

namespace kx::participant {

class EJoinAnswerException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct JoinRequest {
  std::int32_t session = 0;
  std::string password;
  std::string display_name;
  std::string program_version;  // "4.1.0.1019"
  std::string language = "DE";
};

struct JoinedSession {
  std::int32_t session = 0;
  std::string session_key;
  std::string ticket;  // "<number>;<challenge>;<response>"
  bool uses_relay = false;
  std::vector<net::tSocketAddress> addresses;  // in the service's order
  std::int32_t side = 0;
  std::string configuration;
  std::string consultant_name;
  std::string profile;
};

inline constexpr std::size_t kMaxAddresses = 64;

// url is the service's "/kxserver" URL. Throws as the header comment says.
JoinedSession JoinSession(mediation::THttpRpcClientRuntime& runtime, const std::string& url,
                          const JoinRequest& request);

// The checked results of a join for session `session`; throws EJoinAnswerException.
JoinedSession ReadJoinAnswer(const foundation::TIntStringMap& results, std::int32_t session);

}  // namespace kx::participant
