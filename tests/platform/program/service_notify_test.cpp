// The ready message reaches a datagram socket named in NOTIFY_SOCKET, by path or abstract name.
#include "platform/program/service_notify.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/private_temp_dir.h"
#include "platform/unique_fd.h"

namespace kx::platform::program {
namespace {

// Binds a datagram socket to `name` (a path, or '@' and an abstract name).
UniqueFd Listen(const std::string& name) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.data(), name.size());
  // A leading '@' names an abstract socket: the first byte of sun_path becomes NUL, and the
  // address length counts only the name's bytes, with no terminator.
  if (name[0] == '@') address.sun_path[0] = '\0';
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
  EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), size), 0) << name;
  return fd;
}

std::string Received(const UniqueFd& fd) {
  char buffer[64];
  // MSG_DONTWAIT makes an absent message return empty at once instead of blocking the test.
  const ssize_t n = ::recv(fd.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

TEST(ServiceNotify, SendsToAPathOrAnAbstractNameAndNothingWithoutTheVariable) {
  const PrivateTempDir dir;
  const std::string names[] = {(dir.Path() / "notify").string(),
                               "@kx-notify-test-" + std::to_string(::getpid())};
  for (const std::string& name : names) {
    const UniqueFd socket = Listen(name);
    ::setenv("NOTIFY_SOCKET", name.c_str(), 1);
    EXPECT_TRUE(NotifyServiceManager("READY=1"));
    EXPECT_EQ(Received(socket), "READY=1") << name;
  }
  ::setenv("NOTIFY_SOCKET", "relative/name", 1);
  // A relative path is refused with false; with the variable unset there is nothing to notify, and
  // the call still returns true.
  EXPECT_FALSE(NotifyServiceManager("READY=1"));
  ::unsetenv("NOTIFY_SOCKET");
  EXPECT_TRUE(NotifyServiceManager("READY=1"));
}

}  // namespace
}  // namespace kx::platform::program
