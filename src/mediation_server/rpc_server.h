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
// Thread-safe: the HTTP service calls it from several threads. Handlers run concurrently and
// must guard their own state.

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/int_string_map.h"
#include "foundation/string_string_map.h"
#include "mediation/rpc/response_codec.h"
#include "mediation/rpc/rpc_crypto.h"
#include "mediation_server/rpc_session_table.h"
#include "mediation_server/server_keys.h"

namespace kx::mediation_server {

// Thrown by an operation to answer with the server's error name and message.
class ServerError : public std::runtime_error {
 public:
  ServerError(std::string name, const std::string& message)
      : std::runtime_error(message), name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

struct CallContext {
  std::int32_t rpc_session = 0;  // 0 for plain calls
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

  std::string HandleQuery(const foundation::TStringStringMap& query);

 private:
  std::string SignInStepOne(const foundation::TStringStringMap& query);
  std::string SignInStepTwo(const foundation::TStringStringMap& query);
  std::string EncipheredCall(std::int32_t session, std::string_view encoded);
  std::string PlainCall(std::string_view command, std::string_view params);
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
