#pragma once
// The network checks before the sign-in, on Linux: the socket layer needs no start-up, there is
// no system-wide offline mode, and whether the servers can be reached is found out by the
// sign-in itself, so the connection check lets the start go on.

#include "startup/internet_access.h"

namespace kx::app {

class LinuxInternetAccess final : public startup::InternetAccess {
 public:
  int StartSockets() override { return 0; }
  bool IsOffline() override { return false; }
  void GoOnline() override {}
  bool IsConnected() override { return true; }
};

}  // namespace kx::app
