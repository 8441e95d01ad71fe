#pragma once
// ParticipantScreen: the participant's screen sharing and remote control, both sides ready for
// the peer engine. It shares $DISPLAY (or, with --synthetic, a generated screen), replays
// the consultant's input into $DISPLAY through XTest while control is granted (never into the
// generated screen), and decodes the consultant's screen without drawing it when the consultant
// shows.
//
// Status lines for people and tests:
//   "showing <W>x<H>"     the shared screen's size, once known and whenever it changes
//   "watching"            the consultant started showing
//   "picture <W>x<H>"     the consultant's screen decoded at this size (first and changed)
//   "input events <N>"    consultant input events replayed, at 1, 10, 100, ...
//
// Construction throws std::runtime_error naming the display when $DISPLAY cannot be opened for
// sharing. The capture thread reaches the loop thread only through `post`. Loop thread only;
// the clock must outlive the object.

#include <functional>
#include <memory>
#include <string_view>

#include "participant/participant_whiteboard.h"
#include "platform/clock.h"
#include "screen/capture/show_worker.h"
#include "session/connection/screen_sides.h"
#include "session/screen/session_screen.h"

namespace kx::participant {

class ParticipantScreen {
 public:
  using LineSink = std::function<void(std::string_view line)>;

  // The whiteboard (borrowed, outliving this object) sees every frame and may take the
  // consultant's pointer.
  ParticipantScreen(bool synthetic, bool grant_control, const platform::MonotonicClock& clock,
                    screen::tShowWorker::Poster post, LineSink status, LineSink log,
                    ParticipantWhiteboard& whiteboard);
  ~ParticipantScreen();

  session::connection::ScreenSides Sides() { return {screen_.get(), screen_.get()}; }

 private:
  LineSink status_;
  std::unique_ptr<session::screen::SessionScreen> screen_;
};

}  // namespace kx::participant
