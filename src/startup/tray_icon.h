#pragma once
// The program's icon in the system tray, shown once the session's window is up.

namespace kx::startup {

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

}  // namespace kx::startup
