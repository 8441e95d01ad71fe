/*
 * Passes an address to the desktop's default handler, parsed by QUrl in strict mode.
 */
#include "ui/skin/desktop_link_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace kx::ui {

void DesktopLinkOpener::Open(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

}  // namespace kx::ui
