#pragma once
// The window system's side of the main form: the program's title, bringing the program to the
// front and ending the program's event loop. The main form itself stays invisible.

#include <string>

namespace kx::startup {

class MainWindow {
 public:
  virtual ~MainWindow() = default;

  virtual void SetTitle(const std::string& title) = 0;

  // Brings the program's window to the foreground, restoring it when minimised.
  virtual void BringToForeground() = 0;

  // The main form has closed: the program's event loop ends after the current event.
  virtual void Close() = 0;
};

}  // namespace kx::startup
