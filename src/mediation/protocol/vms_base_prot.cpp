/*
 * Implements the plain protocol object's session reporting. The start reports to the server and
 * then fetches the other side's data. The end reports with the filled participant info and writes
 * the session record. Each server step logs its prefix with "OK" or the error and passes failures
 * on, except that the end writes its record before raising one. The sign-in hooks stay empty here:
 * no credentials are sent, and an accepted authorisation is discarded.
 */
#include "mediation/protocol/vms_base_prot.h"

#include <utility>

#include "sysutil/computer_names.h"
#include "sysutil/local_ip.h"
#include "sysutil/os_version.h"
#include "sysutil/program_version.h"

namespace kx::mediation {

// The authorisation context borrows the configuration, login panel, facts, directory and log from
// the dependencies.
TVMSBaseProt::TVMSBaseProt(const ProtocolDependencies& dependencies)
    : TVMSNeuProt(dependencies),
      authorization_context_{deps_.konfig, deps_.login_panel, deps_.facts, deps_.directory,
                             deps_.log} {
  program_version_ = sysutil::ProgramVersion();
}

std::unique_ptr<tSMProt> TVMSBaseProt::Create(const ProtocolDependencies& dependencies) {
  return std::make_unique<TVMSBaseProt>(dependencies);
}

void TVMSBaseProt::ReportSessionStart() {
  // The start time is set before the call, so it stays set even when StartSession fails.
  start_time_ = deps_.clock.Now();
  deps_.konfig.SetSessionStartTime(start_time_);
  const char* prefix = "Start Session:<tab>";
  try {
    const ServerTexts answer = proxy_->StartSession(working_session_number_, working_side_number_,
                                                    session_role_, session_protocol_);
    Log(std::string(prefix) + "OK");
    deps_.konfig.ApplyServerConfig(answer.configuration);
    if (deps_.show_news) deps_.show_news(answer.message);
  } catch (const std::exception& error) {
    LogError(prefix, error);
    throw;
  }
  // Runs only after StartSession succeeded, since a failure is rethrown above.
  ReceiveRemoteDataStep();
}

void TVMSBaseProt::ReceiveRemoteDataStep() {
  const char* prefix = "Receive remote protocol data:<tab>";
  try {
    // 3 - side is the other side: side 1 asks for side 2's data and side 2 for side 1's.
    remote_ = proxy_->ReceiveRemoteData(working_session_number_, 3 - working_side_number_);
    Log(std::string(prefix) + "OK");
  } catch (const std::exception& error) {
    LogError(prefix, error);
    throw;
  }
}

void TVMSBaseProt::ReportSessionEnd(TTeilnehmerInfo* info) {
  config::TClientProgrammKonfig& konfig = deps_.konfig;
  TTeilnehmerInfo empty;
  // Without info, a local empty one is reported and written to the record.
  TTeilnehmerInfo& reported = info != nullptr ? *info : empty;
  if (info != nullptr) {
    info->side_number = working_side_number_;
    info->display_name = working_display_name_;
    info->contract_number = konfig.Get(config::IntKey::vtnr);
  }
  const auto comments = konfig.SessionComments();
  EndSessionRequest request;
  request.session_number = working_session_number_;
  request.side_number = working_side_number_;
  request.participant_info = reported;
  request.eisi = konfig.Get(config::MapKey::eisi);
  request.eist = konfig.Get(config::MapKey::eist);
  request.komm = comments[0];
  request.comm = comments[1];
  request.recording_path = RecordingPath();

  const char* prefix = "End Session:<tab>";
  EndSessionAnswer answer;
  // The failure is held rather than rethrown, so the session record below is written either way.
  std::exception_ptr failure;
  try {
    answer = proxy_->EndSession(request);
    Log(std::string(prefix) + "OK");
  } catch (const std::exception& error) {
    LogError(prefix, error);
    failure = std::current_exception();
  }
  if ((konfig.Get(config::BoolKey::bzle) || konfig.Get(config::BoolKey::bzpe)) &&
      deps_.write_session_record) {
    deps_.write_session_record(RecordHeader(), RecordLine(reported));
  }
  // Rethrown only now, after the record; the exit text is then left unchanged.
  if (failure) std::rethrow_exception(failure);
  if (!answer.message.empty() || !answer.second_text.empty()) {
    SetExitText(answer.message, answer.second_text);
  }
}

bool TVMSBaseProt::TakeConnectionData(const TVerbindungsDaten2& data) {
  connection_data = std::make_unique<TVerbindungsDaten2>(data);
  // Only a non-empty ticket goes to the ticket store; the session key and the server use are taken
  // in every case.
  if (!data.ticket.empty()) deps_.tickets.Add(data.ticket);
  session_key = data.session_key;
  comm_server_used = data.UsesCommServer();
  return comm_server_used;
}

void TVMSBaseProt::GatherLocalData() {
  const sysutil::SystemFacts& facts = deps_.facts;
  local_.windows_version = sysutil::WindowsVersionText(facts);
  local_.local_ip = sysutil::LocalIpAddress(facts, deps_.konfig.Get(config::TextKey::macf));
  local_.computer_name = sysutil::ComputerName(facts);
  local_.user_name = sysutil::WindowsUserName(facts);
  const sysutil::DomainInfo domain = sysutil::WindowsDomain(facts);
  local_.domain = domain.domain;
  local_.domain_flag = domain.on_domain;
}

void TVMSBaseProt::ConfigurationComplete() {
  if (on_configuration_complete) on_configuration_complete();
}

void TVMSBaseProt::SendLocalDataStep() {
  config::TClientProgrammKonfig& konfig = deps_.konfig;
  // Sends only when wuss or liss is on or prod is "TRI"; otherwise nothing is sent and nothing is
  // logged.
  if (!konfig.Get(config::BoolKey::wuss) && !konfig.Get(config::BoolKey::liss) &&
      konfig.Get(config::TextKey::prod) != "TRI") {
    return;
  }
  const char* prefix = "Send local protocol data:<tab>";
  try {
    proxy_->SendLocalData(working_session_number_, working_side_number_, local_);
    Log(std::string(prefix) + "OK");
  } catch (const std::exception& error) {
    LogError(prefix, error);
    throw;
  }
}

AuthorizeAnswer TVMSBaseProt::AuthorizeCall(const foundation::TStringStringMap&) { return {}; }

// The authorisation is destroyed when this returns.
void TVMSBaseProt::KeepAuthorization(std::unique_ptr<TKXAutorisierung>) {}

}  // namespace kx::mediation
