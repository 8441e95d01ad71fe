#pragma once
// The one QApplication of a Qt test binary, on the offscreen platform, made on first use and
// never destroyed: Qt's input devices must not go at exit.

#include <QApplication>
#include <cstdlib>

namespace kx::test {

inline QApplication& OffscreenApp() {
  static int argc = 1;
  static char name[] = "kx-qt-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace kx::test
