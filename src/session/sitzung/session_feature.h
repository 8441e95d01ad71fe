#pragma once
// How a function of the session plugs into the session object: chat and files, the whiteboard,
// voice and video, the system report, the participant list and the session's dialogs. A feature
// is registered once, in SitzungParts::features; the session then tells every registered feature,
// in the order of registration, of the session-level events below, and hands the record handlers
// the features give to the peer exchange when the peer connection is made. Every method has an
// empty default, so a feature overrides only what it takes part in.
//
// Main thread only. A feature must outlive every session it is registered with.

#include <string_view>

#include "session/connection/session_functions.h"
#include "session/sitzung/tl_statistics.h"
#include "session/versions/versions_holder.h"

namespace kx::session::sitzung {

enum class SessionEvent {
  kConnected,             // the peer connection is up
  kEndRequested,          // the session was asked to end: session windows close
  kDialogsClosing,        // after the end the main form closes the session's dialogs
  kTransferCancelled,     // the main form withdrew remote control: a running transfer stops
  kVideoPreviewResumed,   // the main form resumes the local video preview
  kRemoteControlChanged,  // remote control was granted or withdrawn
  kRecordingRequested,    // recording starts or resumes
  kRecordingFinished,     // the recording was finished (or there was none to finish)
  kRecordingAllowed,      // recording may now be started by the user
  kRecordingDisallowed,   // the peer paused the recording: it may not be started here
  kPeerRestartAnnounced,  // the participant's computer will restart
  kScreenUpdatesPaused,   // files are dragged out of the session: the shower pauses
  kScreenUpdatesResumed,  // ... and resumes
  kViewerDragLeft,        // the viewer leaves its drag mode
  kViewerDropFinished,    // the viewer finishes a drop
  kSessionClosed,         // the session object goes, however the session ended
};
std::string_view ToString(SessionEvent event);

// The state of the record, stop and pause controls.
struct RecordControl {
  bool enabled = false;
  bool selected = false;
};
struct RecordControls {
  RecordControl record;
  RecordControl stop;
  RecordControl pause;
};

// What a feature may read of the session whose peer connection is being made: the module
// versions agreed with the peer (a feature may set its module's change callback) and the line's
// statistics. Both belong to the session; a feature uses them only while that session's
// connection calls it.
struct SessionContext {
  versions::VersionsHolder& versions;
  const TTLStatistics& statistics;
};

class SessionFeature {
 public:
  virtual ~SessionFeature() = default;
  virtual void OnSessionEvent(SessionEvent /*event*/) {}
  // The recording's state changed.
  virtual void ShowRecordControls(const RecordControls& /*controls*/) {}
  // Sets the handlers of the records the feature takes part in (chat, files, voice, video,
  // system information, whiteboard), for both directions; the screen's is not the features' to
  // set.
  virtual void GiveRecordHandlers(connection::SessionFunctions& /*functions*/) {}
  // Called right before GiveRecordHandlers, with the same session's context.
  virtual void UseSessionContext(const SessionContext& /*context*/) {}
};

}  // namespace kx::session::sitzung
