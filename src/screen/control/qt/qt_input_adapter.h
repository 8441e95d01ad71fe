#pragma once
// From the view's Qt events to WatcherInput. The view converts pointer positions to remote
// pixels itself (zoom, scroll and the shared rectangle are its business) and passes them in:
//
//   void View::keyPressEvent(QKeyEvent* e) { FeedKey(input_, *e); }
//   void View::mouseMoveEvent(QMouseEvent* e) { FeedMouse(input_, ToRemote(e->position()), *e); }
//   void View::wheelEvent(QWheelEvent* e) { FeedWheel(input_, ToRemote(e->position()), *e); }
//   after each decoded update: input_.ReleaseLostKeys(PhysicallyDownModifiers());
//   answer of the update: session.Send(input_.TakeInput());
//
// Main thread only.

#include <QPoint>
#include <Qt>

#include "screen/control/watcher_input.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace kx::screen::control {

// The key, its side (from the X keysym where the platform reports one) and the keypad flag.
ToolkitKey ToolkitKeyFromEvent(const QKeyEvent& event);
unsigned ButtonBits(Qt::MouseButtons buttons);
// Control, Alt and the Windows (Meta) key as the keyboard has them now.
ModifiersDown PhysicallyDownModifiers();

// Key presses and releases; the releases of auto-repeat are dropped, so a held key repeats its
// press as it does on the watcher's own desktop.
void FeedKey(WatcherInput& input, const QKeyEvent& event);
void FeedMouse(WatcherInput& input, QPoint remote, const QMouseEvent& event);
void FeedWheel(WatcherInput& input, QPoint remote, const QWheelEvent& event);

}  // namespace kx::screen::control
