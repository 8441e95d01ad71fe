#pragma once
// Runs a Reactor inside Qt's event loop, so that sockets, transports, the session and the UI
// share the main thread. The reactor's epoll descriptor sits on one QSocketNotifier; whenever it
// turns readable the bridge calls RunOnce(0). The reactor arms its timerfd for every new nearest
// deadline, so timers started from Qt code wake the notifier too.
//
// Create the bridge on the thread that runs the Qt event loop, after the reactor, and destroy it
// before the reactor. The notifier is switched off while the reactor dispatches: a reactor
// callback that opens a nested Qt event loop (a modal dialog) therefore stalls the reactor until
// it returns instead of re-entering it. Such callbacks should queue the dialog on the Qt side
// (QMetaObject::invokeMethod with Qt::QueuedConnection) instead.

#include <QSocketNotifier>

#include "platform/reactor.h"

namespace kx::platform {

class ReactorQtBridge {
 public:
  explicit ReactorQtBridge(Reactor& reactor);

 private:
  void Dispatch();

  Reactor& reactor_;
  QSocketNotifier notifier_;
};

}  // namespace kx::platform
