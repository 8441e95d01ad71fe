#pragma once
// The rectangle or ellipse a user drags, drawn between its two points: the preview on its
// corners, the committed one where the engine puts it. Both engines draw shapes this way.

#include <cstdint>

#include "collab/whiteboard/rgb32_image.h"
#include "collab/whiteboard/twb_user_data.h"

namespace kx::collab::whiteboard {

// The outline (4 wide) between the user's two points moved by offset and shrunk by inset on
// every side, in the colour word given; nothing for a shape that was too small to keep.
void DrawUserShape(Rgb32Image& image, const TwbUserData& user, Point offset, int inset,
                   std::uint32_t colour);

}  // namespace kx::collab::whiteboard
