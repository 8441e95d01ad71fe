#pragma once
// Text metrics with fixed-width glyphs, so that layout numbers can be worked out by hand:
// every character (UTF-8 code point, blanks included) is as wide as the font's point size, one
// pixel wider when bold; every text is as high as the point size plus 4. The empty text is
// 0 wide and still one line high.

#include "uikit/text_metrics.h"

namespace kx::uikit {

class FixedWidthTextMetrics final : public TextMetrics {
 public:
  TextExtent Measure(std::string_view text, const TextFont& font) const override;
};

}  // namespace kx::uikit
