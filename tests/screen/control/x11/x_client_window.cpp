/*
 * Implements the recording test window. The constructor opens its own display connection, creates
 * a window at the origin, waits until it is mapped and then gives it the input focus. TakeEvents
 * syncs, drains the event queue and turns each key, button and motion event into a short text.
 * last_x_ and last_y_ keep the last reported position across events, so motion that does not move
 * is dropped and consecutive motions fold into one "drag to" entry.
 */
#include "x_client_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace kx::screen::control {

XClientWindow::XClientWindow(const std::string& display_name, int width, int height)
    : display_(XOpenDisplay(display_name.c_str())) {
  // Without a connection nothing else can work, so construction fails with the display name in the
  // message.
  if (display_ == nullptr) throw std::runtime_error("cannot open " + display_name);
  window_ =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, 0, 0);
  // ButtonMotionMask reports motion only while a button is held, hence the texts are drags;
  // StructureNotifyMask is what delivers the MapNotify awaited below.
  XSelectInput(display_, window_,
               KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   ButtonMotionMask | StructureNotifyMask);
  XMapWindow(display_, window_);
  XEvent event;
  // Focusing a window that is not yet viewable fails in X, so events are read until the map has
  // taken effect.
  do {
    XNextEvent(display_, &event);
  } while (event.type != MapNotify);
  // With the focus here, keys injected through XTest are delivered to this window.
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  // Makes sure the server has applied the focus before the constructor returns.
  XSync(display_, False);
}

// Closing the connection also frees the window, which belongs to it.
XClientWindow::~XClientWindow() { XCloseDisplay(display_); }

std::vector<std::string> XClientWindow::TakeEvents() {
  // XSync waits until the server has handled this connection's requests and queued the resulting
  // events, so the loop below sees them.
  XSync(display_, False);
  std::vector<std::string> out;
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    switch (event.type) {
      case KeyPress:
      case KeyRelease: {
        // Index 0 gives the unshifted keysym, so the key for 'A' without Shift reads as "a".
        const KeySym sym = XLookupKeysym(&event.xkey, 0);
        // XKeysymToString returns null for a keysym without a name, which is written as "?".
        const char* name = XKeysymToString(sym);
        out.push_back(std::string(event.type == KeyPress ? "key-press " : "key-release ") +
                      (name ? name : "?"));
        break;
      }
      case ButtonPress:
      case ButtonRelease:
        out.push_back(std::string(event.type == ButtonPress ? "button-press " : "button-release ") +
                      std::to_string(event.xbutton.button) + " at " +
                      std::to_string(event.xbutton.x) + "," + std::to_string(event.xbutton.y));
        // Recording the button position means a following motion to the same spot is dropped.
        last_x_ = event.xbutton.x;
        last_y_ = event.xbutton.y;
        break;
      case MotionNotify: {
        // XTest reports a move to where the pointer already is as a motion too; only real moves
        // count, and of a drag's many motions only where it got to.
        if (event.xmotion.x == last_x_ && event.xmotion.y == last_y_) break;
        last_x_ = event.xmotion.x;
        last_y_ = event.xmotion.y;
        const std::string text =
            "drag to " + std::to_string(last_x_) + "," + std::to_string(last_y_);
        // Motions to 205,105 then 210,110 leave a single "drag to 210,110"; a button event in
        // between starts a new entry.
        if (!out.empty() && out.back().starts_with("drag to ")) {
          out.back() = text;
        } else {
          out.push_back(text);
        }
        break;
      }
      default:
        break;
    }
  }
  return out;
}

}  // namespace kx::screen::control
