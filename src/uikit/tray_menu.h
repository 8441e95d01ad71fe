#pragma once
// What the tray icon shows and does, decided without a window: its tip text, the menu it pops up
// on a right click, and what a click on it does to the right-hand panel.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::uikit {

// The tip's longest text: the notification area keeps 64 characters with the terminating zero.
inline constexpr std::size_t kTrayTipMaxCharacters = 63;

// The program's title, " - " and the edition named by the product code ("DUO" Duetto, "PLE"
// Plenum, nothing for any other code), cut to kTrayTipMaxCharacters characters (UTF-8 is cut
// between characters, never inside one).
std::string TrayTipText(std::string_view title, std::string_view product_code);

enum class TrayCommand {
  kExit = 99,
  kClosePanel = 100,
  kOpenPanel = 101,
  kDockLeft = 200,
  kDockRight = 201,
};
std::string_view ToString(TrayCommand command);

struct TrayMenuItem {
  std::optional<TrayCommand> command;  // none: a separator
  std::string caption;                 // "&" marks the access key, "\t" starts the shortcut
  bool enabled = false;
  bool is_default = false;
  friend bool operator==(const TrayMenuItem&, const TrayMenuItem&) = default;
};

// The menu top to bottom: dock left / right (each enabled only from the other side), open and
// close (the one that applies is enabled, shows its shortcut and is the default item), exit.
std::vector<TrayMenuItem> TrayMenu(bool panel_open, bool docked_left);

// The panel as a click on the icon finds it.
struct TrayPanelState {
  bool open = false;
  bool clip_minimised = false;
  bool busy = false;  // sliding in or out, or just after
};

enum class TrayClick { kLeft, kLeftDouble, kRight };

// What a click does, in this order: restore the minimised clip, open or close the panel, pop up
// the menu. A left click restores a minimised clip instead of toggling; a right click restores
// it too, and opens no menu while the panel is busy.
struct TrayClickAction {
  bool restore_clip = false;
  std::optional<TrayCommand> panel;  // kOpenPanel or kClosePanel
  bool show_menu = false;
  friend bool operator==(const TrayClickAction&, const TrayClickAction&) = default;
};
TrayClickAction ActOnTrayClick(TrayClick click, const TrayPanelState& panel);

}  // namespace kx::uikit
