/*
 * Connects a Qt socket notifier on the reactor's epoll descriptor to one reactor round per
 * activation.
 */
#include "platform/qt/reactor_qt_bridge.h"

namespace kx::platform {

ReactorQtBridge::ReactorQtBridge(Reactor& reactor)
    : reactor_(reactor), notifier_(reactor.Fd(), QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { Dispatch(); });
}

void ReactorQtBridge::Dispatch() {
  notifier_.setEnabled(false);
  // Timeout 0 keeps the round from blocking the Qt thread, since readiness was just reported.
  reactor_.RunOnce(0);
  notifier_.setEnabled(true);
}

}  // namespace kx::platform
