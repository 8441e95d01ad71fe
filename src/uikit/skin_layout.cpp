/*
 * Computes sheet positions for each skinned image from fixed anchors, pitches and identifier
 * ranges. Each image is followed by one spare pixel column or row, which is why every pitch is a
 * size plus one. The set functions return nothing for unknown identifiers, so callers can leave
 * the control's images unchanged.
 */
#include "uikit/skin_layout.h"

namespace kx::uikit {
namespace {

constexpr SheetImage Image(int x, int y, int width, int height) {
  return {{x, y}, {width, height}};
}

// Five pieces in one row at y: caps and middle 11 pixels high, fill and end 5 high, each one pixel
// apart.
constexpr ProgressBarPieces ProgressBarRow(int y) {
  return {Image(1, y, 4, 11), Image(6, y, 8, 11), Image(15, y, 3, 11), Image(19, y, 8, 5),
          Image(28, y, 1, 5)};
}

// Button sets in the order they stand on the sheet (3022 has no images).
constexpr int ButtonSetIndex(int id) {
  // 3001..3021 map to 0..20 and 3023..3034 map to 21..32, so 3022 takes no slot.
  if (id >= 3001 && id <= 3021) return id - 3001;
  if (id >= 3023 && id <= 3034) return id - 3002;
  return -1;
}

constexpr int kButtonsTop = 60;
constexpr int kButtonSetsPerRow = 8;
constexpr int kCheckBoxesTop = 150;
constexpr int kCaptionedTop = 210;
constexpr ImageSize kCaptionedSize{115, 19};
constexpr int kDoubleButtonsLeft = 160;
constexpr int kDoubleButtonsTop = 150;
constexpr int kGlyphsLeft = 120;
constexpr int kGlyphsTop = 1;

// Ink widths in pixels; each glyph image is one column wider, for its transparent first column.
constexpr int GlyphInkWidth(char glyph) {
  switch (glyph) {
    case '\'':
    case '.':
      return 1;
    case ',':
      return 2;
    case ' ':
    case '1':
    case 'I':
      return 3;
    default:
      return 5;
  }
}

}  // namespace

// Given in the order of FramePieces' fields, title_separator last.
const FramePieces kFramePieces{
    Image(1, 1, 6, 24),  Image(8, 1, 32, 24), Image(41, 1, 6, 24),
    Image(48, 1, 6, 8),  Image(55, 1, 6, 8),  Image(62, 1, 6, 6),
    Image(69, 1, 32, 6), Image(102, 1, 6, 6), Image(109, 1, 1, 15),
};

const ProgressBarPieces kProgressBarNormal = ProgressBarRow(30);
const ProgressBarPieces kProgressBarActive = ProgressBarRow(42);
const SheetImage kSliderThumb = Image(40, 30, 16, 11);
const SheetImage kThreeStepSliderThumb = Image(57, 30, 16, 11);
const SheetImage kPointingArrow = Image(80, 30, 16, 24);

std::optional<std::array<Point, 4>> ButtonImageSet(int id) {
  const int index = ButtonSetIndex(id);
  if (index < 0) return std::nullopt;
  const int pitch = kButtonFaceSize.width + 1;
  // Each set is three faces of pitch 16: id 3010 gives index 9, column 1 and row 1, so left 49 and
  // top 76, with faces at x 49, 65 and 81.
  const int left = 1 + (index % kButtonSetsPerRow) * 3 * pitch;
  const int top = kButtonsTop + (index / kButtonSetsPerRow) * (kButtonFaceSize.height + 1);
  const Point normal{left, top};
  // The fourth entry repeats the normal face.
  return std::array<Point, 4>{normal, Point{left + pitch, top}, Point{left + 2 * pitch, top},
                              normal};
}

std::optional<ImageSize> CheckBoxFaceSize(int id) {
  switch (id) {
    case 2001:
    case 2002:
    case 2004:
      return ImageSize{13, 13};
    case 2003:
      return ImageSize{24, 13};
    case 2005:
    case 2006:
      return kCaptionedSize;
    default:
      return std::nullopt;
  }
}

std::optional<std::array<Point, 8>> CheckBoxImageSet(int id) {
  const std::optional<ImageSize> size = CheckBoxFaceSize(id);
  if (!size) return std::nullopt;
  // Faces in sheet order: normal, hover, checked, checked hover, disabled, disabled checked.
  std::array<Point, 6> faces;
  for (int face = 0; face < 6; ++face) {
    // Sets 2005 and 2006 both use the same column at x 1, with rows 20 pixels apart.
    if (id >= 2005) {
      // The captioned sets share one column of backgrounds; the disabled checked face is the
      // disabled one.
      const int row = face == 5 ? 4 : face;
      faces[face] = {1, kCaptionedTop + row * (kCaptionedSize.height + 1)};
    } else {
      // One row per set, 14 pixels apart: 2003 is 24 wide, so its faces start at x 1, 26, 51 and
      // so on, on row 178.
      faces[face] = {1 + face * (size->width + 1), kCheckBoxesTop + (id - 2001) * 14};
    }
  }
  // Entries 5 and 6 reuse the normal face; the sixth sheet face goes last.
  return std::array<Point, 8>{faces[0], faces[1], faces[2], faces[3],
                              faces[4], faces[0], faces[0], faces[5]};
}

std::optional<DoubleButtonImageSet> DoubleButtonImageSetFor(int id) {
  if (id < 4001 || id > 4009) return std::nullopt;
  // Sets are 16 rows apart, so 4009 starts at y 278.
  const int top = kDoubleButtonsTop + (id - 4001) * (kDoubleButtonLeftSize.height + 1);
  // One state holds a 22-wide left part and an 11-wide right part, each followed by a spare
  // column, so the pitch is 35.
  const int pitch = kDoubleButtonLeftSize.width + 1 + kDoubleButtonRightSize.width + 1;
  DoubleButtonImageSet set;
  for (int state = 0; state < 8; ++state) {
    const int left = kDoubleButtonsLeft + state * pitch;
    set.left[state] = {left, top};
    set.right[state] = {left + kDoubleButtonLeftSize.width + 1, top};
  }
  return set;
}

std::optional<SheetImage> GlyphImage(char glyph) {
  int x = kGlyphsLeft;
  // Glyphs stand side by side in kGlyphCharacters order with a one-pixel gap, so a glyph of ink 5
  // occupies 6 columns and the next one starts 7 columns further on.
  for (const char c : kGlyphCharacters) {
    const int width = GlyphInkWidth(c) + 1;
    if (c == glyph) return Image(x, kGlyphsTop, width, kGlyphHeight);
    x += width + 1;
  }
  return std::nullopt;
}

}  // namespace kx::uikit
