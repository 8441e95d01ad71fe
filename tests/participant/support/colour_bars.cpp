/*
 * Opens the named X display and fills six bars in fixed colours on the root window, with a GC set
 * to draw over subwindows. It then closes the display, and throws runtime_error when the display
 * cannot be opened.
 */
#include "support/colour_bars.h"

#include <X11/Xlib.h>

#include <stdexcept>

namespace kx::participant::test {

void DrawColourBars(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) throw std::runtime_error("cannot open " + display_name);
  const Window root = DefaultRootWindow(display);
  GC gc = XCreateGC(display, root, 0, nullptr);
  XSetSubwindowMode(display, gc, IncludeInferiors);
  const unsigned long colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080, 0x123456};
  for (int i = 0; i < 6; ++i) {
    XSetForeground(display, gc, colours[i]);
    // Bar i spans x = 50i to 50i + 45 and y = 20 + 10i for 150 rows; the last one covers 250..295
    // by 70..220, inside 320x240.
    XFillRectangle(display, root, gc, i * 50, 20 + i * 10, 45, 150);
  }
  XFreeGC(display, gc);
  XCloseDisplay(display);  // flushes and waits for the server
}

}  // namespace kx::participant::test
