/*
 * Makes title images and tinted symbol images out of pieces of the sheet. TitleImage splits the
 * text into UTF-8 characters, maps each to a glyph image through GlyphFor and GlyphImage, measures
 * it in the atlas, and copies the glyphs side by side at the offsets GlyphOffsets gives.
 * TintedImage recolours one sheet image by each pixel's brightness against the body's brightest
 * pixel, and passes every recoloured pixel through Distinct so it matches neither the delimiter
 * nor the transparent colour.
 */
#include "uikit/composed_images.h"

#include <algorithm>
#include <string>
#include <vector>

#include "uikit/glyph_font.h"
#include "uikit/skin_colours.h"
#include "uikit/skin_layout.h"

namespace kx::uikit {
namespace {

struct Glyph {
  Point anchor;
  ImageSize size;
};

std::optional<Glyph> MeasuredGlyph(const SkinAtlas& atlas, char glyph) {
  const std::optional<SheetImage> image = GlyphImage(glyph);
  if (!image) return std::nullopt;
  const ImageSize size = atlas.Measure(image->anchor);
  if (size.Absent()) return std::nullopt;
  return Glyph{image->anchor, size};
}

// A colour that is neither the delimiter nor `avoid`, as close to `wanted` as one step of green.
std::uint32_t Distinct(std::uint32_t wanted, std::uint32_t delimiter, std::uint32_t avoid) {
  std::uint32_t colour = wanted;
  while (colour == delimiter || colour == avoid) colour ^= 0x000100;
  return colour;
}

}  // namespace

std::optional<SkinBitmap> TitleImage(const SkinAtlas& atlas, std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::vector<Glyph> glyphs;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    const std::optional<Glyph> glyph = MeasuredGlyph(atlas, GlyphFor(text.substr(i, end - i)));
    // Any character whose glyph has no sheet image, or is absent from the atlas, makes the whole
    // title fail.
    if (!glyph) return std::nullopt;
    glyphs.push_back(*glyph);
    i = end;
  }
  // Offsets come from the same text, with each character's width measured the same way; a
  // character without a glyph counts as 0 wide.
  const std::vector<int> offsets = GlyphOffsets(text, [&atlas](char c) {
    const std::optional<Glyph> glyph = MeasuredGlyph(atlas, c);
    return glyph ? glyph->size.width : 0;
  });
  int height = 0;
  for (const Glyph& glyph : glyphs) height = std::max(height, glyph.size.height);
  // Example: a last offset of 40 and a last glyph 9 wide make the title 49 wide.
  const int width = offsets.back() + glyphs.back().size.width;
  // The first glyph's transparent colour fills the image, so it shows below glyphs shorter than
  // the tallest.
  const std::uint32_t background = *atlas.TransparentColour(glyphs.front().anchor);
  SkinBitmap image(width, height, background);
  for (std::size_t g = 0; g < glyphs.size(); ++g) {
    for (int y = 0; y < glyphs[g].size.height; ++y) {
      for (int x = 0; x < glyphs[g].size.width; ++x) {
        const Point from{glyphs[g].anchor.x + x, glyphs[g].anchor.y + y};
        image.Set(offsets[g] + x, y, atlas.Pixels().At(from.x, from.y));
      }
    }
  }
  return image;
}

std::array<Rgb, 10> TintColours(const SkinAtlas& atlas) {
  // Only entry 0 is set to grey here; entries 1 to 9 take skin colours 0 to 8 in the loop.
  std::array<Rgb, 10> colours{Rgb{128, 128, 128}};
  for (int n = 0; n <= 8; ++n) colours[static_cast<std::size_t>(n) + 1] = SkinColour(atlas, n);
  return colours;
}

std::optional<SkinBitmap> TintedImage(const SkinAtlas& atlas, Point anchor, Rgb tint) {
  const ImageSize size = atlas.Measure(anchor);
  if (size.Absent()) return std::nullopt;
  const std::uint32_t transparent = *atlas.TransparentColour(anchor);
  const auto brightness = [](std::uint32_t packed) {
    const Rgb rgb = Rgb::FromPacked(packed);
    // Integer luma with weights summing to 1000: white gives 255, pure red (255, 0, 0) gives 76.
    return (299 * rgb.red + 587 * rgb.green + 114 * rgb.blue) / 1000;
  };
  // The symbol's body is everything but its outside and its light outline; its brightest pixel
  // takes the tint itself.
  int brightest = 0;
  // First pass: find the brightest body pixel, which sets the scale for the second pass.
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const std::uint32_t pixel = atlas.Pixels().At(anchor.x + x, anchor.y + y);
      if (pixel != transparent && brightness(pixel) <= kTintOutlineBrightness) {
        brightest = std::max(brightest, brightness(pixel));
      }
    }
  }
  SkinBitmap image(size.width, size.height, transparent);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const std::uint32_t pixel = atlas.Pixels().At(anchor.x + x, anchor.y + y);
      const int b = brightness(pixel);
      // When brightest is 0 the body is all black or empty, and every pixel is copied unchanged,
      // which also avoids dividing by zero.
      if (pixel == transparent || b > kTintOutlineBrightness || brightest == 0) {
        image.Set(x, y, pixel);
        continue;
      }
      const auto scale = [b, brightest](std::uint8_t channel) {
        // Example: a tint channel of 200 on a pixel of brightness 50 against a brightest of 100
        // becomes 100; the product is computed in int, so it cannot wrap.
        return static_cast<std::uint8_t>(channel * b / brightest);
      };
      const Rgb tinted{scale(tint.red), scale(tint.green), scale(tint.blue)};
      // The tinted pixel is moved off the delimiter and the transparent colour so the image keeps
      // measuring to its own size.
      image.Set(x, y, Distinct(tinted.Packed(), atlas.DelimiterColour(), transparent));
    }
  }
  return image;
}

}  // namespace kx::uikit
