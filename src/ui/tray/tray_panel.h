#pragma once
// What the tray icon works on: the right-hand panel, which it opens, closes and docks. UI thread
// only.

#include "uikit/tray_menu.h"

namespace kx::ui {

class TrayPanel {
 public:
  virtual ~TrayPanel() = default;
  virtual uikit::TrayPanelState TrayState() const = 0;
  virtual bool DockedLeft() const = 0;
  virtual void RestoreClip() = 0;
  virtual void OpenPanel() = 0;
  virtual void ClosePanel() = 0;
  virtual void DockLeft() = 0;
  virtual void DockRight() = 0;
};

}  // namespace kx::ui
