#include "ui/status_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QVBoxLayout>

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

void StatusStartScreen::ProcessPendingMessages() { QCoreApplication::processEvents(); }

}  // namespace kx::ui
