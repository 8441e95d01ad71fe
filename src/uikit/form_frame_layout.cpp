/*
 * Computes the fixed geometry of a skinned form frame: the window outline as a polygon, the title
 * text rectangle and the title-bar button positions. Each function depends only on its arguments,
 * so callers recompute the outline after every resize and the button row whenever the handled
 * actions or the maximised state change.
 */
#include "uikit/form_frame_layout.h"

namespace kx::uikit {

std::vector<Point> FrameWindowShape(int width, int height) {
  return {{2, 0},
          {0, 2},
          {0, height - 3},
          {2, height},
          {width - 3, height},
          {width, height - 3},
          {width, 2},
          {width - 2, 0}};
}

std::vector<Point> TitleButtonShape() {
  return {{3, 0}, {11, 0}, {14, 3}, {14, 10}, {10, 14}, {4, 14}, {0, 10}, {0, 3}};
}

Rect FrameTitleTextRect(int title_bar_width) { return {2, 5, title_bar_width - 2, 19}; }

std::vector<TitleButton> LayOutTitleButtons(int form_width, const TitleButtonActions& actions) {
  std::vector<TitleButton> buttons;
  // Buttons are placed right to left: a form 300 wide with only close and minimise handlers puts
  // close at x 275 and minimise at 259, because the absent maximise button takes no slot.
  int left = form_width - 25;
  const auto place = [&](TitleButtonKind kind, int image_set, std::string_view hint) {
    buttons.push_back({kind, image_set, hint, {left, 5}});
    left -= 16;
  };
  if (actions.close) place(TitleButtonKind::kClose, 3016, "Schließen");
  if (actions.maximise) {
    if (actions.maximised) {
      place(TitleButtonKind::kRestore, 3015, "Verkleinern");
    } else {
      place(TitleButtonKind::kMaximise, 3014, "Maximieren");
    }
  }
  if (actions.minimise) place(TitleButtonKind::kMinimise, 3013, "Minimieren");
  if (actions.full_screen) place(TitleButtonKind::kFullScreen, 3025, "Vollbildmodus aktivieren");
  return buttons;
}

std::string_view ToString(TitleButtonKind kind) {
  switch (kind) {
    case TitleButtonKind::kClose:
      return "close";
    case TitleButtonKind::kMaximise:
      return "maximise";
    case TitleButtonKind::kRestore:
      return "restore";
    case TitleButtonKind::kMinimise:
      return "minimise";
    case TitleButtonKind::kFullScreen:
      return "full-screen";
  }
  return "?";
}

}  // namespace kx::uikit
