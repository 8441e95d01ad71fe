#pragma once
// The main form's window-system side on Qt: the application's display name, raising the status
// window, and ending Qt's event loop when the main form has closed.

#include <QApplication>
#include <QWidget>

#include "startup/main_window.h"

namespace kx::ui {

class QtMainWindow final : public startup::MainWindow {
 public:
  // front is the window brought to the foreground; it must outlive this object.
  explicit QtMainWindow(QWidget& front) : front_(front) {}

  void SetTitle(const std::string& title) override {
    QApplication::setApplicationDisplayName(QString::fromStdString(title));
    front_.setWindowTitle(QString::fromStdString(title));
  }
  void BringToForeground() override {
    if (front_.isMinimized()) front_.showNormal();
    front_.raise();
    front_.activateWindow();
  }
  // exit(), not quit(): quit() first asks every window to close, and the status window leaves
  // that decision to the main form.
  void Close() override { QCoreApplication::exit(0); }

 private:
  QWidget& front_;
};

}  // namespace kx::ui
