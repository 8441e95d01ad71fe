#pragma once
// The watching side saves what it sees: the decoded picture of the shower's screen, strokes
// included, as the whiteboard's picture type.

#include "collab/whiteboard/rgb32_image.h"
#include "screen/codec/watch_picture.h"

namespace kx::collab::whiteboard {

Rgb32Image PictureOfWatched(const kx::screen::WatchPicture& picture);

}  // namespace kx::collab::whiteboard
