/*
 * A plain Qt window that shows connection progress lines and a session number beside a column of
 * compartment widgets. It also answers the tray-panel calls: state, docking side, restore and
 * open. Close requests from the system are refused and passed to a handler, and show-key, close
 * and context-menu requests go to their handlers when these are set.
 */
#include "ui/status_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "ui/display_text.h"

namespace kx::ui {
StatusWindow::StatusWindow()
    : session_number_(new QLabel(this)),
      lines_(new QPlainTextEdit(this)),
      compartments_(new QVBoxLayout) {
  lines_->setReadOnly(true);
  auto* progress = new QVBoxLayout;
  progress->addWidget(session_number_);
  progress->addWidget(lines_);
  auto* layout = new QHBoxLayout(this);
  // Stretch 1 gives all spare width to the progress column rather than to the compartments.
  layout->addLayout(progress, 1);
  layout->addLayout(compartments_);
  resize(420, 260);
}

void StatusWindow::AddCompartment(startup::Compartment compartment, QWidget* widget,
                                  std::function<void(bool open)> set_open) {
  compartments_->addWidget(widget);
  // Setters are keyed by compartment, so a later call for the same compartment replaces the
  // earlier setter.
  compartment_setters_[compartment] = std::move(set_open);
  // The window grows to fit the new widget but never shrinks, because the hint is widened to the
  // current size.
  resize(sizeHint().expandedTo(size()));
}

void StatusWindow::SetCompartmentOpen(startup::Compartment compartment, bool open) {
  const auto setter = compartment_setters_.find(compartment);
  // An unknown compartment or an empty setter is ignored.
  if (setter != compartment_setters_.end() && setter->second) setter->second(open);
}

void StatusWindow::AddLine(const std::string& line) { lines_->appendPlainText(DisplayText(line)); }

void StatusWindow::Show() {
  show();
  AddLine("Verbindung wird aufgebaut ...");
}

void StatusWindow::Close() {
  // The same window goes on as the panel's stand-in; nothing to close.
}

void StatusWindow::Initialise() { initialised_ = true; }

void StatusWindow::MakeVisible() {
  show();
  raise();
}

void StatusWindow::Reset() { session_number_->clear(); }

void StatusWindow::ShowSessionNumber(const std::string& number) {
  session_number_->setText(QStringLiteral("Sitzungsnummer: ") + QString::fromStdString(number));
}

void StatusWindow::ShowKeyPressed() {
  if (show_key_handler_) show_key_handler_();
}

void StatusWindow::CloseRequest() {
  if (close_handler_) close_handler_();
}

void StatusWindow::closeEvent(QCloseEvent* event) {
  // The main form decides; it ends the event loop once the program may end.
  event->ignore();
  if (system_close_handler_) system_close_handler_();
}

void StatusWindow::contextMenuEvent(QContextMenuEvent* event) {
  if (!context_menu_handler_) return;
  event->accept();
  context_menu_handler_(event->globalPos());
}

uikit::TrayPanelState StatusWindow::TrayState() const {
  uikit::TrayPanelState state;
  state.clip_minimised = isMinimized();
  // A minimised window counts as not open even though Qt still reports it as visible.
  state.open = isVisible() && !state.clip_minimised;
  return state;  // it never slides, so it is never busy
}

bool StatusWindow::DockedLeft() const {
  const QScreen* where = screen();
  // With no screen the window counts as docked left; otherwise the frame's centre is compared with
  // the centre of the screen's free area.
  return where == nullptr || frameGeometry().center().x() < where->availableGeometry().center().x();
}

void StatusWindow::RestoreClip() { showNormal(); }

void StatusWindow::OpenPanel() {
  showNormal();
  raise();
  activateWindow();
}

void StatusWindow::DockAt(bool left) {
  const QScreen* where = screen();
  if (where == nullptr) return;
  const QRect area = where->availableGeometry();
  const QRect frame = frameGeometry();
  // QRect's right edge is inclusive, hence the +1: on a free area from 0 to 1919, a 420-wide frame
  // goes to x 1500.
  const int x = left ? area.left() : area.right() + 1 - frame.width();
  // The top is kept inside the free area. The max stops clamp's upper bound from falling below its
  // lower one when the frame is taller than the area, and the top is then pinned to the area's
  // top. With a 1040-high area at 0 and a 260-high frame, the top may be 0 to 780.
  move(x, std::clamp(frame.top(), area.top(),
                     std::max(area.top(), area.bottom() + 1 - frame.height())));
}

void StatusStartScreen::ProcessPendingMessages() { QCoreApplication::processEvents(); }

}  // namespace kx::ui
