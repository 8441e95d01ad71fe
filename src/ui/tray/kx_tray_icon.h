#pragma once
// TKX_TrayIcon: the program's icon in the desktop's notification area while the session's windows
// are up, with the tip "<title> - <edition>". A left click opens or closes the panel (or brings
// back its minimised clip); a right click pops up the menu of uikit/tray_menu.h, unless the panel
// is busy. Many Linux desktops have no notification area: then the icon stays away, the log says
// so once, and the same menu pops up from the panel window's context menu (PopUpMenu).
// UI thread only; the panel must outlive the icon.

#include <QMenu>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "startup/tray_icon.h"
#include "ui/tray/tray_panel.h"
#include "uikit/tray_menu.h"

namespace kx::ui {

class TKX_TrayIcon final : public startup::TrayIcon {
 public:
  using LogSink = std::function<void(std::string_view line)>;

  // exit ends the program (the main form's close).
  TKX_TrayIcon(TrayPanel& panel, const std::string& tip, std::function<void()> exit, LogSink log);
  ~TKX_TrayIcon() override;

  // startup::TrayIcon
  void Show() override { ShowIcon(true); }
  void Hide() override { ShowIcon(false); }

  // True when the icon's state changed; showing or hiding twice changes nothing, and without a
  // notification area nothing is shown.
  bool ShowIcon(bool flag);
  bool Shown() const { return shown_; }

  void Click(uikit::TrayClick click);
  // Pops the menu up at a point of the screen; it acts on its own when an item is chosen.
  void PopUpMenu(QPoint global);
  // The menu while it is up, else null.
  QMenu* Menu() const { return menu_.get(); }

 private:
  void Run(uikit::TrayCommand command);

  TrayPanel& panel_;
  std::function<void()> exit_;
  LogSink log_;
  QSystemTrayIcon icon_;
  std::unique_ptr<QMenu> menu_;
  bool shown_ = false;
  bool no_host_logged_ = false;
};

}  // namespace kx::ui
