#pragma once
// The session's function modules as the session object drives them: the participant list, the
// remote-control permission dialog, the video form, chat, file transfer, voice, system
// information and the application selection. Each interface has empty defaults, which are what
// runs until its module exists; the session holds one object of each base class for the modules
// the program does not give. Main thread only.

#include <functional>
#include <optional>

namespace kx::session::sitzung {

// The participant list's recording controls and the restart announcement.
class ParticipantList {
 public:
  struct Control {
    bool enabled = false;
    bool selected = false;
  };
  virtual ~ParticipantList() = default;
  virtual void SetRecordControls(Control /*record*/, Control /*stop*/, Control /*pause*/) {}
  virtual void TickRecord() {}
  virtual void ResetControls() {}
  virtual void EnableRecord(bool /*enabled*/) {}
  virtual void Refresh() {}
};

// The question whether the peer may control this computer. It may outlive the session: what
// the user answered with "Diesen Dialog nicht mehr anzeigen" ticked holds for the program run.
class PermissionDialog {
 public:
  using Answer = std::function<void(bool granted)>;
  virtual ~PermissionDialog() = default;
  virtual bool IsOpen() const { return false; }
  // The answer remembered from "Diesen Dialog nicht mehr anzeigen", when the user ticked it.
  virtual std::optional<bool> RememberedAnswer() const { return std::nullopt; }
  // Opens the dialog; `answer` runs once with the user's choice, after the dialog closed,
  // unless Close() comes first.
  virtual void Open(Answer /*answer*/) {}
  virtual void Close() {}
};

class VideoForm {
 public:
  virtual ~VideoForm() = default;
  // The peer connection is up: the waiting timer stops and the compartment is enabled.
  virtual void Connected() {}
  virtual void CloseSessionParts() {}
  virtual void ResumePreview() {}
};

// The session-level parts of the other functions (their per-cycle parts are the peer
// exchange's SessionFunctions).
class SessionDialogs {
 public:
  virtual ~SessionDialogs() = default;
  virtual void CloseShowPermissionDialog() {}
  virtual void ResetChatState() {}
  virtual void CloseVoiceSourceQuestion() {}
  virtual void CancelRunningTransfer() {}
  virtual void RefreshClipboardForm() {}
};

// What the program gives; a null member means the empty module.
struct FunctionModules {
  ParticipantList* participants = nullptr;
  PermissionDialog* permission = nullptr;
  VideoForm* video = nullptr;
  SessionDialogs* dialogs = nullptr;
};

}  // namespace kx::session::sitzung
