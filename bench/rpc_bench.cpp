// The enciphered RPC over an in-process loopback: one sign-in (both sides' curve work), and one
// call once signed in (both sides' records, ciphers and Base64).
#include <benchmark/benchmark.h>

#include <span>

#include "mediation/rpc/http_rpc_client_runtime.h"
#include "mediation_server/rpc_server.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "rpc_server/key_set.h"
#include "rpc_server/query_string.h"

namespace {

using namespace kx;

// Hands each request straight to the server in-process. Only the text after the first '?' is
// parsed; without a '?', npos + 1 wraps to 0 and the whole URL is parsed.
class Loopback : public mediation::HttpRpcDispatcher {
 public:
  explicit Loopback(mediation_server::RpcServer& server) : server_(server) {}
  std::string Send(const std::string& url) override {
    return server_.HandleQuery(*rpc_server::ParseQuery(url.substr(url.find('?') + 1)));
  }

 private:
  mediation_server::RpcServer& server_;
};

// Fields are built in declaration order, so random and clock exist before crypto and sessions use
// them. Server, loopback and client are optionals, emplaced in that order because each needs the
// one before.
struct Bench {
  Bench() {
    const auto keys = rpc_server::GenerateKeySet(1, random);
    server.emplace(keys.server, crypto, sessions, nullptr);
    // Operation 15 echoes its parameters back, so BM_Call times the RPC layers and not the work of
    // a handler.
    server->Register(15, [](const foundation::TIntStringMap& p,
                            const mediation_server::CallContext&) { return p; });
    loopback.emplace(*server);
    client.emplace(keys.client, *loopback, crypto, clock, nullptr);
  }
  platform::SystemRandom random;
  platform::SystemClock clock;
  mediation::RpcCrypto crypto{random};
  mediation_server::RpcSessionTable sessions{clock, random, {}};
  std::optional<mediation_server::RpcServer> server;
  std::optional<Loopback> loopback;
  std::optional<mediation::THttpRpcClientRuntime> client;
};

constexpr char kUrl[] = "http://bench/kxserver";

// Each iteration makes a full sign-in on the same client.
void BM_SignIn(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) bench.client->SignIn(kUrl);
}
BENCHMARK(BM_SignIn)->Unit(benchmark::kMillisecond);

void BM_Call(benchmark::State& state) {
  Bench bench;
  // Signs in once before the loop, so only calls are timed.
  bench.client->SignIn(kUrl);
  for (auto _ : state) {
    mediation::THttpRpc call(15);
    call.SetParameter(110, "123456");
    call.SetParameter(430, std::string(200, 'p'));
    bench.client->Call(call, kUrl);
  }
}
BENCHMARK(BM_Call)->Unit(benchmark::kMicrosecond);

}  // namespace
