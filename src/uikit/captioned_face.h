#pragma once
// The captioned check-box faces composed at start-up: sets 2005 ("OK") and 2006 ("Verbinden").
// A face is as wide as its caption plus 12 pixels, no wider than its set's maximum and at least
// 80 pixels. The caption is centred, but starts at least 6 pixels in; it stands 4 pixels down.
// Normal and hover faces draw it black; the checked face black, 1 pixel further right and down;
// the disabled face grey over a white copy 1 pixel down-right, which gives it an engraved look.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "uikit/rect.h"
#include "uikit/rgb.h"

namespace kx::uikit {

enum class CaptionedFace : std::uint8_t { kNormal, kHover, kChecked, kDisabled };

std::string_view ToString(CaptionedFace face);

struct CaptionedCheckBoxSet {
  int id = 0;
  std::string_view caption;
  int max_width = 0;
};

inline constexpr std::array<CaptionedCheckBoxSet, 2> kCaptionedCheckBoxSets{{
    {2005, "OK", 101},
    {2006, "Verbinden", 115},
}};

inline constexpr int kCaptionedFaceMinWidth = 80;

int CaptionedFaceWidth(int caption_width, int max_width);

// One drawing of the caption text on a face, in the order they are drawn.
struct CaptionStroke {
  Point at;
  Rgb colour;

  friend bool operator==(const CaptionStroke&, const CaptionStroke&) = default;
};

std::vector<CaptionStroke> CaptionStrokes(CaptionedFace face, int caption_width, int face_width);

}  // namespace kx::uikit
