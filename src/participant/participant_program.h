#pragma once
// The participant program's run: it reads the deployment file, joins the session at the
// mediation service (the URL is the first of the deployment's config.vmsu), connects through
// the relay it was handed (or directly to the consultant's listener) and runs the peer engine
// until the session ends or the program is asked to stop.
//
// Status lines, one per event, for people and for tests that start the program:
//   "joined session <N>"            the service admitted the participant
//   "relay <address>"               the relay server taken, e.g. "127.0.0.1:4000/TCP(1)"
//   "direct <address>"              the consultant's listener answered the ticket
//   "connected"                     the transport connection to the consultant exists
//   "code <NNNNNN>"                 the security code the consultant must type (with --ask-code)
//   "handshake done"                the handshake and the code check are over
//   "showing <W>x<H>"               the shared screen's size (ParticipantScreen)
//   "watching"                      the consultant shows its screen
//   "picture <W>x<H>"               the consultant's screen was decoded at this size
//   "input events <N>"              consultant input replayed, at 1, 10, 100, ...
//   "option: <key>=<value>"         the consultant changed a live option (LiveOptions)
//   "whiteboard ready <how> <W>x<H>" the whiteboard runs over the shown screen
//   "whiteboard script drawn <N>"   the strokes of --whiteboard-draw are on the screen
//   "whiteboard remote strokes <N>" the consultant's strokes, at 1, 10, 100, ...
//   "chat: <name>: <text>"          a chat line of the consultant (ParticipantChat)
//   "link: <name>: <link>"          a link the consultant pushed
//   "cycles <N>"                    after cycle 1000, 10000, 100000, ...
//   "ended: <reason>"               once, last; the reason as ParticipantLeg or the engine says
// A failure before the session runs prints "failed: <message>" instead (the service's own
// German message for a refused join).
//
// Returns the exit status: 0 for a clean end (stopped, or the consultant closed the session),
// 1 for a failure. Stop requests come in through RequestStop from any thread (the signal
// thread of main); one that arrives while the join is under way takes effect right after it.
//
// Threads: Run on one thread; RequestStop from any thread. One run per object.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "http/http_context.h"
#include "net/socket_address.h"
#include "participant/participant_options.h"
#include "platform/reactor.h"
#include "platform/system_clock.h"
#include "platform/system_random.h"

namespace kx::participant {

class ParticipantProgram {
 public:
  using LineSink = std::function<void(std::string_view line)>;

  // status gets the lines above; log gets diagnostic lines (the transport's log).
  ParticipantProgram(ParticipantOptions options, LineSink status, LineSink log);

  int Run();
  void RequestStop();

 private:
  struct Session;
  int Connect(const Session& session);

  const ParticipantOptions options_;
  const LineSink status_;
  const LineSink log_;
  platform::SystemClock clock_;
  platform::SystemRandom random_;
  platform::Reactor reactor_{clock_};
  http::HttpContext http_{
      clock_, {[] { return http::HttpContext::kDefaultTimeoutMs; }, [] { return false; }}};
  class ParticipantLeg* leg_ = nullptr;  // while Connect runs; loop thread only
  std::atomic<bool> stop_requested_{false};
};

}  // namespace kx::participant
