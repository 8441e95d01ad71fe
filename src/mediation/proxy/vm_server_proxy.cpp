/*
 * Turns each TVMServer operation into a single THttpRpc. The method fills the parameters by
 * number, and Run checks under the mutex that Bind has succeeded and copies the address. The
 * transport then runs the call outside the lock, and the Results helper reads the answer's fields.
 * Bind and Run share server_ and bound_. Until a Bind has succeeded, every operation fails in Run
 * before anything is sent. A result that may be absent is tested with Contains or OptionalInt
 * before it is read, so its absence leaves the answer field's default instead of throwing.
 */
#include "mediation/proxy/vm_server_proxy.h"

#include <utility>

#include "foundation/int_text.h"
#include "mediation/objects/counted_list.h"
#include "mediation/protocol/sign_in_texts.h"
#include "mediation/proxy/missing_result_exception.h"
#include "mediation/rpc/rpc_exceptions.h"
#include "mediation/rpc/vm_server_numbers.h"

namespace kx::mediation {
namespace {

using foundation::IntToStr;
using foundation::StrToInt;
using foundation::TStringStringMap;

// Reads the results of one answer, each by its number.
class Results {
 public:
  // Holds only a reference, so a Results must not outlive the call it reads; each method uses it
  // right after Run.
  explicit Results(const THttpRpc& call) : call_(call) {}

  std::string Text(std::int32_t number) const {
    // Every required read passes through here, so Int, Map, List and Object also throw
    // EMissingResultException naming the command and the first missing number.
    if (!call_.results().Contains(number)) throw EMissingResultException(call_.command(), number);
    return call_.Result(number);
  }
  // A missing result throws before StrToInt is tried, so the two failures stay distinct.
  std::int32_t Int(std::int32_t number) const { return StrToInt(Text(number)); }
  std::optional<std::int32_t> OptionalInt(std::int32_t number) const {
    if (!call_.results().Contains(number)) return std::nullopt;
    // A result that is present is still converted, so a non-numeric value fails instead of being
    // treated as absent.
    return StrToInt(call_.Result(number));
  }
  TStringStringMap Map(std::int32_t number) const {
    return TStringStringMap::CreateFromString(Text(number));
  }
  template <class T>
  std::vector<T> List(std::int32_t number) const {
    // ReadCountedList decodes the whole counted-list text into T objects.
    return ReadCountedList<T>(Text(number));
  }
  template <class T>
  T Object(std::int32_t number) const {
    // Moves the parsed object out of what CreateFromString returns, so T must be movable.
    return std::move(*T::CreateFromString(Text(number)));
  }

 private:
  const THttpRpc& call_;
};

// Turns a bool into the parameter text, for example true to "1" and false to "0"; SendLocalData
// uses it for the domain flag.
std::string Flag(bool value) { return value ? "1" : "0"; }

}  // namespace

void TVMServerProxy::Bind(const std::string& server) {
  {
    std::lock_guard lock(mutex_);
    // Binding again to the current address returns without a second sign-in. For example,
    // Bind("a") twice signs in once.
    if (bound_ && server_ == server) return;
    server_ = server;
    // bound_ is cleared before signing in, so Run throws during a sign-in at a new address instead
    // of sending calls there early.
    bound_ = false;
  }
  // The sign-in runs outside the lock so that IsBound, ServerAddress and Run on other threads are
  // not held up by it. If it throws, bound_ stays false.
  transport_.SignIn(server);
  std::lock_guard lock(mutex_);
  // A concurrent Bind to another address wins; this one then leaves the proxy as that one did.
  if (server_ == server) bound_ = true;
}

bool TVMServerProxy::IsBound() const {
  std::lock_guard lock(mutex_);
  return bound_;
}

std::string TVMServerProxy::ServerAddress() const {
  std::lock_guard lock(mutex_);
  return server_;
}

// The address is copied under the lock so that one call uses one address, even if Bind changes it
// meanwhile. The lock is released before transport_.Call so that Ping and the main thread's calls
// can overlap.
void TVMServerProxy::Run(THttpRpc& call) {
  std::string server;
  {
    std::lock_guard lock(mutex_);
    if (!bound_) throw EServerNotAccessableException(texts::kNotBound);
    server = server_;
  }
  transport_.Call(call, server);
}

AuthorizationTypeAnswer TVMServerProxy::GetAuthorizationType(std::int32_t contract_number,
                                                             const std::string& program_version,
                                                             const std::string& language,
                                                             std::int32_t argument) {
  THttpRpc call(vms::kGetAuthorizationType);
  call.SetParameter(vms::kContractNumber, IntToStr(contract_number));
  call.SetParameter(vms::kProgramVersion, program_version);
  call.SetParameter(vms::kLanguage, language);
  call.SetParameter(vms::kAuthorizationArgument, IntToStr(argument));
  Run(call);
  const Results results(call);
  AuthorizationTypeAnswer answer;
  // Results are read in this order, so when several are missing the exception names the first of
  // them, here 110.
  answer.session_number = results.Int(vms::kSessionNumber);
  answer.ping_interval = results.Int(vms::kPingInterval);
  answer.authorization_type = results.Int(vms::kAuthorizationType);
  answer.participant_authorization =
      results.OptionalInt(vms::kParticipantAuthorization).value_or(0);
  // The Contains check is needed because Map goes through Text, which would throw for an absent
  // 448. Without it, authorization_methods stays empty.
  if (call.results().Contains(vms::kAuthorizationMethods)) {
    answer.authorization_methods = results.Map(vms::kAuthorizationMethods);
  }
  return answer;
}

AuthorizeAnswer TVMServerProxy::Authorize(std::int32_t session_number,
                                          const TStringStringMap& data) {
  THttpRpc call(vms::kAuthorize);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  // The map is sent as its SaveToString text.
  call.SetParameter(vms::kAuthorizationData, data.SaveToString());
  Run(call);
  const Results results(call);
  AuthorizeAnswer answer;
  answer.roles = results.Text(vms::kAuthorizationResult);
  answer.configuration = results.Text(vms::kConfiguration);
  answer.message = results.Text(vms::kServerMessage);
  return answer;
}

StartOptionsAnswer TVMServerProxy::GetStartOptions(std::int32_t session_number) {
  THttpRpc call(vms::kGetStartOptions);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  Run(call);
  const Results results(call);
  StartOptionsAnswer answer;
  answer.start_options = results.List<TStartOption>(vms::kStartOptions);
  answer.option_values = results.Map(vms::kOptionValues);
  answer.planned_sessions = results.List<TGeplanteSitzung2>(vms::kPlannedSessions);
  answer.configuration = results.Text(vms::kConfiguration);
  // Profiles are read only when present, so an answer without 450 leaves the list empty. The
  // message after it is still required.
  if (call.results().Contains(vms::kProfiles)) {
    answer.profiles = results.List<TProfil>(vms::kProfiles);
  }
  answer.message = results.Text(vms::kServerMessage);
  return answer;
}

PrepareSessionAnswer TVMServerProxy::PrepareSession(const PrepareSessionRequest& request) {
  THttpRpc call(vms::kPrepareSession);
  // Both the current and the requested session number are sent, under two different parameter
  // numbers.
  call.SetParameter(vms::kCurrentSessionNumber, IntToStr(request.current_session_number));
  call.SetParameter(vms::kSessionNumber, IntToStr(request.requested_session_number));
  call.SetParameter(vms::kSessionPassword, request.session_password);
  call.SetParameter(vms::kProfile, request.profile);
  call.SetParameter(vms::kEist, request.eist.SaveToString());
  call.SetParameter(vms::kEisi, request.eisi.SaveToString());
  call.SetParameter(vms::kKomm, request.komm);
  call.SetParameter(vms::kComm, request.comm);
  call.SetParameter(vms::kConnectionData, request.own_connection.SaveToString());
  Run(call);
  const Results results(call);
  PrepareSessionAnswer answer;
  // The other side's connection data comes back under the same number, kConnectionData, that
  // carried own_connection out.
  answer.connection = results.Object<TVerbindungsDaten2>(vms::kConnectionData);
  answer.side_number = results.Int(vms::kSideNumber);
  answer.configuration = results.Text(vms::kConfiguration);
  answer.message = results.Text(vms::kServerMessage);
  return answer;
}

void TVMServerProxy::SendLocalData(std::int32_t session_number, std::int32_t side_number,
                                   const LocalData& data) {
  THttpRpc call(vms::kSendLocalData);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  call.SetParameter(vms::kSideNumber, IntToStr(side_number));
  call.SetParameter(vms::kLocalIp, data.local_ip);
  call.SetParameter(vms::kComputerName, data.computer_name);
  call.SetParameter(vms::kWindowsVersion, data.windows_version);
  call.SetParameter(vms::kUserName, data.user_name);
  call.SetParameter(vms::kDomain, data.domain);
  call.SetParameter(vms::kDomainFlag, Flag(data.domain_flag));
  // No result is read, so whatever the answer holds is ignored; only the transport's exceptions
  // can come out.
  Run(call);
}

RemoteSideData TVMServerProxy::ReceiveRemoteData(std::int32_t session_number,
                                                 std::int32_t other_side_number) {
  THttpRpc call(vms::kReceiveRemoteData);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  // The other side's number goes under the same kSideNumber parameter that carries this side's
  // number in the other calls.
  call.SetParameter(vms::kSideNumber, IntToStr(other_side_number));
  Run(call);
  const Results results(call);
  RemoteSideData data;
  data.program_version = results.Text(vms::kProgramVersion);
  data.language = results.Text(vms::kLanguage);
  data.external_ip = results.Text(vms::kExternalIp);
  data.local_ip = results.Text(vms::kLocalIp);
  data.computer_name = results.Text(vms::kComputerName);
  data.computer_alias = results.Text(vms::kComputerAlias);
  data.windows_version = results.Text(vms::kWindowsVersion);
  data.user_name = results.Text(vms::kUserName);
  data.domain = results.Text(vms::kDomain);
  // An absent flag reads as 0 and so false. Any non-zero number counts as true, for example "2"
  // gives true.
  data.domain_flag = results.OptionalInt(vms::kDomainFlag).value_or(0) != 0;
  return data;
}

ServerTexts TVMServerProxy::StartSession(std::int32_t session_number, std::int32_t side_number,
                                         const std::string& connection_role,
                                         const std::string& connection_protocol) {
  THttpRpc call(vms::kStartSession);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  call.SetParameter(vms::kSideNumber, IntToStr(side_number));
  call.SetParameter(vms::kConnectionRole, connection_role);
  call.SetParameter(vms::kConnectionProtocol, connection_protocol);
  Run(call);
  const Results results(call);
  ServerTexts texts;
  texts.configuration = results.Text(vms::kConfiguration);
  // Unlike Ping and EndSession, this answer's message is read from kServerMessage, not kMessage.
  texts.message = results.Text(vms::kServerMessage);
  return texts;
}

EndSessionAnswer TVMServerProxy::EndSession(const EndSessionRequest& request) {
  THttpRpc call(vms::kEndSession);
  call.SetParameter(vms::kSessionNumber, IntToStr(request.session_number));
  call.SetParameter(vms::kSideNumber, IntToStr(request.side_number));
  call.SetParameter(vms::kParticipantInfo, request.participant_info.SaveToString());
  // Here eisi is set before eist, the reverse of PrepareSession. Each operation keeps its own
  // parameter order.
  call.SetParameter(vms::kEisi, request.eisi.SaveToString());
  call.SetParameter(vms::kEist, request.eist.SaveToString());
  call.SetParameter(vms::kKomm, request.komm);
  call.SetParameter(vms::kComm, request.comm);
  call.SetParameter(vms::kRecordingPath, request.recording_path);
  Run(call);
  const Results results(call);
  EndSessionAnswer answer;
  // Both texts are required; an answer with only one of them throws.
  answer.message = results.Text(vms::kMessage);
  answer.second_text = results.Text(vms::kSecondText);
  return answer;
}

PingAnswer TVMServerProxy::Ping(std::int32_t session_number) {
  THttpRpc call(vms::kPing);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  Run(call);
  const Results results(call);
  PingAnswer answer;
  answer.terminal_server_actions = results.Text(vms::kTerminalServerActions);
  // 306 and 754 stay nullopt when absent, while 120 and 307 must be present and numeric.
  answer.value_306 = results.OptionalInt(vms::kPingValue306);
  // The next interval is read from kNextPingInterval, a different number from the kPingInterval
  // that GetAuthorizationType reads.
  answer.ping_interval = results.Int(vms::kNextPingInterval);
  answer.value_307 = results.Int(vms::kPingValue307);
  answer.value_754 = results.OptionalInt(vms::kPingValue754);
  answer.message = results.Text(vms::kMessage);
  answer.computer_alias = results.Text(vms::kComputerAlias);
  return answer;
}

std::string TVMServerProxy::SetStateOn(std::int32_t session_number) {
  THttpRpc call(vms::kSetStateOn);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  Run(call);
  // A temporary Results reads the single message result; a missing 109 throws.
  return Results(call).Text(vms::kMessage);
}

std::string TVMServerProxy::SetStateOff(std::int32_t session_number) {
  THttpRpc call(vms::kSetStateOff);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  Run(call);
  return Results(call).Text(vms::kMessage);
}

void TVMServerProxy::RegisterAtCommServer(std::int32_t session_number,
                                          const std::string& session_password,
                                          std::int32_t contract_number,
                                          const std::string& role_text, const std::string& ticket) {
  THttpRpc call(vms::kRegisterAtCommServer);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  call.SetParameter(vms::kSessionPassword, session_password);
  call.SetParameter(vms::kContractNumber, IntToStr(contract_number));
  // role_text is sent unchanged as the registration role.
  call.SetParameter(vms::kRegistrationRole, role_text);
  call.SetParameter(vms::kTicket, ticket);
  // No result is read, so success means only that the call itself did not throw.
  Run(call);
}

void TVMServerProxy::ChangeNameAndPassword(std::int32_t session_number, std::int32_t side_number,
                                           const std::string& display_name,
                                           const std::string& new_session_password) {
  THttpRpc call(vms::kChangeNameAndPassword);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  call.SetParameter(vms::kSideNumber, IntToStr(side_number));
  call.SetParameter(vms::kDisplayName, display_name);
  // The new password travels under the same kSessionPassword parameter that PrepareSession and
  // RegisterAtCommServer use.
  call.SetParameter(vms::kSessionPassword, new_session_password);
  Run(call);
}

void TVMServerProxy::InsertProfile(std::int32_t session_number, const TProfil& profile) {
  THttpRpc call(vms::kInsertProfile);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  call.SetParameter(vms::kProfile, profile.SaveToString());
  Run(call);
}

void TVMServerProxy::UpdateProfile(std::int32_t session_number, const TProfil& profile) {
  THttpRpc call(vms::kUpdateProfile);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  call.SetParameter(vms::kProfile, profile.SaveToString());
  // The profile number is sent separately as well as inside the profile text.
  call.SetParameter(vms::kProfileNumber, IntToStr(profile.profile_number));
  Run(call);
}

void TVMServerProxy::DeleteProfile(std::int32_t session_number, std::int32_t profile_number) {
  THttpRpc call(vms::kDeleteProfile);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  call.SetParameter(vms::kProfileNumber, IntToStr(profile_number));
  // Only the number identifies the profile to delete; no profile text is sent.
  Run(call);
}

namespace {

// Shared builder for the three user operations, which differ only in their command number. The
// call is returned by value and then run by the caller.
THttpRpc UserCall(std::int32_t command, std::int32_t session_number,
                  const TStringStringMap& user_data) {
  THttpRpc call(command);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  call.SetParameter(vms::kUserData, user_data.SaveToString());
  return call;
}

}  // namespace

void TVMServerProxy::InsertUser(std::int32_t session_number, const TStringStringMap& user_data) {
  THttpRpc call = UserCall(vms::kInsertUser, session_number, user_data);
  Run(call);
}

void TVMServerProxy::UpdateUser(std::int32_t session_number, const TStringStringMap& user_data) {
  THttpRpc call = UserCall(vms::kUpdateUser, session_number, user_data);
  Run(call);
}

void TVMServerProxy::DeleteUser(std::int32_t session_number, const TStringStringMap& user_data) {
  THttpRpc call = UserCall(vms::kDeleteUser, session_number, user_data);
  Run(call);
}

foundation::TSStringList TVMServerProxy::GetUsers(std::int32_t session_number,
                                                  const std::string& filter) {
  THttpRpc call(vms::kGetUsers);
  call.SetParameter(vms::kSessionNumber, IntToStr(session_number));
  call.SetParameter(vms::kUserFilter, filter);
  Run(call);
  // The whole 447 text is parsed into a string list; each entry is left as a string map text for
  // the caller to read.
  return foundation::TSStringList::CreateFromString(Results(call).Text(vms::kUsers));
}

InsertPlannedSessionAnswer TVMServerProxy::InsertPlannedSession(const TGeplanteSitzung& session,
                                                                const std::string& language) {
  THttpRpc call(vms::kInsertPlannedSession);
  // No session number is sent; the planned session's own text and the language are the only
  // parameters.
  call.SetParameter(vms::kPlannedSession, session.SaveToString());
  call.SetParameter(vms::kLanguage, language);
  Run(call);
  const Results results(call);
  InsertPlannedSessionAnswer answer;
  answer.message = results.Text(vms::kMessage);
  // The new planned session's number is required and must be numeric; a missing or non-numeric 124
  // throws after the insert already happened on the server.
  answer.session_number = results.Int(vms::kPlannedSessionNumber);
  return answer;
}

std::string TVMServerProxy::UpdatePlannedSession(const TGeplanteSitzung& session,
                                                 const std::string& language) {
  THttpRpc call(vms::kUpdatePlannedSession);
  // Same two parameters as InsertPlannedSession, but only the message comes back.
  call.SetParameter(vms::kPlannedSession, session.SaveToString());
  call.SetParameter(vms::kLanguage, language);
  Run(call);
  return Results(call).Text(vms::kMessage);
}

std::string TVMServerProxy::DeletePlannedSession(std::int32_t planned_session_number,
                                                 const std::string& language) {
  THttpRpc call(vms::kDeletePlannedSession);
  // The number goes under kPlannedSessionNumber, the same one InsertPlannedSession reads back, so
  // the value returned by the insert can be passed here directly.
  call.SetParameter(vms::kPlannedSessionNumber, IntToStr(planned_session_number));
  call.SetParameter(vms::kLanguage, language);
  Run(call);
  return Results(call).Text(vms::kMessage);
}

}  // namespace kx::mediation
