#include "mediation_server/core_operations.h"

#include "foundation/int_text.h"

namespace kx::mediation_server {
namespace {

constexpr std::int32_t kPingIntervalResult = 120;
constexpr std::int32_t kDefaultPingSeconds = 60;

}  // namespace

void RegisterCoreOperations(RpcServer& server, MediationDatabase& database) {
  server.Register(kPingCommand, [&database](const foundation::TIntStringMap&, const CallContext&) {
    const auto stored = database.Setting("ping-interval");
    const auto seconds = stored ? foundation::TryStrToInt(*stored) : std::nullopt;
    foundation::TIntStringMap results;
    results.Put(kPingIntervalResult, foundation::IntToStr(seconds.value_or(kDefaultPingSeconds)));
    return results;
  });
  server.RegisterPlain(kProxyTestCommand, [](const foundation::TIntStringMap&, const CallContext&) {
    foundation::TIntStringMap results;
    results.Put(0, "OK");
    return results;
  });
}

}  // namespace kx::mediation_server
