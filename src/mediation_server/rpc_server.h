#pragma once
// The mediation service's side of the enciphered remote calls: the two sign-in steps, the
// checks of every call, dispatch to numbered operations, and the plain (unenciphered) calls.
//
// HandleQuery takes the decoded query of one request and returns the whole answer text:
//   anmeldung1=<key number>&auth=<r1>                 first sign-in step
//   anmeldung2h=<key number>&session=<n>&auth=<b2>&html=<a2>   second step
//   session=<n>&rpc=<record> (or sessionNr=<n>)         an enciphered call
//   cmd=<command>&params=<count;number:text;...>       a plain call
// Answers start with the status: "0" success, "1" error (sign-in: the message; calls: the
// enciphered error name and message), "3" unknown or expired session, "4" a request that
// fails a check (foreign key, replayed counter, damaged record, unknown form).
//
// An operation gets the call's parameters and its context: the RPC session, the client's
// address (for throttling guesses) and the RPC session's caller state (caller_state.h), which
// records what the caller has established so far. An operation refuses by throwing
// ServerError; any other exception is logged and answered as an internal error.
//
// Thread-safe: the HTTP service calls it from several threads. Handlers run concurrently and
// must guard their own state (the caller state has its own mutex).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "foundation/int_string_map.h"
#include "foundation/string_string_map.h"
#include "mediation/rpc/response_codec.h"
#include "mediation/rpc/rpc_crypto.h"
#include "mediation_server/caller_state.h"
#include "mediation_server/rpc_session_table.h"
#include "mediation_server/server_error.h"
#include "mediation_server/server_keys.h"

namespace kx::mediation_server {

// What an operation learns about the call besides its parameters.
struct CallContext {
  std::int32_t rpc_session = 0;   // 0 for plain calls
  std::string peer_address;       // the client's address as the HTTP service saw it
  CallerState* caller = nullptr;  // the RPC session's state; null for plain calls
};

using Operation = std::function<foundation::TIntStringMap(const foundation::TIntStringMap& params,
                                                          const CallContext& context)>;

class RpcServer {
 public:
  // crypto and sessions must outlive the server. Throws std::runtime_error when a client
  // public key of `keys` is not usable.
  RpcServer(ServerKeys keys, mediation::RpcCrypto& crypto, RpcSessionTable& sessions,
            mediation::LogSink log);

  // Registration happens before the first request.
  void Register(std::int32_t command, Operation operation);
  void RegisterPlain(std::int32_t command, Operation operation);

  // peer_address is the client's address, handed to the operations.
  std::string HandleQuery(const foundation::TStringStringMap& query,
                          std::string_view peer_address = {});

 private:
  std::string SignInStepOne(const foundation::TStringStringMap& query);
  std::string SignInStepTwo(const foundation::TStringStringMap& query);
  std::string EncipheredCall(std::int32_t session, std::string_view encoded,
                             std::string_view peer_address);
  std::string PlainCall(std::string_view command, std::string_view params,
                        std::string_view peer_address);
  foundation::TIntStringMap Run(const std::map<std::int32_t, Operation>& operations,
                                std::int32_t command, const foundation::TIntStringMap& params,
                                const CallContext& context);
  std::string Enciphered(char status, const foundation::TIntStringMap& results,
                         std::string_view key);
  std::string Seal(std::string_view public_key, std::string_view plain);
  bool KnownKeyNumber(std::string_view text) const;

  const ServerKeys keys_;
  mediation::RpcCrypto& crypto_;
  RpcSessionTable& sessions_;
  const mediation::LogSink log_;
  std::map<std::int32_t, Operation> operations_;
  std::map<std::int32_t, Operation> plain_operations_;
};

}  // namespace kx::mediation_server
