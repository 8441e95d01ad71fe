/*
 * Registers the two operations every service answers. Ping checks the caller's session number
 * under the caller's mutex, then reports the ping interval from the database setting. The plain
 * proxy test answers "OK" as result 0.
 */
#include "mediation_server/core_operations.h"

#include "foundation/int_text.h"
#include "mediation/rpc/vm_server_numbers.h"
#include "mediation_server/call_parameters.h"
#include "mediation_server/refusals.h"

namespace kx::mediation_server {

namespace vms = mediation::vms;

namespace {

constexpr std::int32_t kDefaultPingSeconds = 60;

}  // namespace

std::int32_t PingInterval(MediationDatabase& database) {
  const auto stored = database.Setting("ping-interval");
  // "30" gives 30, while "0", "-5", non-numeric text or a missing setting give 60.
  const auto seconds = stored ? foundation::TryStrToInt(*stored) : std::nullopt;
  return seconds && *seconds > 0 ? *seconds : kDefaultPingSeconds;
}

void RegisterCoreOperations(RpcServer& server, MediationDatabase& database) {
  server.Register(
      vms::kPing, [&database](const foundation::TIntStringMap& params, const CallContext& call) {
        CallerState& caller = *call.caller;
        const std::int32_t number = IntParameter(params, vms::kSessionNumber);
        {
          // The lock covers only the ownership check, so it is released before the database is
          // read for the interval.
          const std::lock_guard lock(caller.mutex);
          // Zero passes only when owned; otherwise a caller that joined nothing, whose
          // joined_number is 0, would pass with 0.
          if (!caller.Owns(number) && (number == 0 || number != caller.joined_number)) {
            throw refusal::ForeignSessionNumber(number);
          }
        }
        return MakeResults({{vms::kTerminalServerActions, ""},
                            {vms::kPingValue306, "0"},
                            {vms::kNextPingInterval, foundation::IntToStr(PingInterval(database))},
                            {vms::kPingValue307, "0"},
                            {vms::kPingValue754, "0"},
                            {vms::kMessage, ""},
                            {vms::kComputerAlias, ""}});
      });
  server.RegisterPlain(vms::kProxyTestCommand,
                       [](const foundation::TIntStringMap&, const CallContext&) {
                         return MakeResults({{0, "OK"}});
                       });
}

}  // namespace kx::mediation_server
