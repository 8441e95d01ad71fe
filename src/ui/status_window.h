#pragma once
// A plain window that stands in for the start screen and the right-hand panel until those
// exist: it lists the program's progress lines and failures and shows the session number.
// Closing it is the system menu's close for the main form (which may end a session first).
// Main thread only.

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "mediation/protocol/start_screen.h"
#include "startup/right_hand_panel.h"
#include "startup/start_screen.h"
#include "ui/tray/tray_panel.h"

namespace kx::ui {

class StatusWindow final : public QWidget,
                           public startup::StartScreen,
                           public startup::RightHandPanel,
                           public TrayPanel {
 public:
  StatusWindow();

  // What the window's close button, the panel's close request and the show key do; set once
  // the main form exists.
  void SetSystemCloseHandler(std::function<void()> handler) {
    system_close_handler_ = std::move(handler);
  }
  void SetCloseHandler(std::function<void()> handler) { close_handler_ = std::move(handler); }
  void SetShowKeyHandler(std::function<void()> handler) { show_key_handler_ = std::move(handler); }
  // What a right click on the window pops up (the tray icon's menu), at a point of the screen.
  void SetContextMenuHandler(std::function<void(QPoint)> handler) {
    context_menu_handler_ = std::move(handler);
  }

  // A line of progress or a failure, in the program's own words.
  void AddLine(const std::string& line);

  // A function's compartment, shown in a column beside the lines until the right-hand panel
  // exists; the main form's opening and closing of that compartment go to set_open. The widget
  // becomes the window's child; its owner may delete it earlier.
  void AddCompartment(startup::Compartment compartment, QWidget* widget,
                      std::function<void(bool open)> set_open);

  // startup::StartScreen
  void Show() override;
  void Close() override;

  // startup::RightHandPanel
  bool Exists() const override { return initialised_; }
  void Initialise() override;
  void MakeVisible() override;
  void Reset() override;
  void SetCompartmentOpen(startup::Compartment compartment, bool open) override;
  bool VoiceUsable() const override { return false; }
  void ShowSessionNumber(const std::string& number) override;
  bool SlideInFinished() const override { return true; }
  bool Extended() const override { return true; }
  void ShowKeyPressed() override;
  void CloseRequest() override;
  void RefreshFileTransfer() override {}

  // TrayPanel: closing the panel minimises the window (its clip), so it is never out of reach;
  // docking moves it to the screen's left or right edge.
  uikit::TrayPanelState TrayState() const override;
  bool DockedLeft() const override;
  void RestoreClip() override;
  void OpenPanel() override;
  void ClosePanel() override { showMinimized(); }
  void DockLeft() override { DockAt(true); }
  void DockRight() override { DockAt(false); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QLabel* session_number_;
  QPlainTextEdit* lines_;
  QVBoxLayout* compartments_;
  std::map<startup::Compartment, std::function<void(bool open)>> compartment_setters_;
  bool initialised_ = false;
  std::function<void()> system_close_handler_;
  std::function<void()> close_handler_;
  std::function<void()> show_key_handler_;
  std::function<void(QPoint)> context_menu_handler_;

  void DockAt(bool left);
};

// The sign-in's view of the start screen, shown in the status window.
class StatusStartScreen final : public mediation::SignInStartScreen {
 public:
  explicit StatusStartScreen(StatusWindow& window) : window_(window) {}
  bool Exists() const override { return true; }
  void EnterConnectingState() override {}
  void SetStatusText(const std::string& text) override { window_.AddLine(text); }
  void ProcessPendingMessages() override;
  mediation::StartScreenChoice ShowModal() override { return {}; }  // no choice offered yet
  void Close() override {}

 private:
  StatusWindow& window_;
};

}  // namespace kx::ui
