/*
 * Accepts connections to a loopback listener on a background thread and keeps each one open
 * without reading or answering. The destructor signals the stop eventfd and joins the thread.
 */
#include "support/silent_server.h"

#include <sys/socket.h>

namespace kx::http::test {

// Members are set up in declaration order, so ListenOnLoopback fills port_ and stop_ exists before
// thread_ starts Run.
SilentServer::SilentServer() : listener_(ListenOnLoopback(&port_)), thread_([this] { Run(); }) {}

SilentServer::~SilentServer() {
  stop_.Signal();
  thread_.join();
}

std::string SilentServer::Url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/silent";
}

void SilentServer::Run() {
  while (WaitReadable(listener_.Get(), stop_.Fd(), -1)) {
    platform::UniqueFd connection(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (connection.Valid()) accepted_.push_back(std::move(connection));
  }
}

}  // namespace kx::http::test
