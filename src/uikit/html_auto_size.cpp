/*
 * Applies a label's auto-size setting to its extent after layout, copying the layout's width or
 * height only for the directions the dock leaves free; every other part of current passes through
 * unchanged.
 */
#include "uikit/html_auto_size.h"

namespace kx::uikit {

TextExtent AutoSizedExtent(AutoSizeType type, LabelDock dock, const HtmlLayout& layout,
                           TextExtent current) {
  const bool horizontal = type == AutoSizeType::asHorizontal || type == AutoSizeType::asBoth;
  const bool vertical = type == AutoSizeType::asVertical || type == AutoSizeType::asBoth;
  if (horizontal && dock != LabelDock::kTop && dock != LabelDock::kBottom &&
      dock != LabelDock::kClient) {
    current.width = layout.width;
  }
  if (vertical && dock != LabelDock::kLeft && dock != LabelDock::kRight &&
      dock != LabelDock::kClient) {
    current.height = layout.height;
  }
  return current;
}

}  // namespace kx::uikit
