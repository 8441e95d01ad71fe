/*
 * Sends one state string as a single datagram to the socket named in NOTIFY_SOCKET, over a
 * datagram socket opened for this call and closed when it returns; an unset or empty variable
 * sends nothing and reports success.
 */
#include "platform/program/service_notify.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/unique_fd.h"

namespace kx::platform::program {

bool NotifyServiceManager(std::string_view state) {
  const char* name = std::getenv("NOTIFY_SOCKET");
  if (name == nullptr || name[0] == '\0') return true;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t length = std::strlen(name);
  // A path, or an abstract name written with a leading '@'.
  if ((name[0] != '/' && name[0] != '@') || length >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name, length);
  // An abstract name starts with a NUL byte, so the whole name is copied first and only the
  // leading '@' is then overwritten.
  if (name[0] == '@') address.sun_path[0] = '\0';
  const UniqueFd fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return false;
  // The address length counts only the name's bytes and no trailing NUL, so "@x" gives
  // offsetof(sun_path) plus 2.
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);
  return ::sendto(fd.Get(), state.data(), state.size(), MSG_NOSIGNAL,
                  reinterpret_cast<const sockaddr*>(&address),
                  size) == static_cast<ssize_t>(state.size());
}

}  // namespace kx::platform::program
