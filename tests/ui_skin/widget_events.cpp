/*
 * Builds Qt mouse events for left-button press, release, click and move, and delivers each one
 * synchronously with sendEvent, so the widget's handlers have run when the call returns; Press and
 * Release derive the global position with mapToGlobal.
 */
#include "widget_events.h"

#include <QApplication>
#include <QMouseEvent>

namespace kx::ui::test {

void Press(QWidget* widget, QPoint at) {
  QMouseEvent event(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void Release(QWidget* widget, QPoint at) {
  // The button state is NoButton because the left button is no longer held after its release.
  QMouseEvent event(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                    Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, QPoint at) {
  Press(widget, at);
  Release(widget, at);
}

void Move(QWidget* widget, QPoint at, QPoint global, bool held) {
  QMouseEvent event(QEvent::MouseMove, at, global, Qt::NoButton,
                    held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

}  // namespace kx::ui::test
