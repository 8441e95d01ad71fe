#include "ui/status_window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/display_text.h"

namespace kx::ui {
StatusWindow::StatusWindow() : session_number_(new QLabel(this)), lines_(new QPlainTextEdit(this)) {
  lines_->setReadOnly(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(session_number_);
  layout->addWidget(lines_);
  resize(420, 260);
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
  state.open = isVisible() && !state.clip_minimised;
  return state;  // it never slides, so it is never busy
}

bool StatusWindow::DockedLeft() const {
  const QScreen* where = screen();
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
  const int x = left ? area.left() : area.right() + 1 - frame.width();
  move(x, std::clamp(frame.top(), area.top(),
                     std::max(area.top(), area.bottom() + 1 - frame.height())));
}

void StatusStartScreen::ProcessPendingMessages() { QCoreApplication::processEvents(); }

}  // namespace kx::ui
