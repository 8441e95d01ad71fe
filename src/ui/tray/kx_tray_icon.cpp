/*
 * Puts the program's icon into the notification area and sends its clicks and menu choices to the
 * panel it was given. The activation signal becomes a TrayClick, which ActOnTrayClick turns,
 * together with the panel's current state, into any of three steps: restoring the clip, running
 * one panel command, popping up the menu. The menu is built afresh on every pop-up from TrayMenu,
 * and a chosen item ends in Run, which forwards its command to the panel or to the exit callback.
 */
#include "ui/tray/kx_tray_icon.h"

#include <QApplication>
#include <QCursor>
#include <QStyle>

namespace kx::ui {

TKX_TrayIcon::TKX_TrayIcon(TrayPanel& panel, const std::string& tip, std::function<void()> exit,
                           LogSink log)
    : panel_(panel), exit_(std::move(exit)), log_(std::move(log)) {
  QIcon icon = QApplication::windowIcon();
  // Without an application window icon, the style's computer icon is used.
  if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
  icon_.setIcon(icon);
  icon_.setToolTip(QString::fromStdString(tip));
  QObject::connect(&icon_, &QSystemTrayIcon::activated,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     switch (reason) {
                       case QSystemTrayIcon::Trigger:
                         Click(uikit::TrayClick::kLeft);
                         break;
                       case QSystemTrayIcon::DoubleClick:
                         Click(uikit::TrayClick::kLeftDouble);
                         break;
                       case QSystemTrayIcon::Context:
                         Click(uikit::TrayClick::kRight);
                         break;
                       // Unknown and middle clicks do nothing.
                       case QSystemTrayIcon::Unknown:
                       case QSystemTrayIcon::MiddleClick:
                         break;
                     }
                   });
}

TKX_TrayIcon::~TKX_TrayIcon() { icon_.hide(); }

bool TKX_TrayIcon::ShowIcon(bool flag) {
  // Asking for the state already held returns false and touches nothing, so repeated Show or Hide
  // calls are harmless.
  if (flag == shown_) return false;
  // Only showing checks for a notification area; shown_ stays false so a later Show tries again,
  // while no_host_logged_ keeps the log to a single line.
  if (flag && !QSystemTrayIcon::isSystemTrayAvailable()) {
    if (!no_host_logged_ && log_) {
      log_("Tray icon:<tab>no notification area; the menu is on the panel window's context menu");
    }
    no_host_logged_ = true;
    return false;
  }
  shown_ = flag;
  icon_.setVisible(flag);
  return true;
}

void TKX_TrayIcon::Click(uikit::TrayClick click) {
  // The action's three parts are independent and are applied in this order.
  const uikit::TrayClickAction action = uikit::ActOnTrayClick(click, panel_.TrayState());
  if (action.restore_clip) panel_.RestoreClip();
  if (action.panel) Run(*action.panel);
  if (action.show_menu) PopUpMenu(QCursor::pos());
}

void TKX_TrayIcon::PopUpMenu(QPoint global) {
  // A busy panel gets no menu; the state is read again below for the items.
  if (panel_.TrayState().busy) return;
  // Assigning a new menu deletes any menu still held from an earlier pop-up that closed without a
  // choice.
  menu_ = std::make_unique<QMenu>();
  menu_->setFont(QApplication::font());
  const uikit::TrayPanelState state = panel_.TrayState();
  for (const uikit::TrayMenuItem& item : uikit::TrayMenu(state.open, panel_.DockedLeft())) {
    // An item without a command is drawn as a separator.
    if (!item.command) {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(QString::fromStdString(item.caption));
    action->setEnabled(item.enabled);
    // The command's number rides on the action, so the triggered handler can recover it.
    action->setData(static_cast<int>(*item.command));
    if (item.is_default) menu_->setDefaultAction(action);
  }
  QObject::connect(menu_.get(), &QMenu::triggered, [this](QAction* action) {
    const auto command = static_cast<uikit::TrayCommand>(action->data().toInt());
    // The menu goes once its signal is over; the command may end the program.
    menu_.release()->deleteLater();
    Run(command);
  });
  menu_->popup(global);
}

void TKX_TrayIcon::Run(uikit::TrayCommand command) {
  // Each command maps to one panel call; kExit does nothing when no exit callback was given.
  switch (command) {
    case uikit::TrayCommand::kExit:
      if (exit_) exit_();
      break;
    case uikit::TrayCommand::kClosePanel:
      panel_.ClosePanel();
      break;
    case uikit::TrayCommand::kOpenPanel:
      panel_.OpenPanel();
      break;
    case uikit::TrayCommand::kDockLeft:
      panel_.DockLeft();
      break;
    case uikit::TrayCommand::kDockRight:
      panel_.DockRight();
      break;
  }
}

}  // namespace kx::ui
