#pragma once
// TVMSNeuProt: the frame of the sign-in at the mediation server. It owns the server proxy, tries
// the mediation servers in turn (ConnectServer), repeats the sign-in sequence when a step sends
// the user back to the start screen, turns the sequence's failures into the exit text, and
// writes the session record. The steps themselves are the subclasses'.
//
// SignOn:
//   repeat SignOnSequence until it returns (true) or fails:
//     EShowStartScreen  -> run the sequence again from its first step
//     EAbort            -> closing; log "Program aborted"; exit text "  "; false
//     anything else     -> exit text := its message; false
//
// The session end is reported at most once per sign-in: whoever reports it (SignOff, a failed
// step, the destructor) first clears the signed-in flag.
//
// Threads: main thread, except what the ping thread does in TVMSProtBerater.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "mediation/auth/run_authorization.h"
#include "mediation/objects/teilnehmer_info.h"
#include "mediation/protocol/protocol_dependencies.h"
#include "mediation/protocol/sm_prot.h"
#include "mediation/proxy/vm_server.h"
#include "mediation/proxy/vm_server_proxy.h"

namespace kx::mediation {

class TVMSNeuProt : public tSMProt, protected AuthorizationHost {
 public:
  bool SignOn() override;
  bool BeginSession(const std::string& connection_role,
                    const std::string& connection_protocol) override;
  void SignOff(const std::string& participant_info_text) override;

  // Binds the proxy to url, or, with an empty url, to the first mediation server that answers
  // (the resolver's round, seeded with vtnr and vmsu). Throws EAbort when the program is closing,
  // EVMSNeuProtException when no server answered, and any failure other than an unreachable
  // server as it comes.
  virtual void ConnectServer(const std::string& url);

  // The proxy for the managers that call the server with this object's session number.
  TVMServerProxy& Proxy() { return *proxy_; }
  // The mediation server that answered ("" before).
  const std::string& MediationServerUrl() const { return mediation_url_; }
  std::int32_t WorkingSessionNumber() const { return working_session_number_; }
  const RemoteSideData& RemoteData() const { return remote_; }

 protected:
  explicit TVMSNeuProt(const ProtocolDependencies& dependencies);

  // The steps of the sign-in; the default has none.
  virtual void SignOnSequence() {}
  virtual void StartScreenStep() {}
  virtual void ReportSessionStart() = 0;
  // info is null for a sign-in that ends without a session (EndSessionQuietly).
  virtual void ReportSessionEnd(TTeilnehmerInfo* info) = 0;
  virtual std::string RecordHeader() const;
  virtual std::string RecordLine(const TTeilnehmerInfo& info) const;

  // ReportSessionEnd without information when still signed in; failures are swallowed.
  void EndSessionQuietly();

  // Posts a non-empty text to the main thread. Safe on the ping thread.
  void ShowServerMessage(const std::string& text) override;

  void Log(std::string_view line) const;
  void LogError(std::string_view prefix, const std::exception& error) const;
  void SetExitText(std::string text, std::string link = "") const;
  // The recording of the session (directory and file name), "" without one.
  std::string RecordingPath() const;

  const ProtocolDependencies deps_;
  std::unique_ptr<TVMServerProxy> proxy_;

  // The working state of the sign-in, published to the public fields at its end.
  std::atomic<std::int32_t> working_session_number_{0};
  std::int32_t requested_session_number_ = 0;
  std::string working_password_;
  std::string working_display_name_;
  std::int32_t working_side_number_ = 0;
  std::string record_user_id_;  // bkng when the authorisation was accepted
  double connection_time_ = 0;  // date-times; 0 until set
  double start_time_ = 0;

  // This computer, as reported to the server and written into the session record.
  std::string program_version_;
  LocalData local_;
  // The other side, from ReceiveRemoteData.
  RemoteSideData remote_;
  // The session object's connection role and transport kind, given to BeginSession.
  std::string session_role_;
  std::string session_protocol_;

 private:
  std::string mediation_url_;
};

}  // namespace kx::mediation
