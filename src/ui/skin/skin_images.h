#pragma once
// The atlas as the skinned widgets paint it. One object per program (made at start-up from the
// chosen sheet) is handed to every skinned widget, which must not outlive it. UI thread only.
//
// Images are drawn opaque, or transparent where they hold their anchor pixel's colour (faces with
// rounded or cut corners, glyphs). The captioned check-box faces of sets 2005 and 2006 are
// composed on first use from the sheet's backgrounds and the caption, and kept in the atlas.

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "uikit/rect.h"
#include "uikit/skin_atlas.h"

namespace kx::ui {

class SkinImages {
 public:
  explicit SkinImages(const uikit::SkinBitmap& sheet);

  const uikit::SkinAtlas& Atlas() const { return atlas_; }
  uikit::ImageSize Measure(uikit::Point anchor) const { return atlas_.Measure(anchor); }

  // The image at anchor, stretched over target; an absent image draws nothing.
  void Draw(QPainter& painter, uikit::Point anchor, const QRect& target, bool transparent) const;
  // The image at its own size with its top-left corner at `at`.
  void Draw(QPainter& painter, uikit::Point anchor, QPoint at, bool transparent) const;

  // The eight anchors of a check-box set; the captioned sets' faces are composed on first use.
  std::optional<std::array<uikit::Point, 8>> CheckBoxSet(int id);

  // A title written in the glyph font, composed on first use of the text.
  std::optional<uikit::Point> TitleImage(const std::string& text);
  // The image at anchor in the ten tint colours (grey, skin colours 0 to 8), composed on first
  // use; nothing for an absent image or when the atlas has no room left.
  std::optional<std::array<uikit::Point, 10>> TintedTiles(uikit::Point anchor);

 private:
  const QPixmap& Piece(uikit::Point anchor, bool transparent) const;
  std::optional<uikit::Point> Compose(const QImage& face);

  uikit::SkinAtlas atlas_;
  QImage image_;  // the atlas's pixels
  mutable std::map<std::pair<int, int>, std::pair<QPixmap, QPixmap>>
      pieces_;  // opaque, transparent
  std::map<int, std::array<uikit::Point, 8>> composed_sets_;
  std::map<std::string, std::optional<uikit::Point>> titles_;
  std::map<std::pair<int, int>, std::optional<std::array<uikit::Point, 10>>> tinted_;
};

// A picture of the skin code as a Qt image.
QImage ToQImage(const uikit::SkinBitmap& bitmap);

// The program's standard font: Tahoma, 11 pixels, plain.
QFont StandardFont();

}  // namespace kx::ui
