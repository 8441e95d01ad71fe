#pragma once
// What tClientConnection tells the session object or asks it to do: its end text, its dialogs
// and panel, the peer's permission requests, recording and restart control, and ending the
// session. What the connection reads of the session's state is HostState. The session object
// implements both and outlives its connection. Main thread only.

#include <cstdint>
#include <string_view>

#include "session/connection/screen_role.h"

namespace kx::session::connection {

class ConnectionHost {
 public:
  virtual ~ConnectionHost() = default;

  // The end text collects the reasons and codes of the session's end.
  virtual void AppendEndText(std::string_view text) = 0;
  virtual void SetEndText(std::string_view text) = 0;
  // A message box for the user.
  virtual void ShowMessage(std::string_view text) = 0;
  // Ends the session. The connection calls it only after the answer of the cycle went out, so
  // a refusal reaches the peer first.
  virtual void EndSession() = 0;
  // Msg_PeerRestarting: end the session with the restart flag set.
  virtual void PeerRestarting() = 0;

  // Security code: open the entry dialog (the answer comes back through SubmitSecurityCode or
  // CancelSecurityCode); close the own code display.
  virtual void AskSecurityCode() = 0;
  virtual void CloseOwnCodeDisplay() = 0;

  // Msg_RemoteControl from the peer: grant or withdraw (the session asks the user if needed,
  // and only while this side shows and its panel is up).
  virtual void RemoteControlRequested(bool on) = 0;
  virtual void ResetShowPermissionMode() = 0;

  // This side started showing or watching: show-permission handling, panel state, participant
  // list.
  virtual void DirectionStarted(ScreenRole role) = 0;
  // The peer's name, permissions or features changed: viewer title and panel.
  virtual void PeerStateChanged() = 0;

  // Msg_Recording, Msg_RestartComputer, and the recording re-check after a cycle.
  virtual void RecordingMessage(std::uint32_t value) = 0;
  virtual void RestartComputerMessage(std::uint32_t value) = 0;
  virtual void RecordingRecheck() = 0;

  // An answer went out: refresh the right-hand panel.
  virtual void CycleAnswered() = 0;
  virtual void Log(std::string_view line) = 0;
};

}  // namespace kx::session::connection
