#pragma once
// Where the skinned frame of a dialog form puts its window shape, its title text and its title-bar
// buttons, for a form of a given size.
//
// Shape: the octagon (2, 0), (0, 2), (0, h - 3), (2, h), (w - 3, h), (w, h - 3), (w, 2), (w - 2,
// 0), renewed on every resize. Title text: from (2, 5) to (title bar width - 2, 19). Title-bar
// buttons stand at top 5, from right to left: the first at w - 25, each further one 16 pixels more
// to the left, in the order close, maximise/restore, minimise, full screen; a button without a
// handler is left out and takes no place.

#include <cstdint>
#include <string_view>
#include <vector>

#include "uikit/rect.h"

namespace kx::uikit {

std::vector<Point> FrameWindowShape(int width, int height);

// The small octagonal window of a title-bar button (TRGButton).
std::vector<Point> TitleButtonShape();

Rect FrameTitleTextRect(int title_bar_width);

enum class TitleButtonKind : std::uint8_t { kClose, kMaximise, kRestore, kMinimise, kFullScreen };

std::string_view ToString(TitleButtonKind kind);

struct TitleButton {
  TitleButtonKind kind = TitleButtonKind::kClose;
  int image_set = 0;      // button image set in the atlas
  std::string_view hint;  // tool tip
  Point at;
};

// Which actions have a handler; maximised picks the restore face for the maximise button.
struct TitleButtonActions {
  bool close = false;
  bool maximise = false;
  bool maximised = false;
  bool minimise = false;
  bool full_screen = false;
};

std::vector<TitleButton> LayOutTitleButtons(int form_width, const TitleButtonActions& actions);

}  // namespace kx::uikit
