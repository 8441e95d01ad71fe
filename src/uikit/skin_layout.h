#pragma once
// Where the built-in sheet (and any sheet made for this program) keeps each image: its anchor and
// the size it measures to. The painter of the built-in sheet draws from this table and the views
// paint from it, so the table is the one place that ties an image to its place.
//
//   y 1..25     frame pieces and the title-bar separator (x 1..110), glyph font (x 120..)
//   y 30..54    progress bar pieces (normal, active), slider thumbs, pointing arrow
//   y 60..139   button image sets 3001..3034, eight sets per row, three faces each
//   y 150..203  check-box sets 2001..2004, one row of six faces each
//   y 150..293  double-button sets 4001..4009 (x 160..), one row of eight states each
//   y 210..308  backgrounds of the captioned check-box faces (sets 2005, 2006)
//   x 553..562  reference pixels, each alone in the delimiter colour
//   (400..415, 88..97) a swatch holding the form background's reference pixel (407, 92)

#include <array>
#include <optional>
#include <string_view>

#include "uikit/glyph_font.h"
#include "uikit/rect.h"
#include "uikit/skin_atlas.h"

namespace kx::uikit {

inline constexpr int kSheetWidth = 563;
inline constexpr int kSheetHeight = 396;

struct SheetImage {
  Point anchor;
  ImageSize size;
};

// Frame around dialog forms. The title bar, the edges and the bottom are stretched.
struct FramePieces {
  SheetImage top_left, title_bar, top_right, left, right, bottom_left, bottom, bottom_right;
  SheetImage title_separator;  // stands left of every title-bar button
};
extern const FramePieces kFramePieces;

struct ProgressBarPieces {
  SheetImage left_cap, middle, right_cap, fill, end;
};
extern const ProgressBarPieces kProgressBarNormal;
extern const ProgressBarPieces kProgressBarActive;

extern const SheetImage kSliderThumb;
extern const SheetImage kThreeStepSliderThumb;
extern const SheetImage kPointingArrow;  // outside colour around it: cut into a window shape

inline constexpr ImageSize kButtonFaceSize{15, 15};

// Image sets by identifier; nothing for an identifier the program does not know, which leaves a
// control's images unchanged.
std::optional<std::array<Point, 4>> ButtonImageSet(int id);    // 3001..3021, 3023..3034
std::optional<std::array<Point, 8>> CheckBoxImageSet(int id);  // 2001..2006

// The size of one face of a check-box set (the captioned sets 2005 and 2006 give the size of the
// background the caption is drawn on; the composed face is cut from its left part).
std::optional<ImageSize> CheckBoxFaceSize(int id);

struct DoubleButtonImageSet {
  std::array<Point, 8> left;  // by state number 0..7
  std::array<Point, 8> right;
};
std::optional<DoubleButtonImageSet> DoubleButtonImageSetFor(int id);  // 4001..4009
inline constexpr ImageSize kDoubleButtonLeftSize{22, 15};
inline constexpr ImageSize kDoubleButtonRightSize{11, 15};

// The glyph font: every character GlyphFor returns has an image 8 pixels high whose first row and
// column are the transparent colour, so the ink never touches the anchor.
inline constexpr int kGlyphHeight = 8;
std::optional<SheetImage> GlyphImage(char glyph);

// The reference pixel of the form background sits in a swatch of this rectangle.
inline constexpr Rect kFormBackgroundSwatch{400, 88, 416, 98};

}  // namespace kx::uikit
