// kx-window-shot: writes a picture of one window of the X display in $DISPLAY as a PNG file.
//
//   kx-window-shot --window ID FILE     the window (decimal or 0x hexadecimal X window id)
//   kx-window-shot --root FILE          the whole screen
//
// The local deployment uses it for --screenshot: it names the consultant program's largest
// window, which is whatever that program shows (its status window now, its viewer once it has
// one). The file is written under a temporary name and renamed, so a reader never sees half a
// picture. Exit status: 0 written, 1 no picture or no file, 2 a wrong command line.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

int Usage() {
  std::cerr << "usage: kx-window-shot --window ID FILE | --root FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Only the X11 platform can picture other programs' windows.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  const QStringList args = application.arguments().mid(1);
  WId window = 0;
  QString file;
  if (args.size() == 3 && args[0] == QLatin1String("--window")) {
    bool ok = false;
    window = static_cast<WId>(args[1].toULongLong(&ok, 0));
    if (!ok || window == 0) return Usage();
    file = args[2];
  } else if (args.size() == 2 && args[0] == QLatin1String("--root")) {
    file = args[1];
  } else {
    return Usage();
  }

  QScreen* screen = QGuiApplication::primaryScreen();
  const QPixmap picture = screen ? screen->grabWindow(window) : QPixmap();
  if (picture.isNull()) {
    std::cerr << "kx-window-shot: no picture of that window\n";
    return 1;
  }
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || !picture.toImage().save(&out, "PNG") || !out.commit()) {
    std::cerr << "kx-window-shot: cannot write " << file.toStdString() << '\n';
    return 1;
  }
  return 0;
}
