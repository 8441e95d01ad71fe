#include "mediation_server/participant_operations.h"

#include <crypto++/misc.h>

#include <memory>

#include "foundation/int_text.h"
#include "foundation/win1252.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "mediation/rpc/mediation_commands.h"
#include "mediation/rpc/vm_server_numbers.h"
#include "mediation_server/call_parameters.h"
#include "mediation_server/caller_state.h"
#include "mediation_server/refusals.h"

namespace kx::mediation_server {

namespace vms = mediation::vms;

namespace {

using foundation::IntToStr;
using foundation::TIntStringMap;

std::string SessionKey(std::int32_t number) { return "sitzung:" + IntToStr(number); }
std::string AddressKey(std::string_view peer) { return "adresse:" + std::string(peer); }

bool SameSecret(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(a.data()),
                                   reinterpret_cast<const CryptoPP::byte*>(b.data()), a.size());
}

// Checks a session number and password; gives the live session or throws. Every failure
// counts for each key; while a key must wait, nothing is checked.
class SessionAccess {
 public:
  SessionAccess(ServiceContext& ctx, std::string unknown_record)
      : ctx_(ctx), unknown_record_(std::move(unknown_record)) {}

  SessionRecord Check(std::int32_t number, std::string_view password,
                      std::initializer_list<std::string_view> keys) {
    if (const auto wait = ctx_.throttle.WaitFor(keys); wait.count() > 0) {
      throw refusal::TryLater(wait);
    }
    const std::string secret = foundation::Utf8ToWin1252(password);
    const auto session = ctx_.sessions.FindLive(number);
    const bool matches = ctx_.hasher.Verify(secret, session ? session->password : unknown_record_);
    if (session && matches) return *session;
    if (!session) {
      const auto planned = ctx_.planned.Find(number);
      if (planned && SameSecret(foundation::Utf8ToWin1252(planned->session_password), secret)) {
        throw refusal::SessionNotOpen(number);
      }
    }
    ctx_.throttle.RecordFailure(keys);
    throw refusal::WrongSessionAccess();
  }

 private:
  ServiceContext& ctx_;
  // Checked against when there is no such session, so that the answer takes as long.
  const std::string unknown_record_;
};

std::string ParticipantConfig(ServiceContext& ctx, const SessionRecord& session) {
  std::string config;
  if (const auto contract = ctx.contracts.Find(session.contract)) {
    config = contract->participant_config;
  }
  if (!session.profile.empty()) {
    if (const auto profile = ctx.profiles.Find(session.contract, session.profile)) {
      config += profile->participant_config;
    }
  }
  return config;
}

// The contract of the live session the parameters name, when its password and ticket match.
std::int32_t CheckRegistration(SessionAccess& access, ServiceContext& ctx,
                               const TIntStringMap& params) {
  const std::int32_t number = IntParameter(params, vms::kSessionNumber);
  const std::string key = SessionKey(number);
  const SessionRecord session =
      access.Check(number, TextParameter(params, vms::kSessionPassword, kMaxShortText), {key});
  if (!SameSecret(session.ticket, TextParameter(params, vms::kTicket, kMaxShortText)) ||
      session.ticket.empty()) {
    ctx.throttle.RecordFailure({key});
    throw refusal::WrongSessionAccess();
  }
  ctx.throttle.RecordSuccess({key});
  return session.contract;
}

}  // namespace

void RegisterParticipantOperations(RpcServer& server, ServiceContext& ctx) {
  auto access = std::make_shared<SessionAccess>(ctx, ctx.hasher.Hash(""));

  server.Register(vms::kJoinSession, [&ctx, access](const TIntStringMap& params,
                                                    const CallContext& call) {
    const std::int32_t number = IntParameter(params, vms::kSessionNumber);
    const std::string session_key = SessionKey(number);
    const std::string address_key = AddressKey(call.peer_address);
    const SessionRecord session =
        access->Check(number, TextParameter(params, vms::kSessionPassword, kMaxShortText),
                      {session_key, address_key});
    ctx.throttle.RecordSuccess({session_key, address_key});

    ctx.sessions.UpdateSide(session.id, SessionStore::kParticipantSide, [&](SideData& side) {
      side.display_name = TextParameter(params, vms::kDisplayName, kMaxShortText);
      side.version = TextParameter(params, vms::kProgramVersion, kMaxShortText);
      side.language = TextParameter(params, vms::kLanguage, kMaxShortText);
      side.external_ip = call.peer_address;
    });
    {
      CallerState& caller = *call.caller;
      const std::lock_guard lock(caller.mutex);
      caller.joined_session = session.id;
      caller.joined_number = number;
    }

    auto answer = SessionConnectionData(ctx.relay, session.session_key, session.ticket);
    if (!session.own_connection.empty()) {
      const auto own = mediation::TVerbindungsDaten2::CreateFromString(session.own_connection);
      answer.addresses.insert(answer.addresses.end(), own->addresses.begin(), own->addresses.end());
    }
    const auto consultant = ctx.sessions.Side(session.id, SessionStore::kConsultantSide);
    return MakeResults({{vms::kConnectionData, answer.SaveToString()},
                        {vms::kSideNumber, IntToStr(SessionStore::kParticipantSide)},
                        {vms::kConfiguration, ParticipantConfig(ctx, session)},
                        {vms::kDisplayName, consultant ? consultant->display_name : ""},
                        {vms::kProfile, session.profile},
                        {vms::kServerMessage, ""}});
  });

  server.Register(vms::kCheckSessionTicket, [&ctx, access](const TIntStringMap& params,
                                                           const CallContext&) {
    return MakeResults({{vms::kContractNumber, IntToStr(CheckRegistration(*access, ctx, params))}});
  });

  server.Register(vms::kRegisterAtCommServer,
                  [&ctx, access](const TIntStringMap& params, const CallContext&) {
                    const std::int32_t contract = CheckRegistration(*access, ctx, params);
                    if (IntParameterOr(params, vms::kContractNumber, contract) != contract)
                      throw refusal::WrongSessionAccess();
                    return TIntStringMap{};
                  });
}

}  // namespace kx::mediation_server
