/*
 * Paints the built-in skin sheet into a SkinBitmap that starts out entirely in the delimiter
 * colour. PaintDefaultSkinSheet calls one painter per image family (frame, glyphs, progress bars,
 * slider thumbs, pointer, buttons, check boxes and double buttons), each taking anchors and sizes
 * from the uikit layout, and then writes single reference pixels last. Faces come from PaintFace,
 * which tests each pixel against an Outline in Inside and colours it from a FaceStyle. Symbols are
 * 7-row '#' patterns that PaintPattern stamps over the faces. Everything goes through
 * SkinBitmap::Set on the one sheet, so a later painter wins wherever two touch the same pixel.
 */
#include "default_sheet_painter.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "glyph_patterns.h"
#include "uikit/skin_atlas.h"
#include "uikit/skin_layout.h"

namespace kx::tools {
namespace {

using uikit::ImageSize;
using uikit::Point;
using uikit::SheetImage;
using uikit::SkinBitmap;

// Palette. No image may hold the delimiter colour, or it would be cut there.
constexpr std::uint32_t kDelimiter = uikit::kDefaultDelimiterColour;
// Colour of every pixel outside a face's outline and of the glyph and pointer backgrounds;
// PaintDoubleButtons also sets it deliberately at the seam notches.
constexpr std::uint32_t kOutside = 0xFF00FF;
constexpr std::uint32_t kSlate = 0x2C3E50;
constexpr std::uint32_t kSlateLight = 0x41576E;
constexpr std::uint32_t kSlateLine = 0x3D5166;
constexpr std::uint32_t kAccent = 0x3478C8;
constexpr std::uint32_t kAccentLight = 0x4C8BD6;
constexpr std::uint32_t kAccentDark = 0x275E9E;
constexpr std::uint32_t kAccentPale = 0xDDE8F6;
constexpr std::uint32_t kActive = 0x2E9E6B;
constexpr std::uint32_t kActiveDark = 0x217651;
constexpr std::uint32_t kActivePale = 0xDCF0E6;
constexpr std::uint32_t kRed = 0xD64541;
constexpr std::uint32_t kRedDark = 0xB23632;
constexpr std::uint32_t kAttention = 0xEE9A2E;
constexpr std::uint32_t kAttentionDark = 0xC67B1C;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kLightInk = 0xE8EDF2;
constexpr std::uint32_t kDarkInk = 0x34495E;
constexpr std::uint32_t kBorder = 0xB9C2CC;
constexpr std::uint32_t kHoverFill = 0xEEF3F9;
constexpr std::uint32_t kTrack = 0xE2E6EB;
constexpr std::uint32_t kToggleTrack = 0xC5CDD6;
constexpr std::uint32_t kDisabledFill = 0xE9ECEF;
constexpr std::uint32_t kDisabledBorder = 0xD3D8DE;
constexpr std::uint32_t kDisabledInk = 0xA9B2BC;
constexpr std::uint32_t kFormBackground = 0xF4F6F9;
constexpr std::uint32_t kMetal = 0xE3E7EC;
constexpr std::uint32_t kTitleText = 0xFFFFFF;
// Written in this order to the nine points listed in PaintReferencePixels.
constexpr std::array<std::uint32_t, 9> kSkinColours = {
    0xE2513F, 0x3478C8, 0x2E9E6B, 0xA660C4, 0xEE9A2E, 0x7DBE45, 0x8E8EE6, 0xC2AE1F, 0xC2542A};

using Pattern = std::array<std::string_view, 7>;

// Symbols of buttons and double buttons, 7 x 7.
constexpr Pattern kMinimise = {".......", ".......", ".......", ".......",
                               ".......", "#######", "......."};
constexpr Pattern kMaximise = {"#######", "#######", "#.....#", "#.....#",
                               "#.....#", "#.....#", "#######"};
constexpr Pattern kRestore = {"..#####", "..#...#", "#####.#", "#...#.#",
                              "#...###", "#...#..", "#####.."};
constexpr Pattern kClose = {"##...##", ".##.##.", "..###..", "...#...",
                            "..###..", ".##.##.", "##...##"};
constexpr Pattern kChevronRight = {"##.....", ".##....", "..##...", "...##..",
                                   "..##...", ".##....", "##....."};
constexpr Pattern kChevronLeft = {".....##", "....##.", "...##..", "..##...",
                                  "...##..", "....##.", ".....##"};
constexpr Pattern kFullScreen = {"###.###", "#.....#", "#.....#", ".......",
                                 "#.....#", "#.....#", "###.###"};
constexpr Pattern kPlus = {"...#...", "...#...", "...#...", "#######",
                           "...#...", "...#...", "...#..."};
constexpr Pattern kMinus = {".......", ".......", ".......", "#######",
                            ".......", ".......", "......."};
constexpr Pattern kUp = {".......", "...#...", "..###..", ".#####.",
                         "#######", ".......", "......."};
constexpr Pattern kDown = {".......", ".......", "#######", ".#####.",
                           "..###..", "...#...", "......."};
constexpr Pattern kCheck = {"......#", ".....##", "#...##.", "##.##..",
                            ".###...", "..#....", "......."};
constexpr Pattern kPlay = {"#......", "###....", "#####..", "#######",
                           "#####..", "###....", "#......"};
constexpr Pattern kStop = {".......", ".#####.", ".#####.", ".#####.",
                           ".#####.", ".#####.", "......."};
constexpr Pattern kMenu = {".......", "#######", ".......", "#######",
                           ".......", "#######", "......."};
constexpr Pattern kRing = {"..###..", ".#...#.", "#.....#", "#.....#",
                           "#.....#", ".#...#.", "..###.."};
constexpr Pattern kQuestion = {".#####.", "#.....#", "......#", "...###.",
                               "...#...", ".......", "...#..."};
constexpr Pattern kInfo = {"...#...", ".......", "..##...", "...#...",
                           "...#...", "...#...", "..###.."};
constexpr Pattern kStar = {"...#...", "...#...", "#######", ".#####.",
                           "..###..", ".##.##.", "##...##"};
constexpr Pattern kDot = {".......", "..###..", ".#####.", ".#####.",
                          ".#####.", "..###..", "......."};
constexpr Pattern kDropDown = {".......", ".......", "#####..", ".###...",
                               "..#....", ".......", "......."};

// Symbols of buttons without a fixed meaning here, in turn.
constexpr std::array<const Pattern*, 13> kGeneralSymbols = {
    &kPlus, &kMinus, &kUp,   &kDown, &kChevronLeft, &kChevronRight, &kCheck,
    &kPlay, &kStop,  &kMenu, &kRing, &kQuestion,    &kInfo};

// Seven ids get fixed symbols; any other id cycles through kGeneralSymbols by id modulo 13, so
// 3001 gives index 11 (kQuestion) and 3002 gives index 12 (kInfo).
const Pattern& ButtonSymbol(int id) {
  switch (id) {
    case 3013:
      return kMinimise;
    case 3014:
      return kMaximise;
    case 3015:
      return kRestore;
    case 3016:
      return kClose;
    case 3017:
      return kChevronRight;
    case 3018:
      return kChevronLeft;
    case 3025:
      return kFullScreen;
    default:
      return *kGeneralSymbols[static_cast<std::size_t>(id) % kGeneralSymbols.size()];
  }
}

// Which pixels of a w x h image belong to a face; the rest take the outside colour.
enum class Outline : std::uint8_t {
  kRectangle,
  kRounded,
  kOctagon,
  kRoundedLeft,
  kRoundedRight,
  kCircle,
  kPill
};

// dy is the distance to the nearer of the top and bottom rows, and corner_cut keeps a pixel when
// its distance to the relevant side plus dy reaches the cut, trimming a triangle from each
// affected corner.
bool Inside(Outline outline, int x, int y, int w, int h) {
  const int from_left = x;
  const int from_right = w - 1 - x;
  const int dy = y < h - 1 - y ? y : h - 1 - y;
  auto corner_cut = [&](int dx, int cut) { return dx + dy >= cut; };
  switch (outline) {
    case Outline::kRectangle:
      return true;
    case Outline::kRounded:
      // Cut 2 removes three pixels per corner, (0,0) with sum 0 and (1,0) and (0,1) with sum 1,
      // while (1,1) and (2,0) stay; cut 3 below removes six, those with sums 0 to 2.
      return corner_cut(from_left < from_right ? from_left : from_right, 2);
    case Outline::kOctagon:
      return corner_cut(from_left < from_right ? from_left : from_right, 3);
    case Outline::kRoundedLeft:
      return corner_cut(from_left, 2);
    case Outline::kRoundedRight:
      return corner_cut(from_right, 2);
    case Outline::kCircle: {
      // Doubled coordinates put the centre on an integer for odd and even widths alike: cx runs
      // from -(w-1) to w-1, and the radius comes from the width alone.
      const int cx = 2 * x - (w - 1);
      const int cy = 2 * y - (h - 1);
      // The extra 8 keeps pixels beside the axis ends: for w = 9, (0,4) gives 64 and (0,3) gives
      // 68, both within 72, while (0,2) gives 80 and the corner (0,0) gives 128.
      return cx * cx + cy * cy <= (w - 1) * (w - 1) + 8;
    }
    // cx stays 0 in the straight band, so there only the row decides; in the caps it is measured
    // from the centre at x = (h-1)/2 or at x = (w-1)-(h-1)/2. For h = 13, r2 is 152, so in column
    // 0 rows 5 to 7 are inside (144 plus at most 4) and row 4 (144 + 16 = 160) is not.
    case Outline::kPill: {
      const int r2 = (h - 1) * (h - 1) + 8;  // in doubled units
      const int cy = 2 * y - (h - 1);
      int cx = 0;
      if (2 * x < h - 1) cx = 2 * x - (h - 1);
      if (2 * x > 2 * (w - 1) - (h - 1)) cx = 2 * x - (2 * (w - 1) - (h - 1));
      return cx * cx + cy * cy <= r2;
    }
  }
  // Reached only by a value that is none of the enumerators, which is then treated as a rectangle.
  return true;
}

// ink is the colour the face's symbol is stamped in; faces drawn without a symbol pass 0.
struct FaceStyle {
  std::uint32_t fill;
  std::uint32_t border;  // same as fill for a face without a line around it
  std::uint32_t ink;
};

void Fill(SkinBitmap& sheet, const SheetImage& image, std::uint32_t colour) {
  for (int y = 0; y < image.size.height; ++y) {
    for (int x = 0; x < image.size.width; ++x) {
      sheet.Set(image.anchor.x + x, image.anchor.y + y, colour);
    }
  }
}

// A face of the given outline: a one-pixel border where the face meets the outside or the image's
// edge (not on a side left open, where a double button's halves meet), the fill within.
void PaintFace(SkinBitmap& sheet, const SheetImage& image, Outline outline, const FaceStyle& style,
               bool open_left = false, bool open_right = false) {
  const int w = image.size.width;
  const int h = image.size.height;
  // Rows above or below the image are always outside, so the top and bottom rows always get the
  // border. A column beyond the left or right edge counts as inside when that side is open, so no
  // border is drawn at that seam.
  auto in = [&](int x, int y) {
    if (y < 0 || y >= h) return false;
    if (x < 0) return open_left;
    if (x >= w) return open_right;
    return Inside(outline, x, y, w, h);
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t colour = kOutside;
      if (in(x, y)) {
        // A pixel is border when any of its four neighbours is outside. On kRounded, (1,1) touches
        // the cut pixel (0,1), so the border steps diagonally round each corner.
        const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
        colour = edge ? style.border : style.fill;
      }
      sheet.Set(image.anchor.x + x, image.anchor.y + y, colour);
    }
  }
}

// Only '#' sets a pixel; any other character leaves the face below untouched, and each row's own
// length bounds its columns.
template <std::size_t Rows>
void PaintPattern(SkinBitmap& sheet, Point at, const std::array<std::string_view, Rows>& rows,
                  std::uint32_t colour) {
  for (std::size_t y = 0; y < Rows; ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x] == '#')
        sheet.Set(at.x + static_cast<int>(x), at.y + static_cast<int>(y), colour);
    }
  }
}

Point Offset(Point anchor, int dx, int dy) { return {anchor.x + dx, anchor.y + dy}; }

void PaintFrame(SkinBitmap& sheet) {
  const uikit::FramePieces& frame = uikit::kFramePieces;
  // The title bar and its corners are slate; the edges a slate line outside, form colour within,
  // so the frame reads as a thin outline below a solid title bar.
  for (const SheetImage* title : {&frame.top_left, &frame.title_bar, &frame.top_right}) {
    Fill(sheet, *title, kSlate);
  }
  // Fills a piece with the form colour, then draws a one-pixel slate line down its first or last
  // column and along its last row as asked, so a bottom corner gets two lines meeting at its outer
  // corner.
  auto edge = [&](const SheetImage& piece, bool line_left, bool line_right, bool line_bottom) {
    Fill(sheet, piece, kFormBackground);
    for (int y = 0; y < piece.size.height; ++y) {
      for (int x = 0; x < piece.size.width; ++x) {
        const bool line = (line_left && x == 0) || (line_right && x == piece.size.width - 1) ||
                          (line_bottom && y == piece.size.height - 1);
        if (line) sheet.Set(piece.anchor.x + x, piece.anchor.y + y, kSlate);
      }
    }
  };
  edge(frame.left, true, false, false);
  edge(frame.right, false, true, false);
  edge(frame.bottom_left, true, false, true);
  edge(frame.bottom, false, false, true);
  edge(frame.bottom_right, false, true, true);
  Fill(sheet, frame.title_separator, kSlateLine);
}

// Each glyph image gets the outside colour, then its pattern one pixel in, so row 0 and column 0
// stay outside. The dereference needs an image for every character in kGlyphCharacters.
void PaintGlyphs(SkinBitmap& sheet) {
  for (const char c : uikit::kGlyphCharacters) {
    const SheetImage image = *uikit::GlyphImage(c);
    Fill(sheet, image, kOutside);
    PaintPattern(sheet, Offset(image.anchor, 1, 1), GlyphPatternFor(c), kLightInk);
  }
}

// The three track pieces are opened toward each other: the left cap has no border on its right,
// the middle is bordered only along its top and bottom rows, and the right cap has none on its
// left. The fill and end pieces are solid blocks.
void PaintProgressBar(SkinBitmap& sheet, const uikit::ProgressBarPieces& pieces,
                      std::uint32_t track, std::uint32_t fill, std::uint32_t end) {
  // Square ends: the bar is drawn opaque, so no corner may hold the outside colour.
  PaintFace(sheet, pieces.left_cap, Outline::kRectangle, {track, kBorder, 0}, false, true);
  PaintFace(sheet, pieces.middle, Outline::kRectangle, {track, kBorder, 0}, true, true);
  PaintFace(sheet, pieces.right_cap, Outline::kRectangle, {track, kBorder, 0}, true, false);
  Fill(sheet, pieces.fill, fill);
  Fill(sheet, pieces.end, end);
}

// Two vertical grip lines sit in the fixed columns 6 and 9, leaving three rows clear at the top
// and bottom. For example, a thumb 11 high gets lines in rows 3 to 7.
void PaintThumb(SkinBitmap& sheet, const SheetImage& thumb, const FaceStyle& style) {
  PaintFace(sheet, thumb, Outline::kRounded, style);
  for (int y = 3; y < thumb.size.height - 3; ++y) {
    for (const int x : {6, 9}) sheet.Set(thumb.anchor.x + x, thumb.anchor.y + y, style.ink);
  }
}

void PaintPointingArrow(SkinBitmap& sheet) {
  const SheetImage& arrow = uikit::kPointingArrow;
  Fill(sheet, arrow, kOutside);
  // A classic pointer: a head widening down to row 15, then a short stem; one pixel in from the
  // anchor so the anchor keeps the outside colour.
  auto inside = [](int x, int y) {
    // In head row ay, columns 0 to floor(2*ay/3) are inside, so row 0 is one pixel wide and row 14
    // is ten pixels wide. The stem is columns 3 to 6 for ay 15 to 21.
    if (x < 1 || y < 1) return false;
    const int ax = x - 1;
    const int ay = y - 1;
    if (ay <= 14) return ax * 3 <= ay * 2;
    return ay <= 21 && ax >= 3 && ax <= 6;
  };
  for (int y = 0; y < arrow.size.height; ++y) {
    for (int x = 0; x < arrow.size.width; ++x) {
      if (!inside(x, y)) continue;
      const bool edge =
          !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      // As in PaintFace, a pixel with any neighbour outside the shape becomes border, here white
      // around an accent fill.
      sheet.Set(arrow.anchor.x + x, arrow.anchor.y + y, edge ? kWhite : kAccent);
    }
  }
}

// Skips ids with no button image set. Each remaining id gets three octagon faces of the fixed
// kButtonFaceSize, with the id's symbol four pixels in from the anchor.
void PaintButtons(SkinBitmap& sheet) {
  for (int id = 3001; id <= 3034; ++id) {
    const auto set = uikit::ButtonImageSet(id);
    if (!set) continue;
    const bool close = id == 3016;
    // Border equals fill in every style, so the buttons show no outline line. Only id 3016, which
    // ButtonSymbol gives the close cross, swaps the second and third fills for the reds.
    const std::array<FaceStyle, 3> styles = {{
        {kSlate, kSlate, kLightInk},
        {close ? kRed : kSlateLight, close ? kRed : kSlateLight, kWhite},
        {close ? kRedDark : kAccent, close ? kRedDark : kAccent, kWhite},
    }};
    for (std::size_t face = 0; face < styles.size(); ++face) {
      const SheetImage image{(*set)[face], uikit::kButtonFaceSize};
      PaintFace(sheet, image, Outline::kOctagon, styles[face]);
      PaintPattern(sheet, Offset(image.anchor, 4, 4), ButtonSymbol(id), styles[face].ink);
    }
  }
}

// Check-box faces in sheet order: normal, hover, checked, checked hover, disabled, disabled
// checked.
constexpr std::array<FaceStyle, 6> kCheckBoxStyles = {{
    {kWhite, kBorder, kWhite},
    {kWhite, kAccent, kWhite},
    {kAccent, kAccentDark, kWhite},
    {kAccentLight, kAccent, kWhite},
    {kDisabledFill, kDisabledBorder, kDisabledFill},
    {kDisabledBorder, kDisabledBorder, kWhite},
}};
constexpr std::array<bool, 6> kFaceChecked = {false, false, true, true, false, true};
// Faces 0 to 4 go to slots 0 to 4 of the image set and the disabled checked face goes to slot 7,
// so this painter leaves slots 5 and 6 untouched.
constexpr std::array<std::size_t, 6> kSheetFaceOfAnchor = {0, 1, 2, 3, 4, 7};

void PaintCheckBoxes(SkinBitmap& sheet) {
  for (int id = 2001; id <= 2004; ++id) {
    // Both lookups are dereferenced unchecked, so ids 2001 to 2004 must all have a set and a size.
    const auto set = *uikit::CheckBoxImageSet(id);
    const ImageSize size = *uikit::CheckBoxFaceSize(id);
    for (std::size_t face = 0; face < kCheckBoxStyles.size(); ++face) {
      const SheetImage image{set[kSheetFaceOfAnchor[face]], size};
      const FaceStyle& style = kCheckBoxStyles[face];
      const bool checked = kFaceChecked[face];
      switch (id) {
        case 2001:
          PaintFace(sheet, image, Outline::kRounded, style);
          if (checked) PaintPattern(sheet, Offset(image.anchor, 3, 3), kCheck, style.ink);
          break;
        case 2002:
          PaintFace(sheet, image, Outline::kCircle, style);
          if (checked) PaintPattern(sheet, Offset(image.anchor, 3, 3), kDot, style.ink);
          break;
        case 2003: {
          // A switch: a plain track, the knob left when off and right when on.
          constexpr std::array<std::uint32_t, 6> kTrackColours = {
              kToggleTrack, 0xAEB8C3, kAccent, kAccentLight, kDisabledFill, kDisabledBorder};
          // The switch ignores FaceStyle and takes its own track colour per face, with border
          // equal to fill.
          const std::uint32_t track = kTrackColours[face];
          PaintFace(sheet, image, Outline::kPill, {track, track, 0});
          // The knob is two pixels down, and two pixels in when off or thirteen in when on; on a
          // track 24 wide, both positions leave two pixels to the nearer end of the 9-wide knob.
          const Point knob = Offset(image.anchor, checked ? 13 : 2, 2);
          for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 9; ++x) {
              if (Inside(Outline::kCircle, x, y, 9, 9)) sheet.Set(knob.x + x, knob.y + y, kWhite);
            }
          }
          break;
        }
        case 2004:
          PaintFace(sheet, image, Outline::kRounded, style);
          // The star is always stamped: in ink when checked, in kDisabledInk on face 4 (the only
          // unchecked disabled face), and in the border colour on faces 0 and 1.
          PaintPattern(sheet, Offset(image.anchor, 3, 3), kStar,
                       checked ? style.ink : (face >= 4 ? kDisabledInk : kBorder));
          break;
        default:
          break;
      }
    }
  }
  // Backgrounds of the captioned faces; the caption is drawn on them at start-up.
  const auto captioned = *uikit::CheckBoxImageSet(2005);
  const ImageSize size = *uikit::CheckBoxFaceSize(2005);
  const std::array<FaceStyle, 5> styles = {{
      {kWhite, kBorder, 0},
      {kHoverFill, kAccent, 0},
      {kAccentPale, kAccent, 0},
      {0xCCDDF2, kAccent, 0},
      {kDisabledFill, kDisabledBorder, 0},
  }};
  for (std::size_t face = 0; face < styles.size(); ++face) {
    // The captioned set takes slots 0 to 4 directly, with five plain rounded faces and no symbol.
    PaintFace(sheet, {captioned[face], size}, Outline::kRounded, styles[face]);
  }
}

void PaintDoubleButtons(SkinBitmap& sheet) {
  // By state number 0..7.
  constexpr std::array<FaceStyle, 8> kStyles = {{
      {kDisabledFill, kDisabledBorder, kDisabledInk},
      {kWhite, kBorder, kDarkInk},
      {kHoverFill, kAccent, kDarkInk},
      {kAccent, kAccentDark, kWhite},
      {kAccentLight, kAccent, kWhite},
      {kAttention, kAttentionDark, kWhite},
      {kDisabledBorder, kDisabledBorder, kWhite},
      {kAccent, kAccentDark, kWhite},
  }};
  for (int id = 4001; id <= 4009; ++id) {
    const auto set = *uikit::DoubleButtonImageSetFor(id);
    // Uses the same modulo rule as ButtonSymbol's default case, so 4001 gets index 10 (kRing) and
    // 4009 gets index 5 (kChevronRight).
    const Pattern& symbol = *kGeneralSymbols[static_cast<std::size_t>(id) % kGeneralSymbols.size()];
    for (std::size_t state = 0; state < kStyles.size(); ++state) {
      const FaceStyle& style = kStyles[state];
      const SheetImage left{set.left[state], uikit::kDoubleButtonLeftSize};
      const SheetImage right{set.right[state], uikit::kDoubleButtonRightSize};
      PaintFace(sheet, left, Outline::kRoundedLeft, style);
      PaintPattern(sheet, Offset(left.anchor, 8, 4), symbol, style.ink);
      // The right half is open on the left, so its seam column is border only in the top and
      // bottom rows. The left half's straight right edge keeps its border.
      PaintFace(sheet, right, Outline::kRoundedRight, style, true, false);
      // A notch at the seam's ends gives the half its transparent anchor pixel.
      sheet.Set(right.anchor.x, right.anchor.y, kOutside);
      sheet.Set(right.anchor.x, right.anchor.y + right.size.height - 1, kOutside);
      PaintPattern(sheet, Offset(right.anchor, 3, 4), kDropDown, style.ink);
    }
  }
}

// Painted last, so these pixels overwrite anything earlier painters put at the same points.
void PaintReferencePixels(SkinBitmap& sheet) {
  sheet.Set(560, 1, kOutside);
  sheet.Set(560, 9, kTitleText);
  sheet.Set(556, 29, kMetal);
  constexpr std::array<Point, 9> kSkinColourPixels = {{{556, 45},
                                                       {560, 45},
                                                       {556, 49},
                                                       {560, 49},
                                                       {556, 53},
                                                       {560, 53},
                                                       {556, 57},
                                                       {560, 57},
                                                       {556, 61}}};
  for (std::size_t n = 0; n < kSkinColourPixels.size(); ++n) {
    sheet.Set(kSkinColourPixels[n].x, kSkinColourPixels[n].y, kSkinColours[n]);
  }
  const uikit::Rect swatch = uikit::kFormBackgroundSwatch;
  // The rectangle becomes an anchor at its left and top and a size of right minus left by bottom
  // minus top.
  Fill(sheet, {{swatch.left, swatch.top}, {swatch.right - swatch.left, swatch.bottom - swatch.top}},
       kFormBackground);
}

}  // namespace

SkinBitmap PaintDefaultSkinSheet() {
  // Space between images that no painter touches keeps the delimiter colour.
  SkinBitmap sheet(uikit::kSheetWidth, uikit::kSheetHeight, kDelimiter);
  PaintFrame(sheet);
  PaintGlyphs(sheet);
  PaintProgressBar(sheet, uikit::kProgressBarNormal, kTrack, kAccent, kAccentDark);
  PaintProgressBar(sheet, uikit::kProgressBarActive, kActivePale, kActive, kActiveDark);
  PaintThumb(sheet, uikit::kSliderThumb, {kAccent, kAccentDark, kWhite});
  PaintThumb(sheet, uikit::kThreeStepSliderThumb, {kSlate, kSlate, kLightInk});
  PaintPointingArrow(sheet);
  PaintButtons(sheet);
  PaintCheckBoxes(sheet);
  PaintDoubleButtons(sheet);
  PaintReferencePixels(sheet);
  return sheet;
}

}  // namespace kx::tools
