#pragma once
// A call transport for tests: records every sign-in and call (command, parameters in order,
// server) and answers each call with the results scripted for its command, or throws the
// exception scripted for it.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mediation/proxy/rpc_call_transport.h"
#include "mediation/rpc/rpc_exceptions.h"

namespace kx::mediation {

class FakeRpcTransport final : public RpcCallTransport {
 public:
  using Pairs = std::vector<std::pair<std::int32_t, std::string>>;

  struct Recorded {
    std::int32_t command;
    Pairs parameters;
    std::string server;
  };

  void Call(THttpRpc& call, const std::string& server) override {
    Pairs parameters;
    for (std::size_t i = 0; i < call.parameters().Count(); ++i) {
      parameters.emplace_back(call.parameters().KeyAt(i), call.parameters().ValueAt(i));
    }
    calls.push_back({call.command(), std::move(parameters), server});
    if (auto fail = failures.find(call.command()); fail != failures.end()) fail->second();
    for (const auto& [number, text] : answers[call.command()]) call.results().Put(number, text);
  }

  void SignIn(const std::string& server) override {
    sign_ins.push_back(server);
    if (unreachable.count(server) != 0) {
      throw EServerNotAccessableException("Server nicht erreichbar: " + server);
    }
    if (sign_in_failure) sign_in_failure();
  }

  std::map<std::int32_t, Pairs> answers;
  std::map<std::int32_t, std::function<void()>> failures;  // throw from here
  std::function<void()> sign_in_failure;
  std::set<std::string> unreachable;  // sign-ins there fail as a server that does not answer
  std::vector<Recorded> calls;
  std::vector<std::string> sign_ins;
};

}  // namespace kx::mediation
