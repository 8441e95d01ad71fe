/*
 * Swaps in a handler that only sets a flag, under a process-wide mutex held from construction to
 * destruction; every step first calls XSync so errors of earlier requests reach the handler meant
 * for them.
 */
#include "platform/x11/x11_error_trap.h"

#include <X11/Xlib.h>

namespace kx::platform {
namespace {

std::mutex trap_mutex;
bool trapped_error = false;

int RecordError(Display*, XErrorEvent*) {
  trapped_error = true;
  return 0;
}

using Handler = int (*)(Display*, XErrorEvent*);

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display), lock_(trap_mutex) {
  XSync(display_, False);
  trapped_error = false;
  previous_ = reinterpret_cast<int (*)(Display*, void*)>(XSetErrorHandler(RecordError));
}

X11ErrorTrap::~X11ErrorTrap() {
  XSync(display_, False);
  XSetErrorHandler(reinterpret_cast<Handler>(previous_));
}

bool X11ErrorTrap::Failed() {
  XSync(display_, False);
  return trapped_error;
}

}  // namespace kx::platform
