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

// A shared budget of failures per session: beyond it, whoever fails on that session waits
// after its very first failure. Failures are counted per source, so one party's guesses never
// lock another party out; the budget bounds guessing spread over many addresses.
constexpr int kSharedBudget = 10;

bool SameSecret(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(a.data()),
                                   reinterpret_cast<const CryptoPP::byte*>(b.data()), a.size());
}

// Who tries which session: the throttle's keys. The participant's join also counts the
// source's failures over all sessions, so one address cannot try number after number. A
// relay's check counts its client's address (parameter 101, believed only from the relays'
// own addresses) and not the relay's, which every relayed registration shares.
struct Attempt {
  Attempt(std::int32_t number, std::string_view peer, bool count_source)
      : target("sitzung:" + IntToStr(number)),
        source("adresse:" + std::string(peer)),
        pair(target + "@" + source),
        counts_source(count_source) {}

  std::string target, source, pair;
  bool counts_source;
};

// Checks a session number and password; gives the live session or throws. While the
// attempt's source must wait, nothing is checked.
class SessionAccess {
 public:
  explicit SessionAccess(ServiceContext& ctx) : ctx_(ctx) {}

  SessionRecord Check(std::int32_t number, std::string_view password, const Attempt& attempt) {
    const auto wait = attempt.counts_source ? ctx_.throttle.WaitFor({attempt.pair, attempt.source})
                                            : ctx_.throttle.WaitFor({attempt.pair});
    if (wait.count() > 0) throw refusal::TryLater(wait);
    const std::string secret = foundation::Utf8ToWin1252(password);
    const auto session = ctx_.sessions.FindLive(number);
    if (session && Matches(*session, secret)) return *session;
    if (!session) {
      // As long as a check of a known session, so the answer does not tell them apart.
      ctx_.passwords.CheckNothing(secret);
      const auto planned = ctx_.planned.Find(number);
      if (planned && SameSecret(foundation::Utf8ToWin1252(planned->session_password), secret)) {
        throw refusal::SessionNotOpen(number);
      }
    }
    Failed(attempt);
  }

  [[noreturn]] void Failed(const Attempt& attempt) {
    const bool budget_spent = ctx_.throttle.Failures(attempt.target) >= kSharedBudget;
    // The session's own count only measures the budget; nobody waits on it.
    ctx_.throttle.RecordFailure({attempt.target});
    ctx_.throttle.RecordFailure({attempt.pair}, budget_spent);
    if (attempt.counts_source) ctx_.throttle.RecordFailure({attempt.source});
    throw refusal::WrongSessionAccess();
  }

  void Succeeded(const Attempt& attempt) {
    ctx_.throttle.RecordSuccess({attempt.pair});
    if (attempt.counts_source) ctx_.throttle.RecordSuccess({attempt.source});
  }

 private:
  // The memo answers for sessions whose password it knows; the slow hash for the others
  // (sessions prepared before the service started), once each.
  bool Matches(const SessionRecord& session, const std::string& secret) {
    if (const auto known = ctx_.passwords.Check(session.id, session.password, secret)) {
      return *known;
    }
    if (!ctx_.hasher.Verify(secret, session.password)) return false;
    ctx_.passwords.Remember(session.id, session.password, secret);
    return true;
  }

  ServiceContext& ctx_;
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

// Whose attempt a ticket check is: the relay's client when a relay names it, else the caller.
// The caller's own address is not counted over all sessions: it may be a relay not listed
// among the sources, shared by all its clients.
Attempt RegistrationAttempt(const ServiceContext& ctx, std::int32_t number,
                            const TIntStringMap& params, std::string_view peer) {
  if (ctx.relay.IsSource(peer)) {
    const std::string client = params.Lookup(vms::kExternalIp);
    if (IsDottedAddress(client)) return Attempt(number, client, true);
  }
  return Attempt(number, peer, false);
}

// The contract of the live session the parameters name, when its password and ticket match.
std::int32_t CheckRegistration(ServiceContext& ctx, SessionAccess& access,
                               const TIntStringMap& params, std::string_view peer) {
  const std::int32_t number = IntParameter(params, vms::kSessionNumber);
  const Attempt attempt = RegistrationAttempt(ctx, number, params, peer);
  const SessionRecord session =
      access.Check(number, TextParameter(params, vms::kSessionPassword, kMaxShortText), attempt);
  if (!SameSecret(session.ticket, TextParameter(params, vms::kTicket, kMaxShortText)) ||
      session.ticket.empty()) {
    access.Failed(attempt);
  }
  access.Succeeded(attempt);
  return session.contract;
}

}  // namespace

void RegisterParticipantOperations(RpcServer& server, ServiceContext& ctx) {
  auto access = std::make_shared<SessionAccess>(ctx);

  server.Register(vms::kJoinSession, [&ctx, access](const TIntStringMap& params,
                                                    const CallContext& call) {
    const std::int32_t number = IntParameter(params, vms::kSessionNumber);
    const Attempt attempt(number, call.peer_address, true);
    const SessionRecord session =
        access->Check(number, TextParameter(params, vms::kSessionPassword, kMaxShortText), attempt);
    access->Succeeded(attempt);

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
                                                           const CallContext& call) {
    return MakeResults({{vms::kContractNumber,
                         IntToStr(CheckRegistration(ctx, *access, params, call.peer_address))}});
  });

  server.Register(vms::kRegisterAtCommServer, [&ctx, access](const TIntStringMap& params,
                                                             const CallContext& call) {
    const std::int32_t contract = CheckRegistration(ctx, *access, params, call.peer_address);
    if (IntParameterOr(params, vms::kContractNumber, contract) != contract)
      throw refusal::WrongSessionAccess();
    return TIntStringMap{};
  });
}

}  // namespace kx::mediation_server
