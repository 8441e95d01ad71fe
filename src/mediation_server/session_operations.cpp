/*
 * Registers the session operations of the consultant and participant programs with the RPC server.
 * Each operation locks its caller's state for the whole call, finds the caller's side with SideOf,
 * and reads or writes the session's store record. The consultant prepares a session first: that
 * writes the store id into caller.prepared, which PreparedSideOf needs, and remembers the session
 * password. Local data sent before preparing is kept in the caller state and copied into the
 * session when it is prepared.
 */
#include "mediation_server/session_operations.h"

#include <array>

#include "foundation/hex_text.h"
#include "foundation/int_text.h"
#include "foundation/win1252.h"
#include "mediation/objects/teilnehmer_info.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "mediation/rpc/vm_server_numbers.h"
#include "mediation_server/call_parameters.h"
#include "mediation_server/caller_state.h"
#include "mediation_server/refusals.h"
#include "mediation_server/text_case.h"

namespace kx::mediation_server {

namespace vms = mediation::vms;

namespace {

using foundation::IntToStr;
using foundation::TIntStringMap;

constexpr std::size_t kMaxOwnAddresses = 64;

// The caller's side in the session of `number`, and the session's store id (0 while a
// consultant's number is not prepared).
struct CallSide {
  std::int64_t session = 0;
  std::int32_t side = 0;
};

CallSide SideOf(const CallerState& caller, std::int32_t number) {
  // The participant case is checked first, so a participant who joined needs no authorisation or
  // own number.
  if (caller.joined_number != 0 && number == caller.joined_number) {
    return {caller.joined_session, SessionStore::kParticipantSide};
  }
  RequireAuthorised(caller);
  RequireOwnNumber(caller, number);
  const auto prepared = caller.prepared.find(number);
  return {prepared == caller.prepared.end() ? 0 : prepared->second, SessionStore::kConsultantSide};
}

// The side a call names must be the caller's own; the consultant's program names side 0 until
// its session is prepared.
void CheckOwnSide(const CallSide& side, std::int32_t named) {
  // For a consultant, either 0 or the consultant side passes; a participant must name its own side
  // exactly.
  const bool ok = named == side.side || (named == 0 && side.side == SessionStore::kConsultantSide);
  if (!ok) throw refusal::BadData("Seitennummer");
}

CallSide PreparedSideOf(const CallerState& caller, const TIntStringMap& params) {
  const std::int32_t number = IntParameter(params, vms::kSessionNumber);
  const CallSide side = SideOf(caller, number);
  // Calls that need a store record refuse a number this caller has not prepared.
  if (side.session == 0) throw refusal::SessionNotOpen(number);
  return side;
}

// May the caller prepare a session under `requested`? Its own numbers, a planned session it
// sees, its own live session again, or a number nobody uses (a fixed number of the
// deployment). Refuses with "number taken" otherwise.
void CheckRequestedNumber(ServiceContext& ctx, const CallerState& caller, std::int32_t requested) {
  // Numbers of zero or below are refused as bad data before any lookup.
  if (requested <= 0) throw refusal::BadData("Sitzungsnummer");
  // A live session under the number is the caller's own if it prepared that number in this
  // sign-in, or if it has the same contract and, ignoring case, the same consultant identity.
  if (const auto live = ctx.sessions.FindLive(requested)) {
    // Prepared again after the consultant program restarted: the same contract and user ID
    // (sign-ins without user IDs cannot be told apart).
    const bool own = caller.prepared.count(requested) != 0 ||
                     (live->contract == caller.contract &&
                      SameTextIgnoringCase(live->consultant, caller.identity));
    if (!own) throw refusal::NumberTaken(requested);
    return;
  }
  // Own numbers pass. A planned session passes only if the caller may see it, and a number nobody
  // uses passes.
  if (caller.Owns(requested)) return;
  if (const auto planned = ctx.planned.Find(requested)) {
    if (!MaySeePlannedSession(caller, *planned)) throw refusal::NumberTaken(requested);
  }
}

void ApplyLocalData(SideData& side, const TIntStringMap& params, std::string_view peer) {
  // The external address is the peer address the server saw, not a value the client sends.
  side.external_ip = std::string(peer);
  side.local_ip = TextParameter(params, vms::kLocalIp, kMaxShortText);
  side.computer = TextParameter(params, vms::kComputerName, kMaxShortText);
  side.windows_version = TextParameter(params, vms::kWindowsVersion, kMaxShortText);
  side.user_name = TextParameter(params, vms::kUserName, kMaxShortText);
  side.domain = TextParameter(params, vms::kDomain, kMaxShortText);
  // A missing domain flag counts as 0.
  side.domain_flag = IntParameterOr(params, vms::kDomainFlag, 0);
}

}  // namespace

// The configuration a consultant's answer carries: the client applies each one in place of the
// last, so every answer repeats the contract's consultant configuration.
std::string ConsultantConfig(ServiceContext& ctx, const CallerState& caller) {
  // Empty when the caller's contract is not found.
  const auto contract = ctx.contracts.Find(caller.contract);
  return contract ? contract->consultant_config : std::string();
}

std::string NewSessionKey(platform::SecureRandom& random) {
  // 32 random bytes become a 64-character hexadecimal key.
  std::array<std::uint8_t, 32> bytes{};
  random.Fill(bytes);
  return foundation::HexEncode(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void RegisterSessionOperations(RpcServer& server, ServiceContext& ctx) {
  server.Register(
      vms::kPrepareSession, [&ctx](const TIntStringMap& params, const CallContext& call) {
        CallerState& caller = *call.caller;
        const std::lock_guard lock(caller.mutex);
        RequireRole(caller, kRoleConsultant);
        // Besides the consultant role, the caller must own the number it currently works under.
        RequireOwnNumber(caller, IntParameter(params, vms::kCurrentSessionNumber));
        const std::int32_t requested = IntParameter(params, vms::kSessionNumber);
        CheckRequestedNumber(ctx, caller, requested);

        // Without connection data the client has no own ticket or addresses, and an empty object
        // is stored.
        const auto own = params.Lookup(vms::kConnectionData).empty()
                             ? mediation::TVerbindungsDaten2{}
                             : ObjectParameter<mediation::TVerbindungsDaten2>(
                                   params, vms::kConnectionData, "Verbindungsdaten");
        // Ticket length and address count are bounded before the object goes into the store.
        if (own.ticket.size() > kMaxShortText || own.addresses.size() > kMaxOwnAddresses) {
          throw refusal::BadData("Verbindungsdaten");
        }
        SessionRecord record;
        record.number = requested;
        record.contract = caller.contract;
        record.consultant = caller.identity;
        // The password is hashed from its Windows-1252 form; the memo keeps the plain text beside
        // its hash record under the store id.
        const std::string password =
            foundation::Utf8ToWin1252(TextParameter(params, vms::kSessionPassword, kMaxShortText));
        record.password = ctx.hasher.Hash(password);
        record.session_key = NewSessionKey(ctx.random);
        record.ticket = own.ticket;
        record.own_connection = own.SaveToString();
        record.profile = TextParameter(params, vms::kProfile, kMaxShortText);
        record.eist = TextParameter(params, vms::kEist);
        record.eisi = TextParameter(params, vms::kEisi);
        record.komm = TextParameter(params, vms::kKomm);
        record.comm = TextParameter(params, vms::kComm);
        record.prepared_at = ctx.clock.Now();
        // Starts from the local data the consultant sent before preparing; a planned session's
        // display name replaces the name that was sent.
        SideData consultant = caller.consultant_side;
        if (const auto planned = ctx.planned.Find(requested)) {
          consultant.display_name = planned->display_name;
        }
        const std::int64_t id = ctx.sessions.Open(record, consultant);
        ctx.passwords.Remember(id, record.password, password);

        // Records the number as the caller's working number and as one of its own, and maps it to
        // the store id that PreparedSideOf needs.
        caller.working_number = requested;
        caller.own_numbers.insert(requested);
        caller.prepared[requested] = id;
        // The answer carries the relays, the new session key and the ticket the client sent.
        const auto answer = SessionConnectionData(ctx.relay, record.session_key, record.ticket);
        return MakeResults({{vms::kConnectionData, answer.SaveToString()},
                            {vms::kSideNumber, IntToStr(SessionStore::kConsultantSide)},
                            {vms::kConfiguration, ConsultantConfig(ctx, caller)},
                            {vms::kServerMessage, ""}});
      });

  server.Register(vms::kSendLocalData,
                  [&ctx](const TIntStringMap& params, const CallContext& call) {
                    CallerState& caller = *call.caller;
                    const std::lock_guard lock(caller.mutex);
                    const CallSide side = SideOf(caller, IntParameter(params, vms::kSessionNumber));
                    CheckOwnSide(side, IntParameter(params, vms::kSideNumber));
                    // Consultant data also goes into the caller state, so a later prepare copies
                    // it into the new session.
                    if (side.side == SessionStore::kConsultantSide) {
                      ApplyLocalData(caller.consultant_side, params, call.peer_address);
                    }
                    // The store is written only once the number is prepared or joined.
                    if (side.session != 0) {
                      ctx.sessions.UpdateSide(side.session, side.side, [&](SideData& data) {
                        ApplyLocalData(data, params, call.peer_address);
                      });
                    }
                    return TIntStringMap{};
                  });

  server.Register(
      vms::kReceiveRemoteData, [&ctx](const TIntStringMap& params, const CallContext& call) {
        CallerState& caller = *call.caller;
        const std::lock_guard lock(caller.mutex);
        const CallSide side = PreparedSideOf(caller, params);
        // The other side is 3 minus the caller's, and the call must name that side.
        const std::int32_t other = 3 - side.side;
        if (IntParameter(params, vms::kSideNumber) != other) throw refusal::BadData("Seitennummer");
        // A side with no stored data gives a default SideData.
        const SideData data = ctx.sessions.Side(side.session, other).value_or(SideData{});
        return MakeResults({{vms::kProgramVersion, data.version},
                            {vms::kLanguage, data.language},
                            {vms::kExternalIp, data.external_ip},
                            {vms::kLocalIp, data.local_ip},
                            {vms::kComputerName, data.computer},
                            {vms::kComputerAlias, data.alias},
                            {vms::kWindowsVersion, data.windows_version},
                            {vms::kUserName, data.user_name},
                            {vms::kDomain, data.domain},
                            {vms::kDomainFlag, IntToStr(data.domain_flag)}});
      });

  server.Register(vms::kStartSession, [&ctx](const TIntStringMap& params, const CallContext& call) {
    CallerState& caller = *call.caller;
    const std::lock_guard lock(caller.mutex);
    const CallSide side = PreparedSideOf(caller, params);
    CheckOwnSide(side, IntParameter(params, vms::kSideNumber));
    ctx.sessions.UpdateSide(side.session, side.side, [&](SideData& data) {
      data.connection_role = TextParameter(params, vms::kConnectionRole, kMaxShortText);
      data.protocol = TextParameter(params, vms::kConnectionProtocol, kMaxShortText);
    });
    ctx.sessions.MarkStarted(side.session, side.side, ctx.clock.Now());
    // Only the consultant's answer repeats the contract configuration; a participant gets an empty
    // one.
    const bool consultant = side.side == SessionStore::kConsultantSide;
    return MakeResults({{vms::kConfiguration, consultant ? ConsultantConfig(ctx, caller) : ""},
                        {vms::kServerMessage, ""}});
  });

  server.Register(vms::kEndSession, [&ctx](const TIntStringMap& params, const CallContext& call) {
    CallerState& caller = *call.caller;
    const std::lock_guard lock(caller.mutex);
    const CallSide side = SideOf(caller, IntParameter(params, vms::kSessionNumber));
    // The side number may be left out, which passes CheckOwnSide only for a consultant.
    CheckOwnSide(side, IntParameterOr(params, vms::kSideNumber, 0));
    SideEnd end;
    end.info = TextParameter(params, vms::kParticipantInfo);
    // Participant information is read as an object and saved again, so the store keeps it in the
    // object's own text form.
    if (!end.info.empty()) {
      end.info =
          ParseObject<mediation::TTeilnehmerInfo>(end.info, "Teilnehmerinformation").SaveToString();
    }
    end.eisi = TextParameter(params, vms::kEisi);
    end.eist = TextParameter(params, vms::kEist);
    end.komm = TextParameter(params, vms::kKomm);
    end.comm = TextParameter(params, vms::kComm);
    end.recording = TextParameter(params, vms::kRecordingPath, kMaxShortText);
    // A sign-in that failed before its session was prepared reports an end too; there is
    // nothing to record then.
    if (side.session != 0) ctx.sessions.MarkEnded(side.session, side.side, end, ctx.clock.Now());
    return MakeResults({{vms::kMessage, ""}, {vms::kSecondText, ""}});
  });

  server.Register(
      vms::kChangeNameAndPassword, [&ctx](const TIntStringMap& params, const CallContext& call) {
        CallerState& caller = *call.caller;
        const std::lock_guard lock(caller.mutex);
        const CallSide side = PreparedSideOf(caller, params);
        // Only the consultant's side may change name and password; a participant is refused as
        // lacking the consultant role.
        if (side.side != SessionStore::kConsultantSide) throw refusal::MissingRole(kRoleConsultant);
        CheckOwnSide(side, IntParameter(params, vms::kSideNumber));
        const std::string name = TextParameter(params, vms::kDisplayName, kMaxShortText);
        const std::string password =
            foundation::Utf8ToWin1252(TextParameter(params, vms::kSessionPassword, kMaxShortText));
        const std::string password_record = ctx.hasher.Hash(password);
        // Store, memo and both copies of the display name are updated, so later prepares and
        // answers see the new name and password.
        ctx.sessions.ChangePassword(side.session, password_record);
        ctx.passwords.Remember(side.session, password_record, password);
        ctx.sessions.UpdateSide(side.session, side.side,
                                [&](SideData& data) { data.display_name = name; });
        caller.consultant_side.display_name = name;
        return TIntStringMap{};
      });
}

}  // namespace kx::mediation_server
