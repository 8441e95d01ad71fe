#pragma once
// The size a label takes after a layout: with horizontal sizing its width becomes the widest
// line, unless the label is docked to the top, the bottom or the whole client area (its parent
// decides the width then); with vertical sizing its height becomes the sum of the line heights,
// unless it is docked to the left, the right or the whole client area.

#include <cstdint>

#include "uikit/html_label_settings.h"
#include "uikit/html_layout.h"

namespace kx::uikit {

enum class LabelDock : std::uint8_t { kNone, kTop, kBottom, kLeft, kRight, kClient };

TextExtent AutoSizedExtent(AutoSizeType type, LabelDock dock, const HtmlLayout& layout,
                           TextExtent current);

}  // namespace kx::uikit
