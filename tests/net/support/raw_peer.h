#pragma once
// A blocking TCP socket on 127.0.0.1 that plays a misbehaving or simple peer in the tests,
// byte by byte under the test's control. Set-up failures throw std::system_error.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace kx::net::test {

class RawPeer {
 public:
  // Connects to 127.0.0.1:port, from the loopback address source (another 127.x.y.z plays
  // another computer).
  explicit RawPeer(std::uint16_t port, std::string_view source = "127.0.0.1");

  // Writes all of bytes; false when the other side is gone.
  bool Send(std::string_view bytes);
  // Waits up to timeout_ms for bytes: what arrived, "" on end of stream or time-out.
  std::string Receive(int timeout_ms);
  // True when the other side closed (or reset) within timeout_ms.
  bool SeesClose(int timeout_ms);
  // Ends the connection with a reset instead of a normal close.
  void Reset();
  void Close() { fd_.Reset(); }

 private:
  platform::UniqueFd fd_;
};

// A frame as bytes: length field and body.
std::string Frame(std::string_view body);
// A length field alone.
std::string LengthField(std::int32_t length);

// A port on 127.0.0.1 that nothing listens on.
std::uint16_t UnusedLoopbackPort();

}  // namespace kx::net::test
