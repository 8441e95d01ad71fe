#pragma once
// The session's end text: why the session ended, one reason after another, each behind a line
// break, with the codes the transports and the peer exchange report. The exit sequence judges it,
// the report and the mediation server get it. A session that closes without any reason gets a
// single space. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

namespace kx::session::sitzung {

class EndTextBuilder {
 public:
  const std::string& Text() const { return text_; }
  void Append(std::string_view text) { text_ += text; }
  void Set(std::string_view text) { text_ = text; }

  // The server or the peer reported an error. A refusal has its own text, 0 and 1 none. A
  // packet for a vanished connection (892) is an error only when the listener reports it.
  void PeerError(std::int64_t code, bool from_listener);
  // The transport's socket failed: an inactive line or a timed-out request reads as a lost
  // connection, 0 and 1 add nothing, any other code is given as it is.
  void SocketError(std::int64_t code);
  // No server could be reached: the fixed text replaces whatever was collected.
  void NoServer();
  // The transports closed: an end without any reason gets a single space.
  void Closed();

 private:
  std::string text_;
};

}  // namespace kx::session::sitzung
