/*
 * Works out captioned face widths, the strokes that draw each face's caption, and each face's
 * name.
 */
#include "uikit/captioned_face.h"

#include <algorithm>

namespace kx::uikit {

int CaptionedFaceWidth(int caption_width, int max_width) {
  // Example: a caption 50 wide under a maximum of 101 gives min(62, 101) = 62, raised to 80; a
  // caption 100 wide gives 101. The 80 wins even over a smaller maximum.
  return std::max(kCaptionedFaceMinWidth, std::min(caption_width + 12, max_width));
}

std::vector<CaptionStroke> CaptionStrokes(CaptionedFace face, int caption_width, int face_width) {
  constexpr Rgb kBlack{0, 0, 0};
  constexpr Rgb kGrey{128, 128, 128};
  constexpr Rgb kWhite{255, 255, 255};
  // Example: a face 101 wide with a caption 50 wide puts the caption at x 25; a caption wider than
  // the face gives a negative centre, so it starts at 6.
  const Point at{std::max(6, (face_width - caption_width) / 2), 4};
  const Point shifted{at.x + 1, at.y + 1};
  switch (face) {
    case CaptionedFace::kNormal:
    case CaptionedFace::kHover:
      return {{at, kBlack}};
    case CaptionedFace::kChecked:
      return {{shifted, kBlack}};
    case CaptionedFace::kDisabled:
      return {{shifted, kWhite}, {at, kGrey}};
  }
  // A value outside the four faces gets no strokes.
  return {};
}

std::string_view ToString(CaptionedFace face) {
  switch (face) {
    case CaptionedFace::kNormal:
      return "normal";
    case CaptionedFace::kHover:
      return "hover";
    case CaptionedFace::kChecked:
      return "checked";
    case CaptionedFace::kDisabled:
      return "disabled";
  }
  return "?";
}

}  // namespace kx::uikit
