/*
 * Copies a decoded watched frame pixel by pixel into a new Rgb32Image of the same size, keeping
 * only the low 24 colour bits.
 */
#include "collab/whiteboard/watched_picture.h"

namespace kx::collab::whiteboard {

Rgb32Image PictureOfWatched(const kx::screen::WatchPicture& picture) {
  Rgb32Image image(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) image.At(x, y) = picture.at(x, y) & 0xFFFFFF;
  }
  return image;
}

}  // namespace kx::collab::whiteboard
