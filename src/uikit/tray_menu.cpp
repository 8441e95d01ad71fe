/*
 * Builds the tray icon's tip text, its menu items and the response to a click, from plain inputs
 * with no window involved.
 */
#include "uikit/tray_menu.h"

namespace kx::uikit {

std::string TrayTipText(std::string_view title, std::string_view product_code) {
  std::string text(title);
  text += " - ";
  if (product_code == "DUO") {
    text += "Duetto";
  } else if (product_code == "PLE") {
    text += "Plenum";
  }
  std::size_t characters = 0;
  // Counts bytes that start a character and cuts at the start of character 64, so a 70-character
  // ASCII text keeps 63 bytes and a multibyte 63rd character stays whole.
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A byte that starts a character (not a UTF-8 continuation byte).
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 &&
        ++characters > kTrayTipMaxCharacters) {
      text.resize(i);
      break;
    }
  }
  return text;
}

std::string_view ToString(TrayCommand command) {
  switch (command) {
    case TrayCommand::kExit:
      return "exit";
    case TrayCommand::kClosePanel:
      return "close panel";
    case TrayCommand::kOpenPanel:
      return "open panel";
    case TrayCommand::kDockLeft:
      return "dock left";
    case TrayCommand::kDockRight:
      return "dock right";
  }
  return "?";
}

std::vector<TrayMenuItem> TrayMenu(bool panel_open, bool docked_left) {
  // The literals are split after each hex escape because an escape would otherwise swallow the
  // following 'f' letters as hex digits.
  return {
      {TrayCommand::kDockLeft, "  Panel von &links", !docked_left, false},
      {TrayCommand::kDockRight, "  Panel von &rechts", docked_left, false},
      {std::nullopt, "", false, false},
      {TrayCommand::kOpenPanel,
       panel_open ? "  &\xC3\x96"
                    "ffnen"
                  : "  &\xC3\x96"
                    "ffnen\tWin+N",
       !panel_open, !panel_open},
      {TrayCommand::kClosePanel,
       panel_open ? "  S&chlie\xC3\x9F"
                    "en\tWin+N"
                  : "  S&chlie\xC3\x9F"
                    "en",
       panel_open, panel_open},
      {std::nullopt, "", false, false},
      {TrayCommand::kExit, "  &Beenden\tAlt+F4", true, false},
  };
}

TrayClickAction ActOnTrayClick(TrayClick click, const TrayPanelState& panel) {
  TrayClickAction action;
  // A minimised clip is restored whatever button was clicked.
  action.restore_clip = panel.clip_minimised;
  switch (click) {
    case TrayClick::kLeft:
    case TrayClick::kLeftDouble:
      // While the clip is minimised, a left click only restores it and does not toggle the panel.
      if (!panel.clip_minimised) {
        action.panel = panel.open ? TrayCommand::kClosePanel : TrayCommand::kOpenPanel;
      }
      break;
    case TrayClick::kRight:
      action.show_menu = !panel.busy;
      break;
  }
  return action;
}

}  // namespace kx::uikit
