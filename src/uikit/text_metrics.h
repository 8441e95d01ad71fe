#pragma once
// How the label layout learns the size of a piece of text: the view measures with the real font,
// tests with fixed-width glyphs. The layout never draws; it only asks for extents.

#include <string>
#include <string_view>

namespace kx::uikit {

struct TextFont {
  std::string name;
  int points = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;

  friend bool operator==(const TextFont&, const TextFont&) = default;
};

struct TextExtent {
  int width = 0;
  int height = 0;

  friend bool operator==(const TextExtent&, const TextExtent&) = default;
};

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;

  // The width and height of text (UTF-8, one line, blanks included) drawn in font. Called on
  // the thread that lays out; must not fail.
  virtual TextExtent Measure(std::string_view text, const TextFont& font) const = 0;
};

}  // namespace kx::uikit
