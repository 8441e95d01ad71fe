// Session starts at the mediation service with its real operations, database and hash cost,
// over the in-process RPC loopback (every record, cipher and SQLite transaction runs; HTTP is
// left out). A session start is the consultant's preparation (405), the participant's join
// (900) and the relay's check of the registration (901). The slow hash alone is measured
// beside them: it is what each check cost while every check derived it.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "foundation/int_text.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "mediation/rpc/http_rpc_client_runtime.h"
#include "mediation/rpc/password_digest.h"
#include "mediation_server/mediation_operations.h"
#include "mediation_server/password_digest.h"
#include "mediation_server/service_context.h"
#include "platform/private_temp_dir.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"
#include "rpc_server/key_set.h"
#include "rpc_server/query_string.h"

namespace {

using namespace kx;
using foundation::IntToStr;

constexpr char kUrl[] = "http://bench/kxserver";
constexpr std::int32_t kContract = 7;

class Loopback : public mediation::HttpRpcDispatcher {
 public:
  explicit Loopback(mediation_server::RpcServer& server) : server_(server) {}
  std::string Send(const std::string& url) override {
    return server_.HandleQuery(*rpc_server::ParseQuery(url.substr(url.find('?') + 1)), "10.0.0.1");
  }

 private:
  mediation_server::RpcServer& server_;
};

struct Service {
  Service() {
    mediation_server::RegisterMediationOperations(server, context);
    mediation_server::ContractRecord contract;
    contract.number = kContract;
    context.contracts.Add(contract);
    mediation_server::UserRecord user;
    user.contract = kContract;
    user.name = "chef";
    user.password =
        hasher.Hash(*mediation_server::DecodePasswordDigest(mediation::PasswordDigest("geheim")));
    user.roles = 1u << mediation_server::kRoleConsultant;
    context.users.Add(user);

    foundation::TStringStringMap data;
    data.Put("password", mediation::PasswordDigest("geheim"));
    data.Put("kennung", "chef");
    working = foundation::StrToInt(
        Call(consultant, 400, {{102, IntToStr(kContract)}, {113, "4"}, {114, "DE"}, {412, "0"}})
            .Lookup(110));
    Call(consultant, 402, {{110, IntToStr(working)}, {411, data.SaveToString()}});
  }

  using Params = std::vector<std::pair<std::int32_t, std::string>>;
  foundation::TIntStringMap Call(mediation::THttpRpcClientRuntime& client, std::int32_t command,
                                 const Params& params) {
    mediation::THttpRpc call(command);
    for (const auto& [number, text] : params) call.SetParameter(number, text);
    client.Call(call, kUrl);
    return call.results();
  }

  static std::string Ticket(std::int32_t number) { return IntToStr(number) + ";c;r"; }

  void Prepare(std::int32_t number) {
    mediation::TVerbindungsDaten2 own;
    own.ticket = Ticket(number);
    Call(consultant, 405,
         {{107, IntToStr(working)},
          {110, IntToStr(number)},
          {111, "sesam"},
          {430, ""},
          {126, "0"},
          {128, "0"},
          {779, ""},
          {780, ""},
          {433, own.SaveToString()}});
  }

  void Join(std::int32_t number) {
    Call(participant, 900, {{110, IntToStr(number)}, {111, "sesam"}, {117, "Kunde"}});
  }

  void Check(std::int32_t number) {
    Call(relay, 901, {{110, IntToStr(number)}, {111, "sesam"}, {438, Ticket(number)}});
  }

  platform::SystemRandom random;
  platform::SystemClock clock;
  platform::PrivateTempDir dir;
  rpc_server::KeySet keys = rpc_server::GenerateKeySet(1, random);
  mediation_server::MediationDatabase database{dir.Path() / "mediation.db"};
  mediation_server::PasswordHasher hasher{random};
  mediation_server::FailureThrottle throttle{clock, {}};
  mediation_server::ServiceContext context{
      database,
      hasher,
      throttle,
      random,
      clock,
      mediation_server::RelayAddresses{mediation_server::RelayAddress{"relay", 2000}, {}, {}}};
  mediation::RpcCrypto crypto{random};
  mediation_server::RpcSessionTable sessions{clock, random, {}};
  mediation_server::RpcServer server{keys.server, crypto, sessions, nullptr};
  Loopback loopback{server};
  mediation::THttpRpcClientRuntime consultant{keys.client, loopback, crypto, clock, nullptr};
  mediation::THttpRpcClientRuntime participant{keys.client, loopback, crypto, clock, nullptr};
  mediation::THttpRpcClientRuntime relay{keys.client, loopback, crypto, clock, nullptr};
  std::int32_t working = 0;
};

constexpr std::int32_t kFirstNumber = 500000;
constexpr int kPrepared = 4;

// The relay's check of a registration: what the ticket registration at the relay waits for.
void BM_RegistrationCheck(benchmark::State& state) {
  Service service;
  for (int i = 0; i < kPrepared; ++i) service.Prepare(kFirstNumber + i);
  int next = 0;
  for (auto _ : state) service.Check(kFirstNumber + next++ % kPrepared);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistrationCheck)->Unit(benchmark::kMicrosecond);

// The participant's join and the relay's check of a prepared session.
void BM_JoinAndRegistrationCheck(benchmark::State& state) {
  Service service;
  for (int i = 0; i < kPrepared; ++i) service.Prepare(kFirstNumber + i);
  int next = 0;
  for (auto _ : state) {
    const std::int32_t number = kFirstNumber + next++ % kPrepared;
    service.Join(number);
    service.Check(number);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JoinAndRegistrationCheck)->Unit(benchmark::kMicrosecond);

// The consultant's preparation: one slow hash for the database, per session.
void BM_Prepare(benchmark::State& state) {
  Service service;
  int next = 0;
  for (auto _ : state) service.Prepare(kFirstNumber + next++);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond);

// One slow derivation at the stored cost: what every check cost before.
void BM_SlowHashVerify(benchmark::State& state) {
  platform::SystemRandom random;
  const mediation_server::PasswordHasher hasher(random);
  const std::string record = hasher.Hash("sesam");
  for (auto _ : state) benchmark::DoNotOptimize(hasher.Verify("sesam", record));
}
BENCHMARK(BM_SlowHashVerify)->Unit(benchmark::kMillisecond);

}  // namespace
