#pragma once
// The few drawing operations the whiteboard needs, on an Rgb32Image: pen lines with round ends,
// rectangle and ellipse outlines, filled and copied rectangles. Everything is clipped to the
// image, so coordinates from a peer may lie anywhere. The engines and the tests share these, and
// a Qt view only shows the result.

#include <cstdint>

#include "collab/whiteboard/rgb32_image.h"

namespace kx::collab::whiteboard {

// A line from a to b with a round pen of the given width (at least 1).
void DrawLine(Rgb32Image& image, Point a, Point b, std::uint32_t colour, int width);
// The outline of the rectangle, width pixels thick, inside its edges.
void DrawRectOutline(Rgb32Image& image, Rect rect, std::uint32_t colour, int width);
// The outline of the ellipse in the rectangle, width pixels thick, inside its edges.
void DrawEllipseOutline(Rgb32Image& image, Rect rect, std::uint32_t colour, int width);
void FillRect(Rgb32Image& image, Rect rect, std::uint32_t colour);
// Copies from's pixels of source to the same place in target (both clipped).
void CopyRect(Rgb32Image& target, const Rgb32Image& source, Rect from, Point to);

// The rectangle spanned by two corner points, both corners included.
Rect SpanOf(Point a, Point b);
Rect Intersect(Rect a, Rect b);

}  // namespace kx::collab::whiteboard
