#pragma once
// Ticket registration at the relay: operation 21 (RegisterAtCommServer) on the relay's own RPC
// service. The consultant program names its session number (110), session password (111),
// contract number (102), role text (201) and ticket (438); the relay admits the ticket only
// when the mediation service confirms that number, password and ticket belong to a live
// session of that contract (SessionCheck). The role text is not checked: both legs prove
// themselves with the ticket alone.
//
// Refusals are ServerErrors the consultant program shows unchanged: a ticket whose first field
// is not the session number, or a missing or malformed parameter, gives "invalid data"; a
// contract other than the session's gives the mediation service's wrong-session answer. What
// the mediation service refuses reaches the caller with its name and message.
//
// Threads: the handler runs on the RPC worker thread; the check may block there, and the sink
// must hand the ticket to the loop thread itself.

#include <cstdint>
#include <functional>
#include <string>

#include "relay/relay_rpc.h"

namespace kx::relay {

// Returns the contract of the live session that number, password and ticket name; throws
// rpc_server::ServerError when they name none, and any other exception when the answer
// cannot be had.
// client_address is where the registration came from, so the service slows down that caller
// and not the relay's other clients.
using SessionCheck =
    std::function<std::int32_t(std::int32_t number, const std::string& password,
                               const std::string& ticket, const std::string& client_address)>;
// Takes an admitted ticket.
using TicketSink = std::function<void(std::string ticket)>;

// The operation itself: checks params and, when the session confirms them, hands the ticket
// to sink. Throws the refusals above.
foundation::TIntStringMap RegisterAtCommServer(const foundation::TIntStringMap& params,
                                               const std::string& client_address,
                                               const SessionCheck& check, const TicketSink& sink);

// Registers RegisterAtCommServer as operation 21 of rpc.
void RegisterTicketRegistration(RpcServer& rpc, SessionCheck check, TicketSink sink);

}  // namespace kx::relay
