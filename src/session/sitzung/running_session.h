#pragma once
// The running session as the start-up's main form drives it: what the start-up, the end of a
// session, the hot keys and the window messages need of it, and nothing more. The session object
// (tSitzung) implements it; the main form owns the one current session and frees it after the
// end (or re-creates it for a restart). It lives here, beside the session, so the session never
// depends on the start-up above it. Main thread only.
//
// Creating a session starts its connection work by itself; a session that cannot start throws
// an exception whose message goes to the log. When the session ends (through EndSession, the
// peer or a failure) it posts the session-ended message to the main form once
// (MainFormHandle::PostSessionEnded); destroying it reports the end to the mediation server.

#include <string>

namespace kx::session::sitzung {

class RunningSession {
 public:
  virtual ~RunningSession() = default;

  // ---- After the end ----

  // The collected end reasons with their numeric codes in parentheses, e.g. " (703)".
  virtual std::string EndText() const = 0;
  // The end flag handed to the program's end sequence.
  virtual bool EndFlag() const = 0;

  // ---- Remote control ----

  // True when the peer may control this side (and no permission question is open).
  virtual bool RemoteControlGranted() const = 0;
  // Grants or withdraws the peer's remote control without asking the user.
  virtual void SetRemoteControl(bool granted) = 0;

  // ---- Screen sharing ----

  virtual bool IsShowing() const = 0;
  virtual bool IsWatching() const = 0;
  // Back to neither showing nor watching, at the end of a session.
  virtual void ResetShowMode() = 0;

  // ---- Ending ----

  // Closes the session's dialogs (application choice, chat state, voice source question).
  virtual void CloseSessionDialogs() = 0;
  // Asks the session to end; it posts the session-ended message itself when it has.
  virtual void EndSession() = 0;
  // Whether a recording is being written, and finishing it.
  virtual bool HasRecordingWriter() const = 0;
  virtual void FinishRecording() = 0;
  // The session's two comment buffers (each at most 255 characters; the main form cuts them).
  virtual void SetCommentBuffers(const std::string& first, const std::string& second) = 0;

  // ---- Functions the main form forwards to ----

  // Resumes the local video preview (when video is configured and active).
  virtual void ResumeVideoPreview() = 0;
  // Cancels a running file transfer, if any; called when remote control is withdrawn.
  virtual void CancelRunningTransfer() = 0;
  // Drag-and-drop of files out of the session: the sender pauses and resumes its screen
  // updates, the viewer leaves its drag mode or finishes the drop.
  virtual void PauseScreenUpdates() = 0;
  virtual void ResumeScreenUpdates() = 0;
  virtual void LeaveViewerDragMode() = 0;
  virtual void FinishViewerDrop() = 0;
};

}  // namespace kx::session::sitzung
