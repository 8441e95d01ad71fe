// The tray icon's tip, its menu and what its clicks do to the panel.
#include "uikit/tray_menu.h"

#include <gtest/gtest.h>

namespace kx::uikit {
namespace {

// The tip is the title, " - " and the edition's name, with "DUO" as Duetto, "PLE" as Plenum and
// anything else empty, cut to 63 characters.
TEST(TrayTipText, NamesTheEditionAndKeepsSixtyThreeCharacters) {
  EXPECT_EQ(TrayTipText("Kavalonix", "DUO"), "Kavalonix - Duetto");
  EXPECT_EQ(TrayTipText("Kavalonix", "PLE"), "Kavalonix - Plenum");
  EXPECT_EQ(TrayTipText("Kavalonix", "XYZ"), "Kavalonix - ");
  EXPECT_EQ(TrayTipText("Kavalonix", ""), "Kavalonix - ");
  const std::string long_title(60, 'a');
  EXPECT_EQ(TrayTipText(long_title, "DUO"), long_title + " - ");
  // Sixty characters and " - " fit exactly. One more title character cuts the trailing blank.
  EXPECT_EQ(TrayTipText(long_title + "b", "DUO"), long_title + "b -");
  // Characters, not bytes: 62 umlauts and the blank; a cut never splits one.
  std::string umlauts;
  for (int i = 0; i < 62; ++i) umlauts += "\xC3\xA4";
  // The 62 two-byte umlauts and the blank make 63 characters in 125 bytes, so the cut falls after
  // the blank.
  EXPECT_EQ(TrayTipText(umlauts, "PLE"), umlauts + " ");
}

// The dock command for the current side is disabled. Only one of Open and Close is enabled, and
// that one is the default and shows Win+N.
TEST(TrayMenu, EnablesWhatAppliesAndMakesItTheDefault) {
  // A separator has no command, an empty caption and is neither enabled nor default.
  const TrayMenuItem separator{std::nullopt, "", false, false};
  // Docked left and open.
  EXPECT_EQ(TrayMenu(true, true), (std::vector<TrayMenuItem>{
                                      {TrayCommand::kDockLeft, "  Panel von &links", false, false},
                                      {TrayCommand::kDockRight, "  Panel von &rechts", true, false},
                                      separator,
                                      {TrayCommand::kOpenPanel,
                                       "  &\xC3\x96"
                                       "ffnen",
                                       false, false},
                                      {TrayCommand::kClosePanel,
                                       "  S&chlie\xC3\x9F"
                                       "en\tWin+N",
                                       true, true},
                                      separator,
                                      {TrayCommand::kExit, "  &Beenden\tAlt+F4", true, false},
                                  }));
  // Docked right and closed.
  const std::vector<TrayMenuItem> closed = TrayMenu(false, false);
  EXPECT_TRUE(closed[0].enabled);
  EXPECT_FALSE(closed[1].enabled);
  EXPECT_EQ(closed[3], (TrayMenuItem{TrayCommand::kOpenPanel,
                                     "  &\xC3\x96"
                                     "ffnen\tWin+N",
                                     true, true}));
  EXPECT_EQ(closed[4], (TrayMenuItem{TrayCommand::kClosePanel,
                                     "  S&chlie\xC3\x9F"
                                     "en",
                                     false, false}));
}

TEST(ActOnTrayClick, RestoresTheClipTogglesThePanelAndOffersTheMenuUnlessBusy) {
  struct Case {
    TrayClick click;
    TrayPanelState panel;
    TrayClickAction action;
  };
  // Per the test's name and printout, a left click or double-click toggles the panel unless the
  // clip is minimised, which is restored instead. A right click offers the menu only when not
  // busy.
  const Case cases[] = {
      {TrayClick::kLeft, {false, false, false}, {false, TrayCommand::kOpenPanel, false}},
      {TrayClick::kLeftDouble, {true, false, false}, {false, TrayCommand::kClosePanel, false}},
      {TrayClick::kLeft, {true, true, false}, {true, std::nullopt, false}},
      {TrayClick::kRight, {true, false, false}, {false, std::nullopt, true}},
      {TrayClick::kRight, {true, true, true}, {true, std::nullopt, false}},
      {TrayClick::kRight, {false, false, true}, {false, std::nullopt, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActOnTrayClick(c.click, c.panel), c.action)
        << static_cast<int>(c.click) << " open " << c.panel.open << " minimised "
        << c.panel.clip_minimised << " busy " << c.panel.busy;
  }
}

}  // namespace
}  // namespace kx::uikit
