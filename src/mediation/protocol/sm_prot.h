#pragma once
// tSMProt: the program's partner of the mediation server, as the rest of the program sees it.
// There is one protocol object per program run, made by the class the edition chose at start
// (protocol_class.h). The start-up sequence signs on with it; the session object reports the
// session's start and end through it and reads the public state below.
//
// Public state: valid after a successful SignOn (display_name reads "meinUser" before).
// Everything here is used on the main thread; the ping thread reads none of it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "mediation/objects/verbindungs_daten2.h"

namespace kx::mediation {

class tSMProt {
 public:
  virtual ~tSMProt() = default;
  tSMProt(const tSMProt&) = delete;
  tSMProt& operator=(const tSMProt&) = delete;

  // Tells the server whether the consultant is reachable (ignored before the sign-in).
  virtual void SetOnlineState(bool on) { online_ = on; }
  // Runs the sign-in sequence. False when it failed or was cancelled; the exit text is then set.
  virtual bool SignOn() = 0;
  // Reports the session's start. connection_role is "Caller" or "Listener", connection_protocol
  // "TCP" or "HTTP". False when the mediation-server session is no longer valid.
  virtual bool BeginSession(const std::string& connection_role,
                            const std::string& connection_protocol) = 0;
  virtual void ResetStarted() { started_ = false; }
  // Reports the session's end with the text of a filled TTeilnehmerInfo; at most once per
  // sign-in, failures ignored.
  virtual void SignOff(const std::string& participant_info_text) = 0;
  // From the main form's close query: a server search or sign-in still running gives up.
  virtual void NotifyClosing() { closing_ = true; }

  bool SignedIn() const { return signed_in_; }
  bool Closing() const { return closing_; }
  bool Online() const { return online_; }

  std::int32_t session_number = 0;
  std::string session_password;
  std::string display_name = "meinUser";
  std::int32_t side_number = 0;  // 1 or 2
  std::string session_title;     // of a chosen planned session
  std::string session_key;       // keys the peer cipher
  bool comm_server_used = false;
  std::unique_ptr<TVerbindungsDaten2> connection_data;  // as taken over after PrepareSession
  std::uint8_t authorization_type = 0;
  std::uint8_t authorization_flag = 0;
  // Fired once per sign-in when the start options are known.
  std::function<void()> on_configuration_complete;

 protected:
  tSMProt() = default;

  std::atomic<bool> signed_in_{false};  // read by the ping thread
  std::atomic<bool> closing_{false};
  bool online_ = false;
  bool started_ = false;
};

}  // namespace kx::mediation
