#pragma once
// The checks of the computer's network before the program signs in.

namespace kx::startup {

class InternetAccess {
 public:
  virtual ~InternetAccess() = default;

  // Starts the socket layer; 0 when it works, else the system's error code.
  virtual int StartSockets() = 0;

  // Whether the system is switched to offline working, and switching it back online.
  virtual bool IsOffline() = 0;
  virtual void GoOnline() = 0;

  // Whether the computer has a connection to the Internet.
  virtual bool IsConnected() = 0;
};

}  // namespace kx::startup
