/*
 * Builds one CheckSessionTicket call, sends it through the shared runtime, and turns the answer
 * into the session's contract number or an exception.
 */
#include "relay/mediation_session_check.h"

#include <utility>

#include "foundation/int_text.h"
#include "mediation/rpc/http_rpc.h"
#include "mediation/rpc/mediation_commands.h"
#include "mediation/rpc/rpc_exceptions.h"
#include "rpc_server/request_refusals.h"
#include "rpc_server/server_error.h"

namespace kx::relay {

MediationSessionCheck::MediationSessionCheck(mediation::THttpRpcClientRuntime& runtime,
                                             std::string url)
    : runtime_(runtime), url_(std::move(url)) {}

std::int32_t MediationSessionCheck::operator()(std::int32_t number, const std::string& password,
                                               const std::string& ticket,
                                               const std::string& client_address) const {
  mediation::THttpRpc call(mediation::vms::kCheckSessionTicket);
  // Parameters are text, so the number goes as its decimal digits.
  call.SetParameter(110, foundation::IntToStr(number));
  call.SetParameter(111, password);
  call.SetParameter(438, ticket);
  call.SetParameter(101, client_address);
  try {
    runtime_.Call(call, url_);
  } catch (const mediation::EServersideException& e) {
    // The service's error name and message are kept for the relay's own caller.
    throw rpc_server::ServerError(e.error_name(), e.what());
  }
  // A missing result 102 and a non-numeric one both give no value and are refused alike; "42"
  // gives 42.
  const auto contract = foundation::TryStrToInt(call.Result(102));
  // An answer without the contract confirms nothing.
  if (!contract) throw rpc_server::refusal::WrongSessionAccess();
  return *contract;
}

}  // namespace kx::relay
