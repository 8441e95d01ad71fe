#pragma once
// TVMSProtBerater: the consultant's sign-in sequence.
//
//   the hook; GatherLocalData; ConnectServer("");
//   AuthorizationStep   "Get Authorization type:<tab>" GetAuthorizationType(vtnr, version, "DE",
//                       0); signed in; a new ping thread; the authorisation (RunAuthorization)
//   StartOptionsStep    "Get Start options:<tab>" GetStartOptions; the server's profiles, start
//                       options and planned sessions are kept; a planned session named by sinr
//                       is chosen; the configuration applied; ConfigurationComplete
//   StartScreenStep     the start screen as a dialog when there is something to choose
//   SendLocalDataStep; PrepareSessionStep   "Prepare Session:<tab>" with a fresh ticket;
//   CommServerStep      "Connect Communication Server <url>:<tab>" and
//                       "Register at Communication Server:<tab>" when the server flag is set;
//   close the start screen; publish the public state; connection time := now.
//
// A failure of the authorisation, of the start options, of the preparation or of the
// communication server reports the session end (once) before it is raised. Each server step
// logs its prefix followed by "OK" or "Error (<message>)".
//
// Threads: main thread, except PingStep, which runs on the ping thread while the main thread may
// make other calls (the proxy and the call client allow that). The ping thread reads the
// signed-in flag and the working session number and posts messages; nothing else.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mediation/objects/geplante_sitzung2.h"
#include "mediation/objects/profil.h"
#include "mediation/objects/start_option.h"
#include "mediation/protocol/vms_base_prot.h"
#include "mediation/protocol/vms_ping_thread.h"

namespace kx::mediation {

class TVMSProtBerater : public TVMSBaseProt {
 public:
  // Reports a session end that was not reported yet, stops the ping thread.
  ~TVMSProtBerater() override;

  void SetOnlineState(bool on) override;

  // The start screen reloads the options after a change. Logs, and on failure reports the
  // session end and raises.
  StartOptionsAnswer FetchStartOptions();
  // The start screen's handler for a planned session chosen by the user.
  void PlannedSessionChosen(std::int32_t number, const std::string& password,
                            const std::string& profile, const std::string& chosen_name,
                            const std::string& title);

  // The participant list changes the session password (and keeps the display name). Logs
  // "AendereTeilnehmernameUndSitzungspasswort: OK" or "...: Error (<message>)" and raises
  // failures; an unchanged password does nothing.
  void ChangeSessionPassword(const std::string& new_password);
  // The profile manager's operations; the contract number is filled in. Each logs
  // "Insert Profil: ", "Update Profile: " or "Delete Profile: " with "OK" or "Error (...)" and
  // raises failures.
  void InsertProfile(TProfil profile);
  void UpdateProfile(TProfil profile);
  void DeleteProfile(const TProfil& profile);

  // What the last GetStartOptions gave (the start screen and the profile list read them).
  const std::vector<TStartOption>& StartOptions() const { return start_options_; }
  const std::vector<TGeplanteSitzung2>& PlannedSessions() const { return planned_sessions_; }
  const std::vector<TProfil>& ServerProfiles() const { return server_profiles_; }
  bool HasServerProfile(const std::string& name) const;

 protected:
  explicit TVMSProtBerater(const ProtocolDependencies& dependencies);

  void SignOnSequence() override;
  void ReportSessionEnd(TTeilnehmerInfo* info) override;
  bool TakeConnectionData(const TVerbindungsDaten2& data) override;
  AuthorizeAnswer AuthorizeCall(const foundation::TStringStringMap& data) override;
  void KeepAuthorization(std::unique_ptr<TKXAutorisierung> authorization) override;

  // The role text of the registration at the communication server.
  virtual std::string RegistrationRole() const = 0;
  virtual void AuthorizationStep();
  virtual void StartOptionsStep();
  void StartScreenStep() override;
  virtual void PrepareSessionStep();
  virtual void CommServerStep();
  // One ping (on the ping thread): only while signed in; failures are ignored.
  virtual void PingStep(TVMSPingThread& thread);
  // This program's own addresses for the other side.
  virtual TVerbindungsDaten2 OwnConnectionData() = 0;

  void StopPing();
  // "<number>;<32 digits>;<32 digits>" from the secure random source.
  std::string NewTicket(std::int32_t number);

 private:
  void RunProfileCall(const char* prefix, const std::function<void()>& call);

  std::unique_ptr<TVMSPingThread> ping_thread_;
  std::unique_ptr<TKXAutorisierung> authorization_;
  std::vector<TStartOption> start_options_;
  std::vector<TGeplanteSitzung2> planned_sessions_;
  std::vector<TProfil> server_profiles_;
};

}  // namespace kx::mediation
