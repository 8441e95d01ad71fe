#pragma once
// A plain Xlib client for tests: one window covering the screen with the input focus, that
// writes down the key and button events it receives as short texts ("key-press a",
// "button-press 1 at 100,120"), and where the pointer went while a button was held, one text
// for each run of such motions ("drag to 130,90").

#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace kx::screen::control {

class XClientWindow {
 public:
  XClientWindow(const std::string& display_name, int width, int height);
  ~XClientWindow();
  XClientWindow(const XClientWindow&) = delete;
  XClientWindow& operator=(const XClientWindow&) = delete;

  Display* display() const { return display_; }
  // Every event that has arrived so far; the caller makes sure the injector's requests were
  // processed first (any round trip on its connection does).
  std::vector<std::string> TakeEvents();

 private:
  Display* display_;
  unsigned long window_;
  int last_x_ = -1, last_y_ = -1;  // where the last button or motion event was
};

}  // namespace kx::screen::control
