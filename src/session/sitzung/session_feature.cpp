/*
 * Maps each session event to a fixed lower-case hyphenated name, for example kRecordingDisallowed
 * to "recording-disallowed"; every enumerator has its own case.
 */
#include "session/sitzung/session_feature.h"

namespace kx::session::sitzung {

std::string_view ToString(SessionEvent event) {
  switch (event) {
    case SessionEvent::kConnected:
      return "connected";
    case SessionEvent::kEndRequested:
      return "end-requested";
    case SessionEvent::kDialogsClosing:
      return "dialogs-closing";
    case SessionEvent::kTransferCancelled:
      return "transfer-cancelled";
    case SessionEvent::kVideoPreviewResumed:
      return "video-preview-resumed";
    case SessionEvent::kRemoteControlChanged:
      return "remote-control-changed";
    case SessionEvent::kRecordingRequested:
      return "recording-requested";
    case SessionEvent::kRecordingFinished:
      return "recording-finished";
    case SessionEvent::kRecordingAllowed:
      return "recording-allowed";
    case SessionEvent::kRecordingDisallowed:
      return "recording-disallowed";
    case SessionEvent::kPeerRestartAnnounced:
      return "peer-restart-announced";
    case SessionEvent::kScreenUpdatesPaused:
      return "screen-updates-paused";
    case SessionEvent::kScreenUpdatesResumed:
      return "screen-updates-resumed";
    case SessionEvent::kViewerDragLeft:
      return "viewer-drag-left";
    case SessionEvent::kViewerDropFinished:
      return "viewer-drop-finished";
    case SessionEvent::kSessionClosed:
      return "session-closed";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "?";
}

}  // namespace kx::session::sitzung
