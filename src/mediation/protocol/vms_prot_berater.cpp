/*
 * Carries out the consultant's sign-in. SignOnSequence calls the steps in a fixed order; each
 * fills working_* fields, and the public session fields are copied from them only after the last
 * step. AuthorizationStep marks the sign-in active and starts the ping thread, whose PingStep
 * reads signed_in_ and working_session_number_ from that thread. ReportSessionEnd stops the thread
 * before reporting the end. A failing server step logs, reports the session end once through
 * EndSessionQuietly and rethrows. After sign-in the same object serves the start screen, the
 * participant list and the profile manager, using the proxy and the working session number.
 */
#include "mediation/protocol/vms_prot_berater.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "config/ascii_case.h"
#include "foundation/int_text.h"
#include "mediation/auth/abort.h"
#include "mediation/protocol/protocol_exceptions.h"
#include "mediation/protocol/sign_in_texts.h"
#include "net/socket_address.h"

namespace kx::mediation {
namespace {

using config::BoolKey;
using config::IntKey;
using config::MapKey;
using config::TextKey;

// Each of the two random parts of a ticket has this many decimal digits.
constexpr int kTicketDigits = 32;

// For example, 3 stays 3, while -1 or 300 become 255.
std::uint8_t AuthorizationTypeByte(std::int32_t type) {
  // A type outside the byte has no class of its own; 255 names none either.
  if (type < 0 || type > std::numeric_limits<std::uint8_t>::max()) return 255;
  return static_cast<std::uint8_t>(type);
}

}  // namespace

TVMSProtBerater::TVMSProtBerater(const ProtocolDependencies& dependencies)
    : TVMSBaseProt(dependencies) {}

// A still-active session is reported as ended first, and that report stops the ping thread.
// StopPing then covers the case where the flag was already cleared but a thread remains.
TVMSProtBerater::~TVMSProtBerater() {
  EndSessionQuietly();
  StopPing();
}

// Does nothing while not signed in. online_ changes only when the server call succeeds, and a
// failure leaves the old state without telling the caller.
void TVMSProtBerater::SetOnlineState(bool on) {
  if (!signed_in_) return;
  try {
    const std::int32_t number = working_session_number_;
    const std::string message = on ? proxy_->SetStateOn(number) : proxy_->SetStateOff(number);
    online_ = on;
    ShowServerMessage(message);
  } catch (const std::exception&) {
  }
}

void TVMSProtBerater::SignOnSequence() {
  GatherLocalData();
  ConnectServer("");
  AuthorizationStep();
  StartOptionsStep();
  StartScreenStep();
  SendLocalDataStep();
  PrepareSessionStep();
  CommServerStep();
  // The public fields are set only after every step has succeeded, so a restart or a failure
  // leaves the previously published values as they were.
  deps_.start_screen.Close();
  session_number = working_session_number_;
  session_password = working_password_;
  display_name = working_display_name_;
  side_number = working_side_number_;
  connection_time_ = deps_.clock.Now();
}

void TVMSProtBerater::AuthorizationStep() {
  const char* prefix = "Get Authorization type:<tab>";
  AuthorizationTypeAnswer answer;
  try {
    answer = proxy_->GetAuthorizationType(deps_.konfig.Get(IntKey::vtnr), program_version_, "DE",
                                          AuthorizationArgument());
    Log(std::string(prefix) + "OK");
  } catch (const std::exception& error) {
    // A failure here happens before signed_in_ is set in this round, so the end report matters
    // only when an earlier round left the flag set.
    LogError(prefix, error);
    EndSessionQuietly();
    throw;
  }
  // The server's number serves every later call until PrepareSessionStep may switch to the
  // requested number.
  working_session_number_ = answer.session_number;
  requested_session_number_ = answer.session_number;
  authorization_type = AuthorizationTypeByte(answer.authorization_type);
  authorization_flag = AuthorizationTypeByte(answer.participant_authorization);
  // The flag is set before the new thread starts so its first PingStep is not skipped. A thread
  // left from an earlier round is stopped first.
  signed_in_ = true;
  StopPing();
  // The lambda captures this, so the thread must be stopped before the object goes away, which the
  // destructor and ReportSessionEnd do.
  ping_thread_ =
      std::make_unique<TVMSPingThread>([this](TVMSPingThread& thread) { PingStep(thread); },
                                       answer.ping_interval, deps_.ping_second);
  try {
    AuthorizationOutcome outcome = RunAuthorization(
        authorization_type, answer.authorization_methods, deps_.authorization_registry,
        authorization_context_, *this, deps_.permissions);
    record_user_id_ = outcome.record_user_id;
    KeepAuthorization(std::move(outcome.authorization));
  } catch (...) {
    EndSessionQuietly();
    throw;
  }
}

// Called back by RunAuthorization and uses the session number given by GetAuthorizationType.
AuthorizeAnswer TVMSProtBerater::AuthorizeCall(const foundation::TStringStringMap& data) {
  return proxy_->Authorize(working_session_number_, data);
}

void TVMSProtBerater::KeepAuthorization(std::unique_ptr<TKXAutorisierung> authorization) {
  authorization_ = std::move(authorization);
}

StartOptionsAnswer TVMSProtBerater::FetchStartOptions() {
  const char* prefix = "Get Start options:<tab>";
  try {
    StartOptionsAnswer answer = proxy_->GetStartOptions(working_session_number_);
    Log(std::string(prefix) + "OK");
    // An empty profile list keeps the profiles from an earlier answer, while start options and
    // planned sessions are always replaced.
    if (!answer.profiles.empty()) server_profiles_ = answer.profiles;
    start_options_ = answer.start_options;
    planned_sessions_ = answer.planned_sessions;
    return answer;
  } catch (const std::exception& error) {
    LogError(prefix, error);
    EndSessionQuietly();
    throw;
  }
}

void TVMSProtBerater::StartOptionsStep() {
  const StartOptionsAnswer answer = FetchStartOptions();
  config::TClientProgrammKonfig& konfig = deps_.konfig;
  const std::int32_t sinr = konfig.Get(IntKey::sinr);
  const auto planned = std::find_if(
      planned_sessions_.begin(), planned_sessions_.end(),
      [sinr](const TGeplanteSitzung2& session) { return session.session_number == sinr; });
  // A planned session is taken only when sinr is positive and the server listed it. Otherwise sinr
  // becomes the server's number, and a profile name the server does not know is cleared. For
  // example, sinr 0 with server number 4711 stores 4711.
  if (sinr > 0 && planned != planned_sessions_.end()) {
    const TGeplanteSitzung2 chosen = *planned;
    PlannedSessionChosen(sinr, konfig.Get(TextKey::sipw), chosen.profile_name, chosen.display_name,
                         chosen.subject);
  } else {
    konfig.Set(IntKey::sinr, working_session_number_);
    if (!HasServerProfile(konfig.Get(TextKey::prof))) konfig.Set(TextKey::prof, "");
  }
  konfig.ApplyServerConfig(answer.configuration);
  ShowServerMessage(answer.message);
  ConfigurationComplete();
}

void TVMSProtBerater::PlannedSessionChosen(std::int32_t number, const std::string& password,
                                           const std::string& profile,
                                           const std::string& chosen_name,
                                           const std::string& title) {
  config::TClientProgrammKonfig& konfig = deps_.konfig;
  konfig.Set(IntKey::sinr, number);
  konfig.Set(TextKey::sipw, password);
  // A profile name the server does not know is stored as empty rather than kept.
  konfig.Set(TextKey::prof, HasServerProfile(profile) ? profile : std::string());
  // Unless the number equals the server's, requested and working numbers now differ. That makes
  // StartScreenStep skip the dialog and PrepareSessionStep ask for this session.
  requested_session_number_ = number;
  working_password_ = password;
  working_display_name_ = chosen_name;
  session_title = title;
}

bool TVMSProtBerater::HasServerProfile(const std::string& name) const {
  // Empty names never match. Other names compare ignoring ASCII case, so "Team" matches "TEAM".
  if (name.empty()) return false;
  return std::any_of(
      server_profiles_.begin(), server_profiles_.end(),
      [&name](const TProfil& profile) { return config::EqualsNoCase(profile.name, name); });
}

void TVMSProtBerater::StartScreenStep() {
  config::TClientProgrammKonfig& konfig = deps_.konfig;
  // There is no dialog when a profile is already chosen or a planned session replaced the server's
  // number.
  if (!konfig.Get(TextKey::prof).empty() || requested_session_number_ != working_session_number_) {
    return;
  }
  // Without sdan the dialog is skipped, and sdar is set and stored as 1.
  if (!konfig.Get(BoolKey::sdan)) {
    konfig.Set(BoolKey::sdar, true);
    konfig.StoreKeyInt("sdar", 1);
    return;
  }
  const bool nothing_to_choose = server_profiles_.empty() && planned_sessions_.empty();
  konfig.SetNothingToChoose(nothing_to_choose);
  // With sdar off and nothing to choose the dialog is skipped; with sdar on it is shown even when
  // the lists are empty.
  if (!konfig.Get(BoolKey::sdar) && nothing_to_choose) return;
  StartScreenChoice choice;
  // When stos is set or no screen exists, the default-constructed choice is used as it is.
  if (!konfig.Get(BoolKey::stos) && deps_.start_screen.Exists()) {
    choice = deps_.start_screen.ShowModal();
  }
  if (choice.result == StartScreenResult::kCancelled) throw EAbort();
  // A ticked box turns sdar off and stores it as 0.
  if (choice.check_box_ticked) {
    konfig.Set(BoolKey::sdar, false);
    konfig.StoreKeyInt("sdar", 0);
  }
}

std::string TVMSProtBerater::NewTicket(std::int32_t number) {
  // Each digit is '0' plus the value from Below(10). For example, number 12 gives "12;", 32
  // digits, ";" and 32 more digits: 2 + 1 + 32 + 1 + 32 = 68 characters.
  std::string ticket = foundation::IntToStr(number);
  for (int part = 0; part < 2; ++part) {
    ticket += ';';
    for (int i = 0; i < kTicketDigits; ++i) {
      ticket += static_cast<char>('0' + deps_.random.Below(10));
    }
  }
  return ticket;
}

void TVMSProtBerater::PrepareSessionStep() {
  config::TClientProgrammKonfig& konfig = deps_.konfig;
  const char* prefix = "Prepare Session:<tab>";
  try {
    PrepareSessionRequest request;
    request.own_connection = OwnConnectionData();
    // The number is settled before the ticket is made: the ticket names the session it is for.
    if (konfig.Get(IntKey::gsnr) > 0) requested_session_number_ = konfig.Get(IntKey::gsnr);
    request.own_connection.ticket = NewTicket(requested_session_number_);
    // A number the server gave that names no session, or that no ticket can name, would leave
    // the relay refusing every peer.
    if (requested_session_number_ <= 0 || !deps_.tickets.Add(request.own_connection.ticket)) {
      throw std::runtime_error(texts::InvalidSessionNumber(requested_session_number_));
    }
    // The display name falls back in this order: the name from a chosen planned session, then
    // sitn, then the fixed "Berater".
    if (working_display_name_.empty()) {
      working_display_name_ = konfig.Get(TextKey::sitn);
      if (working_display_name_.empty()) working_display_name_ = "Berater";
    }
    request.current_session_number = working_session_number_;
    request.requested_session_number = requested_session_number_;
    request.session_password = working_password_;
    request.profile = konfig.Get(TextKey::prof);
    request.eist = konfig.Get(MapKey::eist);
    request.eisi = konfig.Get(MapKey::eisi);
    request.komm = konfig.Get(TextKey::komm);
    request.comm = konfig.Get(TextKey::comm);
    const PrepareSessionAnswer answer = proxy_->PrepareSession(request);
    Log(std::string(prefix) + "OK");
    // Only once the server has accepted does the requested number become the working one and sinr.
    // A failure leaves the earlier number for the end report.
    working_session_number_ = requested_session_number_;
    konfig.Set(IntKey::sinr, requested_session_number_);
    working_side_number_ = answer.side_number;
    konfig.ApplyServerConfig(answer.configuration);
    TakeConnectionData(answer.connection);
    ShowServerMessage(answer.message);
  } catch (const std::exception& error) {
    LogError(prefix, error);
    EndSessionQuietly();
    throw;
  }
}

// Addresses with any kFlagsNotForSession bit set are dropped. connection_data is then replaced as
// a whole by the filtered copy, and the return value says whether a communication server is used.
bool TVMSProtBerater::TakeConnectionData(const TVerbindungsDaten2& data) {
  auto kept = std::make_unique<TVerbindungsDaten2>();
  for (const std::string& text : data.addresses) {
    if ((net::tSocketAddress::FromText(text).Flags() & net::tSocketAddress::kFlagsNotForSession) ==
        0) {
      kept->addresses.push_back(text);
    }
  }
  kept->session_key = data.session_key;
  kept->server_flag = data.server_flag;
  session_key = data.session_key;
  comm_server_used = data.UsesCommServer();
  connection_data = std::move(kept);
  return comm_server_used;
}

void TVMSProtBerater::CommServerStep() {
  // Skipped when there is no connection data or its server flag is 0.
  if (!connection_data || connection_data->server_flag == 0) return;
  std::string host;
  std::uint16_t port = 80;
  std::string prefix = "Connect Communication Server:<tab>";
  try {
    for (const std::string& text : connection_data->addresses) {
      const net::tSocketAddress address = net::tSocketAddress::FromText(text);
      if ((address.Flags() & net::tSocketAddress::kFlagPreferred) != 0 &&
          address.Protocol() == net::tProtokoll::HTTP) {
        host = address.HostText();
        if (address.Port() != 0) port = address.Port();
        break;
      }
    }
    const std::string url = port == 80
                                ? "http://" + host + "/kxserver"
                                : "http://" + host + ":" + foundation::IntToStr(port) + "/kxserver";
    // The prefix is updated at each stage so a logged error names the part that failed.
    prefix = "Connect Communication Server " + url + ":<tab>";
    // A separate proxy is used for the registration; proxy_ stays bound to the mediation server.
    TVMServerProxy comm_server(deps_.transport);
    comm_server.Bind(url);
    Log(prefix + "OK");
    prefix = "Register at Communication Server:<tab>";
    const std::int32_t number = working_session_number_;
    comm_server.RegisterAtCommServer(number, working_password_, deps_.konfig.Get(IntKey::vtnr),
                                     RegistrationRole(),
                                     deps_.tickets.Get(static_cast<std::uint32_t>(number)));
    Log(prefix + "OK");
  } catch (const std::exception& error) {
    LogError(prefix, error);
    EndSessionQuietly();
    // Every failure here becomes the single no-communication-server error; the original message
    // appears only in the log.
    throw EVMSNeuProtException(texts::kNoCommunicationServer);
  }
}

void TVMSProtBerater::PingStep(TVMSPingThread& thread) {
  // Checked on each ping, so pings stop as soon as an end report clears the flag, even before the
  // thread is stopped.
  if (!signed_in_) return;
  try {
    const PingAnswer answer = proxy_->Ping(working_session_number_);
    // The server's interval applies to the next wait; a value below 1 counts as 1.
    thread.SetInterval(answer.ping_interval);
    ShowServerMessage(answer.message);
  } catch (const std::exception&) {
  }
}

// Stop joins the thread, so this must not run on the ping thread itself.
void TVMSProtBerater::StopPing() {
  if (ping_thread_) ping_thread_->Stop();
  ping_thread_.reset();
}

void TVMSProtBerater::ReportSessionEnd(TTeilnehmerInfo* info) {
  // The ping is stopped before the end is reported, so no ping follows the report.
  StopPing();
  TVMSBaseProt::ReportSessionEnd(info);
}

void TVMSProtBerater::ChangeSessionPassword(const std::string& new_password) {
  // An equal password skips the server call. The stored password changes only after the server has
  // accepted the new one.
  if (new_password == working_password_) return;
  const char* prefix = "AendereTeilnehmernameUndSitzungspasswort: ";
  try {
    proxy_->ChangeNameAndPassword(working_session_number_, working_side_number_,
                                  working_display_name_, new_password);
    Log(std::string(prefix) + "OK");
  } catch (const std::exception& error) {
    LogError(prefix, error);
    throw;
  }
  working_password_ = new_password;
  session_password = new_password;
}

void TVMSProtBerater::RunProfileCall(const char* prefix, const std::function<void()>& call) {
  try {
    call();
    Log(std::string(prefix) + "OK");
  } catch (const std::exception& error) {
    LogError(prefix, error);
    throw;
  }
}

void TVMSProtBerater::InsertProfile(TProfil profile) {
  // The contract number is always overwritten with vtnr. The profile is taken by value, so the
  // caller's copy is unchanged.
  profile.contract_number = deps_.konfig.Get(IntKey::vtnr);
  RunProfileCall("Insert Profil: ",
                 [&] { proxy_->InsertProfile(working_session_number_, profile); });
}

void TVMSProtBerater::UpdateProfile(TProfil profile) {
  profile.contract_number = deps_.konfig.Get(IntKey::vtnr);
  RunProfileCall("Update Profile: ",
                 [&] { proxy_->UpdateProfile(working_session_number_, profile); });
}

void TVMSProtBerater::DeleteProfile(const TProfil& profile) {
  RunProfileCall("Delete Profile: ",
                 [&] { proxy_->DeleteProfile(working_session_number_, profile.profile_number); });
}

}  // namespace kx::mediation
