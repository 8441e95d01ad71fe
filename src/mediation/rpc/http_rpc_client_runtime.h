#pragma once
// The process-wide client of the mediation server's remote calls.
//
// Before the first call to a server address the runtime signs in there in two steps that
// authenticate the server with public-key encryption and agree on a session number and
// session key; every call is then enciphered with that key. Sessions idle for longer than
// the lifetime are dropped and signed in again on the next call; a server that no longer
// knows a session (answer "3") gets a fresh sign-in and the call once more.
//
// Threads: Call, PlainCall and SignIn may run on any thread (the ping thread calls too). The
// session table is guarded by a mutex; requests are sent outside it, so two calls to one
// server may overlap, each with its own counter.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "mediation/rpc/http_rpc.h"
#include "mediation/rpc/http_rpc_dispatcher.h"
#include "mediation/rpc/http_rpc_response_codec.h"
#include "mediation/rpc/rpc_crypto.h"
#include "platform/clock.h"

namespace kx::mediation {

// The deployment's key set: its number and the three key texts (the server's public key
// and the client's two private keys).
struct RpcClientKeys {
  std::int32_t key_number = 0;
  std::string server_public;      // kyac
  std::string client_private_cc;  // kycc
  std::string client_private_as;  // kyas
};

class THttpRpcClientRuntime {
 public:
  static constexpr std::chrono::seconds kSessionLifetime{1800};

  // dispatcher, crypto and clock must outlive the runtime.
  THttpRpcClientRuntime(RpcClientKeys keys, HttpRpcDispatcher& dispatcher, RpcCrypto& crypto,
                        const platform::MonotonicClock& clock, LogSink log);

  // The enciphered call; fills call.results(). Throws the exceptions of rpc_exceptions.h.
  void Call(THttpRpc& call, const std::string& server);

  // The unenciphered call used to test a way through a proxy.
  void PlainCall(THttpRpc& call, const std::string& server);

  // Signs in at the server (again), replacing its session. Throws EAnmeldungException.
  void SignIn(const std::string& server);

  // The call counter of the server's session, 0 without one (for tests and diagnostics).
  std::int32_t CallCounter(const std::string& server);

 private:
  struct TSessionInfo {
    std::int32_t number = 0;
    std::string key;
    std::int32_t counter = 0;
    std::int64_t last_use_ms = 0;
  };
  struct Prepared {
    std::int32_t session;
    std::string key;
    std::string encoded_record;
  };

  Prepared Prepare(const THttpRpc& call, const std::string& server);
  void ReadAnswer(THttpRpc& call, std::string_view answer, const std::string& key);
  [[noreturn]] void BadAnswer(std::string_view answer);
  std::string Seal(std::string_view plain);

  const RpcClientKeys keys_;
  HttpRpcDispatcher& dispatcher_;
  RpcCrypto& crypto_;
  const platform::MonotonicClock& clock_;
  const LogSink log_;
  std::mutex mutex_;
  std::map<std::string, TSessionInfo> sessions_;
};

}  // namespace kx::mediation
