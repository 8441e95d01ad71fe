#pragma once
// The seam through which the program connects screen sharing to a session: the shower (this
// side shows) and the viewer (this side watches). The peer exchange hands the viewer the screen
// update bytes that arrived and takes the answer's screen and input records from it
// (connection::ScreenFunctions); the session adds the two requests of its own. Every method has
// an empty default, which is what runs until the program fills the seam. Main thread only.

#include <functional>

#include "session/connection/screen_functions.h"

namespace kx::session::sitzung {

// The line between the two programs as the session measures it.
struct LineMeasurement {
  double throughput = 1000000;  // bytes per second
  double base_latency_ms = 0;
  bool tcp_connection = true;  // false: through the HTTP tunnel
};

class ScreenSeam : public connection::ScreenFunctions {
 public:
  // The line after every cycle; the shower sizes and compresses its updates by it.
  virtual void SetLine(const LineMeasurement& /*line*/) {}
  // Whom to tell when local input waits to go to the peer (the viewer took a key, a click or a
  // move); an empty function tells nobody.
  virtual void SetInputNotice(std::function<void()> /*notice*/) {}
  // The shower sends a whole picture next (a recording starts).
  virtual void SendFullPicture() {}
  // The shower stops taking remote input (remote control was withdrawn).
  virtual void StopRemoteInput() {}
};

}  // namespace kx::session::sitzung
