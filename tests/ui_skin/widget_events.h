#pragma once
// Pointer events sent straight to a widget, as the window system would deliver them.

#include <QPoint>
#include <QWidget>

namespace kx::ui::test {

void Press(QWidget* widget, QPoint at);
void Release(QWidget* widget, QPoint at);
void Click(QWidget* widget, QPoint at);
// A move with the left button held when `held`; global is where the pointer is on the screen.
void Move(QWidget* widget, QPoint at, QPoint global, bool held);

}  // namespace kx::ui::test
