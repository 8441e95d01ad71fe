#pragma once
// Text extents for the label layout from the platform's fonts, and the Qt font for a layout font.

#include <QFont>

#include "uikit/text_metrics.h"

namespace kx::ui {

QFont ToQFont(const uikit::TextFont& font);

class QtTextMetrics : public uikit::TextMetrics {
 public:
  uikit::TextExtent Measure(std::string_view text, const uikit::TextFont& font) const override;
};

}  // namespace kx::ui
