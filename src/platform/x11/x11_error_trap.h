#pragma once
// Catches the X protocol errors of the requests made while it lives, instead of Xlib's default
// handler, which ends the process. Xlib's handler is process-wide, so traps are serialised by a
// mutex and the previous handler is restored on destruction. Errors of requests made by other
// connections in the meantime are recorded too but only end up in this trap's Failed().

#include <mutex>

typedef struct _XDisplay Display;

namespace kx::platform {

class X11ErrorTrap {
 public:
  explicit X11ErrorTrap(Display* display);
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // Waits for the server to process every request so far and tells whether any failed.
  bool Failed();

 private:
  Display* display_;
  std::unique_lock<std::mutex> lock_;
  int (*previous_)(Display*, void*);
};

}  // namespace kx::platform
