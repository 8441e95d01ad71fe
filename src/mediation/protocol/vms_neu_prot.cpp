/*
 * Holds the sign-in frame that the mediation protocols share. SignOn runs the subclass's
 * SignOnSequence again and again until it returns or fails. ConnectServer binds the owned proxy to
 * a given or resolved mediation server. The session end goes through the subclass's
 * ReportSessionEnd, and only after the atomic signed_in_ flag has been swapped from true to false.
 * RecordHeader and RecordLine build the session record from the configuration, the working state
 * the sequence filled in and the participant info. Log lines, exit text and server messages go
 * through optional callbacks in deps_ and are dropped when those are empty.
 */
#include "mediation/protocol/vms_neu_prot.h"

#include <filesystem>
#include <utility>

#include "mediation/auth/abort.h"
#include "mediation/protocol/protocol_exceptions.h"
#include "mediation/protocol/session_record_text.h"
#include "mediation/protocol/sign_in_texts.h"
#include "mediation/rpc/rpc_exceptions.h"
#include "net/url_host.h"

namespace kx::mediation {
namespace {

using config::BoolKey;
using config::IntKey;
using config::TextKey;

// The start screen status shows only the host part of the URL. If the host comes back empty, or
// the parser rejects the URL, the whole URL is shown instead.
std::string HostForStatus(const std::string& url) {
  try {
    const std::string host = net::GetHostFromUrl(url);
    return host.empty() ? url : host;
  } catch (const net::EUrlException&) {
    return url;
  }
}

}  // namespace

TVMSNeuProt::TVMSNeuProt(const ProtocolDependencies& dependencies)
    : deps_(dependencies), proxy_(std::make_unique<TVMServerProxy>(deps_.transport)) {}

// EShowStartScreen restarts the sequence from its first step, so each step must cope with being
// run again. EAbort sets closing_, which ConnectServer checks while it waits. Any other error ends
// the sign-on with its message as the exit text.
bool TVMSNeuProt::SignOn() {
  for (;;) {
    try {
      SignOnSequence();
      // Setting the flag here marks the sign-in as active once the sequence returns, so a later
      // SignOff or EndSessionQuietly reports the end.
      signed_in_ = true;
      return true;
    } catch (const EShowStartScreen&) {
      continue;
    } catch (const EAbort&) {
      closing_ = true;
      Log("Program aborted");
      SetExitText("  ");
      return false;
    } catch (const std::exception& error) {
      SetExitText(error.what());
      return false;
    }
  }
}

// Role and protocol are stored before ReportSessionStart so the subclass can read them. started_
// stays true even when the report throws and false is returned.
bool TVMSNeuProt::BeginSession(const std::string& connection_role,
                               const std::string& connection_protocol) {
  try {
    started_ = true;
    session_role_ = connection_role;
    session_protocol_ = connection_protocol;
    ReportSessionStart();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TVMSNeuProt::SignOff(const std::string& participant_info_text) {
  // A text that cannot be read still ends the session, with what is known.
  TTeilnehmerInfo info;
  try {
    info = *TTeilnehmerInfo::CreateFromString(participant_info_text);
  } catch (const std::exception&) {
  }
  // The flag is swapped only after the text has been parsed. exchange clears it and returns the
  // old value in one step, so only the first of SignOff and EndSessionQuietly reports the end.
  if (!signed_in_.exchange(false)) return;
  try {
    ReportSessionEnd(&info);
  } catch (const std::exception&) {
  }
}

void TVMSNeuProt::ConnectServer(const std::string& url) {
  deps_.start_screen.EnterConnectingState();
  std::string candidate = url;
  // An empty url starts the resolver's round, seeded with vtnr and vmsu. The loop then moves on to
  // NextServerUrl after each unreachable server, until the resolver gives an empty string.
  if (url.empty()) {
    candidate = deps_.resolver.FirstServerUrl(deps_.konfig.Get(IntKey::vtnr),
                                              deps_.konfig.Get(TextKey::vmsu));
  }
  while (!candidate.empty()) {
    deps_.start_screen.SetStatusText(texts::kConnectingStatus + HostForStatus(candidate));
    const std::string prefix = "Connect Server " + candidate + ":<tab>";
    try {
      proxy_->Bind(candidate);
      Log(prefix + "OK");
      mediation_url_ = candidate;
      if (deps_.set_mediation_url) deps_.set_mediation_url(candidate);
      return;
    } catch (const EServerNotAccessableException& error) {
      LogError(prefix, error);
      // closing_ is checked both before and after pending messages are handled, because a message
      // handled there may request the close. The wait for the next server then ends in EAbort.
      if (closing_) throw EAbort();
      deps_.start_screen.ProcessPendingMessages();
      if (closing_) throw EAbort();
    } catch (const std::exception& error) {
      LogError(prefix, error);
      // Only an unreachable server leads on to the next candidate; any other failure ends the
      // connect at once.
      throw;
    }
    // With an explicit url the candidate becomes empty, so that url is tried only once. For
    // example, ConnectServer(x) failing as unreachable goes straight to the no-server exception.
    candidate = url.empty() ? deps_.resolver.NextServerUrl() : std::string();
  }
  Log("No Server found.");
  throw EVMSNeuProtException(texts::kNoMediationServer);
}

std::string TVMSNeuProt::RecordHeader() const {
  return SessionRecordHeader({deps_.konfig.Get(TextKey::kom1), deps_.konfig.Get(TextKey::kom2),
                              deps_.konfig.Get(BoolKey::cgsl), deps_.konfig.Get(BoolKey::ugsl)});
}

std::string TVMSNeuProt::RecordLine(const TTeilnehmerInfo& info) const {
  config::TClientProgrammKonfig& konfig = deps_.konfig;
  auto comments = konfig.SessionComments();
  // An empty comment takes the one given at start, and keeps it for later readers.
  if (comments[0].empty() || comments[1].empty()) {
    if (comments[0].empty()) comments[0] = konfig.Get(TextKey::komm);
    if (comments[1].empty()) comments[1] = konfig.Get(TextKey::comm);
    konfig.SetSessionComments(comments[0], comments[1]);
  }
  SessionRecordValues values;
  values.contract_number = info.contract_number;
  values.user_id = record_user_id_;
  values.first_comment = comments[0];
  values.second_comment = comments[1];
  values.session_number = working_session_number_;
  values.display_name = info.display_name;
  values.program_version = program_version_;
  values.windows_version = local_.windows_version;
  values.user_name = local_.user_name;
  values.local_ip = local_.local_ip;
  values.computer_name = local_.computer_name;
  values.connection_time = connection_time_;
  values.start_time = start_time_;
  values.now = deps_.clock.Now();
  values.role = info.connection_role;
  values.protocol = info.connection_protocol;
  values.bytes_sent = info.sent.total;
  values.bytes_received = info.received.total;
  values.recording_path = RecordingPath();
  values.exit_code = info.exit_code_text;
  values.remote = remote_;
  return SessionRecordLine({konfig.Get(TextKey::kom1), konfig.Get(TextKey::kom2),
                            konfig.Get(BoolKey::cgsl), konfig.Get(BoolKey::ugsl)},
                           values);
}

// An empty file name means there is no recording and gives an empty path, even if a directory is
// set. Otherwise the directory and file name are joined with the platform separator.
std::string TVMSNeuProt::RecordingPath() const {
  const std::string name = deps_.konfig.RecordingFileName();
  if (name.empty()) return {};
  return (std::filesystem::path(deps_.konfig.RecordingDirectory()) / name).string();
}

// Null info is passed on to the subclass, which must accept it. Failures are swallowed so this can
// run inside catch blocks and destructors before the original error is rethrown.
void TVMSNeuProt::EndSessionQuietly() {
  if (!signed_in_.exchange(false)) return;
  try {
    ReportSessionEnd(nullptr);
  } catch (const std::exception&) {
  }
}

void TVMSNeuProt::ShowServerMessage(const std::string& text) {
  if (!text.empty() && deps_.post_server_message) deps_.post_server_message(text);
}

void TVMSNeuProt::Log(std::string_view line) const {
  if (deps_.log) deps_.log(line);
}

void TVMSNeuProt::LogError(std::string_view prefix, const std::exception& error) const {
  Log(std::string(prefix) + "Error (" + error.what() + ")");
}

void TVMSNeuProt::SetExitText(std::string text, std::string link) const {
  if (deps_.set_exit_text) deps_.set_exit_text(std::move(text), std::move(link));
}

}  // namespace kx::mediation
