/*
 * Drives a PointingArrowList from a QTimer every kTickMs and applies each step to a map of
 * ArrowWindows keyed by arrow id. A window is created at its create step, updated at its advance
 * steps and deleted at its destroy step through its unique_ptr.
 */
#include "screen/control/qt/qt_arrow_display.h"

namespace kx::screen::control {

QtArrowDisplay::QtArrowDisplay() {
  timer_.setInterval(PointingArrowList::kTickMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  timer_.start();
}

// The timer is stopped here, in the destructor's body, before the windows and the list are
// destroyed.
QtArrowDisplay::~QtArrowDisplay() { timer_.stop(); }

void QtArrowDisplay::Tick() {
  for (const ArrowStep& step : list_.Tick()) {
    switch (step.action) {
      case ArrowStep::Action::kCreate: {
        auto window = std::make_unique<ArrowWindow>(QString::fromStdString(step.label));
        window->ShowAt(QPoint(step.tip.x, step.tip.y));
        windows_[step.id] = std::move(window);
        break;
      }
      case ArrowStep::Action::kAdvance:
        // An advance step for an id that has no window is ignored.
        if (auto it = windows_.find(step.id); it != windows_.end()) {
          it->second->SetAlternate(step.alternate);
        }
        break;
      case ArrowStep::Action::kDestroy:
        // Erasing deletes the window, and an unknown id erases nothing.
        windows_.erase(step.id);
        break;
    }
  }
}

}  // namespace kx::screen::control
