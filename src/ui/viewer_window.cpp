/*
 * Shows the participant's screen in a paint box and turns the consultant's input over it into
 * WatcherInput entries. StartWatching builds a fresh box and installs this window as the event
 * filter of the box and of its viewport. ProcessUpdate draws each update, then passes the box's
 * follow position to the input and lets it release lost keys. StopWatching only hides the window;
 * the box stays until the next StartWatching replaces it.
 */
#include "ui/viewer_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <string>

#include "screen/control/qt/qt_input_adapter.h"

namespace kx::ui {

ViewerWindow::ViewerWindow(const QString& title, LogSink log) : log_(std::move(log)) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  // Zero margins let the box fill the whole window.
  layout->setContentsMargins(0, 0, 0, 0);
  resize(800, 600);
}

void ViewerWindow::StartWatching(screen::FineLiteralForm form) {
  // The decoder's literal form is fixed when the box is made: a new watching gets a new box.
  delete box_;
  box_ = new screen::tWatchPaintBox(this, form);
  layout()->addWidget(box_);
  box_->setFocusPolicy(Qt::StrongFocus);
  // Keys reach the box and mouse and wheel events reach its viewport, so both are filtered.
  box_->installEventFilter(this);
  box_->viewport()->installEventFilter(this);
  // Tracking makes moves without a held button reach the filter too.
  box_->viewport()->setMouseTracking(true);
  box_->SetRemoteControl(true);
  box_->set_picture_reset([this](int width, int height) {
    // picture_logged_ is never reset, so only the first picture of this window is logged, even
    // across several watchings.
    if (picture_logged_) return;
    picture_logged_ = true;
    if (log_) log_("Viewer: " + std::to_string(width) + "x" + std::to_string(height));
  });
  // Input queued during an earlier watching is dropped.
  input_.ClearQueue();
  show();
  box_->setFocus();
}

screen::UpdateError ViewerWindow::ProcessUpdate(std::span<const std::uint8_t> update) {
  // Before any StartWatching there is no box, so updates are ignored and report no error.
  if (!box_) return screen::UpdateError::kNone;
  const screen::UpdateError error = box_->ProcessUpdate(update);
  input_.SetFollowPosition(box_->follow_position().x, box_->follow_position().y);
  // The modifiers held right now are handed over so that the input can release keys that went
  // missing.
  input_.ReleaseLostKeys(screen::control::PhysicallyDownModifiers());
  return error;
}

void ViewerWindow::StopWatching() { hide(); }

QPoint ViewerWindow::RemoteAt(QPointF viewport_point) const {
  // Dereferences box_ unchecked; its only callers run after eventFilter's null check.
  const screen::ViewPoint remote = box_->RemotePointAt(viewport_point.toPoint());
  return {remote.x, remote.y};
}

void ViewerWindow::NoteInput() const {
  if (input_notice_) input_notice_();
}

bool ViewerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (!box_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Every key goes to the participant, Tab included; none moves the local focus.
      screen::control::FeedKey(input_, *static_cast<QKeyEvent*>(event));
      NoteInput();
      // Consuming the key keeps the box from acting on it locally.
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      // Mouse events on the box itself, not on its viewport, pass through without being fed.
      if (watched != box_->viewport()) return false;
      const auto& mouse = *static_cast<QMouseEvent*>(event);
      const QPoint remote = RemoteAt(mouse.position());
      screen::control::FeedMouse(input_, remote, mouse);
      box_->NotePointerSent({remote.x(), remote.y()});
      NoteInput();
      return false;  // the box still draws its cursor
    }
    case QEvent::Wheel: {
      if (watched != box_->viewport()) return false;
      const auto& wheel = *static_cast<QWheelEvent*>(event);
      screen::control::FeedWheel(input_, RemoteAt(wheel.position()), wheel);
      NoteInput();
      // Consuming the wheel keeps the box from scrolling locally.
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kx::ui
