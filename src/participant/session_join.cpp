/*
 * Sends the join call to the mediation service and turns its result map into a checked
 * JoinedSession. JoinSession fills the call's parameters from the request, blocks in runtime.Call,
 * then hands the results to ReadJoinAnswer, which can also be called on its own with a result map.
 * ReadJoinAnswer parses the connection data. It then refuses an answer with no session key, with a
 * ticket the ticket store rejects or holds nothing for this session, or with too many or
 * unreadable addresses. The remaining fields are copied over unchecked.
 */
#include "participant/session_join.h"

#include "foundation/int_text.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "mediation/rpc/http_rpc.h"
#include "mediation/rpc/mediation_commands.h"
#include "mediation/rpc/vm_server_numbers.h"
#include "net/transport/auth_ticket_store.h"

namespace kx::participant {

namespace vms = mediation::vms;

JoinedSession JoinSession(mediation::THttpRpcClientRuntime& runtime, const std::string& url,
                          const JoinRequest& request) {
  mediation::THttpRpc call(mediation::vms::kJoinSession);
  call.SetParameter(vms::kSessionNumber, foundation::IntToStr(request.session));
  call.SetParameter(vms::kSessionPassword, request.password);
  call.SetParameter(vms::kDisplayName, request.display_name);
  call.SetParameter(vms::kProgramVersion, request.program_version);
  call.SetParameter(vms::kLanguage, request.language);
  // Nothing is caught here, so refusals and transport failures reach the caller as the RPC
  // client's own exceptions.
  runtime.Call(call, url);
  // The requested session number is passed on, so the ticket is checked against the session asked
  // for rather than one the answer could name.
  return ReadJoinAnswer(call.results(), request.session);
}

JoinedSession ReadJoinAnswer(const foundation::TIntStringMap& results, std::int32_t session) {
  std::unique_ptr<mediation::TVerbindungsDaten2> data;
  try {
    // Any std::exception from parsing becomes EJoinAnswerException, so callers see one type for an
    // unreadable answer.
    data = mediation::TVerbindungsDaten2::CreateFromString(results.Lookup(vms::kConnectionData));
  } catch (const std::exception&) {
    throw EJoinAnswerException("the service's connection data cannot be read");
  }
  JoinedSession joined;
  joined.session = session;
  joined.session_key = data->session_key;
  joined.ticket = data->ticket;
  joined.uses_relay = data->UsesCommServer();
  if (joined.session_key.empty()) throw EJoinAnswerException("the service sent no session key");
  // The ticket must be one the transports take, and for this session: another session's ticket
  // would admit nothing and only hide the fault until the relay refuses.
  net::tAuthTicketStore check;
  // The store is local and discarded; it serves only as the check. A negative session number turns
  // into a large unsigned one in the cast.
  if (!check.Add(joined.ticket) || check.Get(static_cast<std::uint32_t>(session)).empty()) {
    throw EJoinAnswerException("the service sent no ticket for this session");
  }
  // The count is checked before any address is parsed, so an oversized list is refused without
  // reading it.
  if (data->addresses.size() > kMaxAddresses) {
    throw EJoinAnswerException("the service sent too many addresses");
  }
  for (const std::string& text : data->addresses) {
    try {
      joined.addresses.push_back(net::tSocketAddress::FromText(text));
    } catch (const std::exception&) {
      throw EJoinAnswerException("the service sent an address that cannot be read");
    }
  }
  // A side that does not read as a number becomes 0 rather than failing the join.
  joined.side = foundation::TryStrToInt(results.Lookup(vms::kSideNumber)).value_or(0);
  joined.configuration = results.Lookup(vms::kConfiguration);
  joined.consultant_name = results.Lookup(vms::kDisplayName);
  joined.profile = results.Lookup(vms::kProfile);
  return joined;
}

}  // namespace kx::participant
