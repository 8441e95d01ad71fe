#pragma once
// TVMSBaseProt: the protocol object of a program without an edition of its own. It reports the
// session's start (StartSession, then ReceiveRemoteData) and its end (EndSession, then the
// session record), gathers this computer's facts, sends them (SendLocalDataStep) and takes the
// connection data over as a whole. Its sign-in sequence is empty and it asks no credentials;
// TVMSProtBerater adds the consultant's sequence.
//
// ReportSessionStart:
//   start time := now (also the configuration's session start); "Start Session:<tab>"
//   StartSession(number, side, role, protocol); apply its configuration; news := its message;
//   "Receive remote protocol data:<tab>" ReceiveRemoteData(number, 3 - side)
// ReportSessionEnd(info):
//   info gets side, display name and vtnr; "End Session:<tab>" EndSession(...); then, failed or
//   not, the session record when bzle or bzpe is on; a failure is raised again, otherwise a
//   non-empty message and second text become the exit text and link.

#include <cstdint>
#include <memory>

#include "mediation/auth/authorization_context.h"
#include "mediation/auth/kx_autorisierung.h"
#include "mediation/protocol/vms_neu_prot.h"

namespace kx::mediation {

class TVMSBaseProt : public TVMSNeuProt {
 public:
  explicit TVMSBaseProt(const ProtocolDependencies& dependencies);

  // The virtual constructor of this class (protocol_class.h).
  static std::unique_ptr<tSMProt> Create(const ProtocolDependencies& dependencies);

 protected:
  void ReportSessionStart() override;
  void ReportSessionEnd(TTeilnehmerInfo* info) override;

  // Takes the connection data of PrepareSession; true when the session runs through a
  // communication server.
  virtual bool TakeConnectionData(const TVerbindungsDaten2& data);
  virtual void GatherLocalData();
  virtual void ConfigurationComplete();
  virtual void SendLocalDataStep();
  virtual void ReceiveRemoteDataStep();
  // Sends no credentials here: the answer is empty.
  AuthorizeAnswer AuthorizeCall(const foundation::TStringStringMap& data) override;
  // Sent as parameter 412 of GetAuthorizationType.
  virtual std::uint8_t AuthorizationArgument() const { return 0; }
  // What becomes of the accepted authorisation; here it is dropped.
  virtual void KeepAuthorization(std::unique_ptr<TKXAutorisierung> authorization);

  // The authorisation classes work with this; it outlives every authorisation object.
  AuthorizationContext authorization_context_;
};

}  // namespace kx::mediation
