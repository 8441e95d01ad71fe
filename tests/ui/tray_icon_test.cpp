// The tray icon on a desktop without a notification area (the offscreen platform has none): it
// says so in the log once, and its menu, popped up from the panel's window, acts on the panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "support/offscreen_app.h"
#include "ui/tray/kx_tray_icon.h"

namespace kx::ui {
namespace {

class FakePanel final : public TrayPanel {
 public:
  uikit::TrayPanelState TrayState() const override { return state; }
  bool DockedLeft() const override { return docked_left; }
  void RestoreClip() override { calls.push_back("restore"); }
  void OpenPanel() override { calls.push_back("open"); }
  void ClosePanel() override { calls.push_back("close"); }
  void DockLeft() override { calls.push_back("left"); }
  void DockRight() override { calls.push_back("right"); }

  uikit::TrayPanelState state;
  bool docked_left = true;
  std::vector<std::string> calls;
};

class TrayIconTest : public ::testing::Test {
 protected:
  // The item of the menu that is up, by caption.
  QAction* Item(const QString& caption) const {
    for (QAction* action : tray_.Menu()->actions()) {
      if (action->text() == caption) return action;
    }
    return nullptr;
  }

  QApplication& app_ = kx::test::OffscreenApp();  // before the icon
  FakePanel panel_;
  int exits_ = 0;
  std::vector<std::string> log_;
  TKX_TrayIcon tray_{panel_, "Kavalonix - Duetto", [this] { ++exits_; },
                     [this](std::string_view line) { log_.emplace_back(line); }};
};

TEST_F(TrayIconTest, WithoutANotificationAreaItLogsOnceAndShowsNothing) {
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  EXPECT_FALSE(tray_.ShowIcon(true));
  EXPECT_FALSE(tray_.ShowIcon(true));
  EXPECT_FALSE(tray_.Shown());
  EXPECT_FALSE(tray_.ShowIcon(false));  // hidden already
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(TrayIconTest, MenuFromTheWindowActsOnThePanel) {
  panel_.state.open = true;
  tray_.PopUpMenu(QPoint(10, 10));
  ASSERT_NE(tray_.Menu(), nullptr);
  QAction* right = Item("  Panel von &rechts");
  QAction* close = Item("  S&chließen\tWin+N");
  ASSERT_NE(right, nullptr);
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(Item("  Panel von &links")->isEnabled());
  EXPECT_FALSE(Item("  &Öffnen")->isEnabled());
  EXPECT_EQ(tray_.Menu()->defaultAction(), close);
  close->trigger();
  EXPECT_EQ(panel_.calls, std::vector<std::string>{"close"});

  tray_.PopUpMenu(QPoint(10, 10));
  Item("  &Beenden\tAlt+F4")->trigger();
  EXPECT_EQ(exits_, 1);
}

TEST_F(TrayIconTest, ClicksToggleThePanelAndABusyPanelGetsNoMenu) {
  tray_.Click(uikit::TrayClick::kLeft);
  panel_.state = {true, true, true};  // open, clip minimised, busy
  tray_.Click(uikit::TrayClick::kRight);
  EXPECT_EQ(panel_.calls, (std::vector<std::string>{"open", "restore"}));
  EXPECT_EQ(tray_.Menu(), nullptr);
  tray_.PopUpMenu(QPoint(0, 0));  // nor from the window
  EXPECT_EQ(tray_.Menu(), nullptr);
}

}  // namespace
}  // namespace kx::ui
