#pragma once
// The program's partner of the mediation server as the start-up sees it. There is one per
// program run; the main form creates it through the factory registered at program start, signs
// in with it and frees it at the end, which signs out. Main thread only.

#include <cstdint>
#include <functional>

namespace kx::startup {

class MediationProtocol {
 public:
  // Reports a session end still open and signs out at the mediation server; never throws.
  virtual ~MediationProtocol() = default;

  // Called once per sign-in when the server's start options are known, before the sign-in
  // completes.
  virtual void SetConfigurationCompleteEvent(std::function<void()> event) = 0;

  // Runs the whole sign-in (it may show the start screen's dialogs and blocks until done).
  // False when the user cancelled or the sign-in failed; the exit message is set then.
  virtual bool SignOn() = 0;

  // The program closes: any server search or sign-in still running gives up.
  virtual void NotifyClosing() = 0;

  // The prepared session's number; 0 before the sign-in completes.
  virtual std::int32_t SessionNumber() const = 0;
};

}  // namespace kx::startup
