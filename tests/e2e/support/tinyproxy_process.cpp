/*
 * Starts a tinyproxy child on a loopback port chosen beforehand, with a configuration written into
 * the given folder that requires basic authentication. The proxy counts as ready once a TCP
 * connect to that port succeeds. Log() reads the proxy's log file, which also fills the start-up
 * error.
 */
#include "support/tinyproxy_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/unique_fd.h"
#include "testing/loopback_address.h"

namespace kx::e2e {
namespace {

// A port that was free a moment ago; tinyproxy cannot be told to pick one itself.
std::uint16_t FreePort() {
  // Binding to port 0 lets the kernel pick a port, which getsockname reads back; the probe closes
  // on return, so another process could take the port before tinyproxy binds it.
  const platform::UniqueFd probe(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in address = testing::LoopbackAddress(0);
  socklen_t size = sizeof address;
  if (::bind(probe.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(probe.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("no free port");
  }
  return ntohs(address.sin_port);
}

bool Accepts(std::uint16_t port) {
  const platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
  const sockaddr_in address = testing::LoopbackAddress(port);
  return ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace

TinyproxyProcess::TinyproxyProcess(const std::filesystem::path& folder, const std::string& user,
                                   const std::string& password)
    : log_(folder / "tinyproxy.log"), port_(FreePort()) {
  const std::filesystem::path config = folder / "tinyproxy.conf";
  std::ofstream(config) << "Port " << port_ << "\n"
                        << "Listen 127.0.0.1\n"
                        << "Timeout 30\n"
                        << "MaxClients 50\n"
                        << "LogFile \"" << log_.string() << "\"\n"
                        << "LogLevel Info\n"
                        << "Allow 127.0.0.1\n"
                        << "BasicAuth " << user << " " << password << "\n"
                        << "DisableViaHeader Yes\n";
  process_.emplace(std::vector<std::string>{"/usr/bin/tinyproxy", "-d", "-c", config.string()});
  // tinyproxy prints nothing when it is ready; it is ready when it accepts.
  for (int attempt = 0; attempt < 250; ++attempt) {
    if (Accepts(port_)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("tinyproxy did not start: " + Log());
}

// process_ holds a value in any constructed object, because the constructor emplaces it before the
// readiness loop, the only later step that can throw.
TinyproxyProcess::~TinyproxyProcess() { process_->Stop(); }

// A log file that does not exist yet reads as "".
std::string TinyproxyProcess::Log() const {
  std::ifstream in(log_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace kx::e2e
