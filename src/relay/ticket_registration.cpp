/*
 * Checks a ticket registration locally, then asks the session check, and only then passes the
 * ticket to the sink; the registration helper wraps this as an RPC handler that supplies the
 * caller's address.
 */
#include "relay/ticket_registration.h"

#include <utility>

#include "foundation/int_text.h"
#include "mediation/rpc/vm_server_numbers.h"
#include "rpc_server/request_refusals.h"

namespace kx::relay {
namespace {

namespace refusal = rpc_server::refusal;

// Long enough for the program's tickets (a number and two 32-digit texts), short enough that
// nobody stores essays in the relay's memory.
constexpr std::size_t kMaxTicketBytes = 200;
constexpr std::size_t kMaxPasswordBytes = 200;

// A parameter that is absent or not an integer is refused as missing.
std::int32_t NumberParameter(const foundation::TIntStringMap& params, std::int32_t number) {
  const auto value = foundation::TryStrToInt(params.Lookup(number));
  if (!value) throw refusal::MissingParameter(number);
  return *value;
}

}  // namespace

foundation::TIntStringMap RegisterAtCommServer(const foundation::TIntStringMap& params,
                                               const std::string& client_address,
                                               const SessionCheck& check, const TicketSink& sink) {
  const std::int32_t number = NumberParameter(params, 110);
  const std::int32_t contract = NumberParameter(params, 102);
  const std::string password = params.Lookup(111);
  const std::string ticket = params.Lookup(438);
  // The cheap size and first-field checks run before the check, which may block on the mediation
  // service; for number 42, the ticket's text up to its first ";" must read 42, and a ticket with
  // no ";" is compared whole.
  if (password.size() > kMaxPasswordBytes || ticket.size() > kMaxTicketBytes ||
      ticket.substr(0, ticket.find(';')) != std::to_string(number)) {
    throw refusal::BadData("ticket");
  }
  // The check's own refusals pass through unchanged; a live session that belongs to another
  // contract is refused here.
  if (check(number, password, ticket, client_address) != contract)
    throw refusal::WrongSessionAccess();
  sink(ticket);
  return {};
}

void RegisterTicketRegistration(RpcServer& rpc, SessionCheck check, TicketSink sink) {
  rpc.Register(mediation::vms::kRegisterAtCommServer,
               [check = std::move(check), sink = std::move(sink)](
                   const foundation::TIntStringMap& params, const CallContext& call) {
                 return RegisterAtCommServer(params, call.peer_address, check, sink);
               });
}

}  // namespace kx::relay
