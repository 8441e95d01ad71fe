/*
 * Wraps the skin atlas for painting. The atlas keeps the pixel layout and the anchors, and image_
 * keeps a Qt copy of the same pixels. Pieces are cut from image_ on first draw and cached in
 * opaque and colour-keyed forms. Captioned check-box faces, titles and tinted tiles go through
 * Compose, which places them in the atlas and paints them into image_ at the same anchor, so the
 * two stay in step. Titles and tinted tiles are cached per key even when making them fails, so
 * each is built at most once.
 */
#include "ui/skin/skin_images.h"

#include <QFontMetrics>
#include <algorithm>

#include "uikit/captioned_face.h"
#include "uikit/composed_images.h"
#include "uikit/skin_layout.h"

namespace kx::ui {
namespace {

// The atlas stores 24-bit colours. Converting to RGB32 first gives a known pixel layout, and the
// mask drops the alpha byte.
uikit::SkinBitmap ToBitmap(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  uikit::SkinBitmap bitmap(rgb.width(), rgb.height(), 0);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) bitmap.Set(x, y, line[x] & 0xFFFFFFu);
  }
  return bitmap;
}

}  // namespace

QImage ToQImage(const uikit::SkinBitmap& bitmap) {
  QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
  for (int y = 0; y < bitmap.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.width; ++x) line[x] = 0xFF000000u | bitmap.At(x, y);
  }
  return image;
}

QFont StandardFont() {
  QFont font("Tahoma");
  font.setPixelSize(11);
  return font;
}

SkinImages::SkinImages(const uikit::SkinBitmap& sheet)
    : atlas_(sheet), image_(ToQImage(atlas_.Pixels())) {}

const QPixmap& SkinImages::Piece(uikit::Point anchor, bool transparent) const {
  // try_emplace inserts an empty pair the first time an anchor is seen. An absent image leaves
  // both pixmaps null, so it is measured once and draws nothing afterwards.
  auto [it, added] = pieces_.try_emplace({anchor.x, anchor.y});
  if (added) {
    const uikit::ImageSize size = atlas_.Measure(anchor);
    if (!size.Absent()) {
      const QImage piece = image_.copy(anchor.x, anchor.y, size.width, size.height);
      it->second.first = QPixmap::fromImage(piece);
      QImage keyed = piece.convertToFormat(QImage::Format_ARGB32);
      // The colour key is the image's top-left pixel. Every pixel of exactly that colour becomes
      // fully transparent (value 0), wherever it lies in the image.
      const QRgb key = piece.pixel(0, 0);
      for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
          if (line[x] == key) line[x] = 0;
        }
      }
      it->second.second = QPixmap::fromImage(keyed);
    }
  }
  return transparent ? it->second.second : it->second.first;
}

void SkinImages::Draw(QPainter& painter, uikit::Point anchor, const QRect& target,
                      bool transparent) const {
  const QPixmap& piece = Piece(anchor, transparent);
  if (!piece.isNull() && !target.isEmpty()) painter.drawPixmap(target, piece);
}

void SkinImages::Draw(QPainter& painter, uikit::Point anchor, QPoint at, bool transparent) const {
  const QPixmap& piece = Piece(anchor, transparent);
  if (!piece.isNull()) painter.drawPixmap(at, piece);
}

std::optional<uikit::Point> SkinImages::Compose(const QImage& face) {
  // If the atlas has no room, nothing is painted into image_ and the empty result is returned to
  // the caller.
  const std::optional<uikit::Point> anchor = atlas_.AddComposedImage(ToBitmap(face));
  if (anchor) {
    QPainter painter(&image_);
    painter.drawImage(anchor->x, anchor->y, face);
  }
  return anchor;
}

std::optional<std::array<uikit::Point, 8>> SkinImages::CheckBoxSet(int id) {
  std::optional<std::array<uikit::Point, 8>> sheet_set = uikit::CheckBoxImageSet(id);
  const auto* captioned =
      std::find_if(uikit::kCaptionedCheckBoxSets.begin(), uikit::kCaptionedCheckBoxSets.end(),
                   [id](const uikit::CaptionedCheckBoxSet& set) { return set.id == id; });
  // Uncaptioned sets and unknown ids come straight from the sheet; composed sets are served from
  // composed_sets_.
  if (!sheet_set || captioned == uikit::kCaptionedCheckBoxSets.end()) return sheet_set;
  if (const auto it = composed_sets_.find(id); it != composed_sets_.end()) return it->second;

  // The caption in the standard font one point smaller, on each background cut to the face width.
  QFont font = StandardFont();
  font.setPixelSize(font.pixelSize() - 1);
  const QString caption = QString::fromUtf8(captioned->caption.data(),
                                            static_cast<qsizetype>(captioned->caption.size()));
  const int caption_width = QFontMetrics(font).horizontalAdvance(caption);
  const int width = uikit::CaptionedFaceWidth(caption_width, captioned->max_width);
  auto face = [&](uikit::Point background, uikit::CaptionedFace kind) -> uikit::Point {
    const uikit::ImageSize size = atlas_.Measure(background);
    // The face keeps the background's height, and its width is the captioned width or the
    // background's own, whichever is smaller.
    QImage image =
        image_.copy(background.x, background.y, std::min(width, size.width), size.height);
    // Keep the background's rounded right end on the narrower face.
    if (image.width() < size.width) {
      QPainter end(&image);
      // The last three columns of the full background are copied over the last three columns of
      // the cut face: for a 60-wide background and a 40-wide face, columns 57 to 59 are drawn at
      // 37 to 39.
      const int end_width = 3;
      end.drawImage(
          image.width() - end_width, 0,
          image_.copy(background.x + size.width - end_width, background.y, end_width, size.height));
    }
    QPainter painter(&image);
    painter.setFont(font);
    // Each stroke draws the caption again at its own offset and colour, so strokes listed later
    // lie on top.
    for (const uikit::CaptionStroke& stroke :
         uikit::CaptionStrokes(kind, caption_width, image.width())) {
      painter.setPen(QColor(stroke.colour.red, stroke.colour.green, stroke.colour.blue));
      painter.drawText(QRect(stroke.at.x, stroke.at.y, caption_width + 1, image.height()),
                       Qt::AlignLeft | Qt::AlignTop, caption);
    }
    painter.end();
    // When the atlas has no room, the face's anchor is that of the uncaptioned background.
    return Compose(image).value_or(background);
  };
  const std::array<uikit::Point, 8>& b = *sheet_set;
  const uikit::Point normal = face(b[0], uikit::CaptionedFace::kNormal);
  const uikit::Point disabled = face(b[4], uikit::CaptionedFace::kDisabled);
  // Slots 5 and 6 reuse the normal face and slot 7 the disabled one. Slots 2 and 3 both get the
  // checked caption, each on its own background, so five faces are composed per set.
  const std::array<uikit::Point, 8> set = {normal,
                                           face(b[1], uikit::CaptionedFace::kHover),
                                           face(b[2], uikit::CaptionedFace::kChecked),
                                           face(b[3], uikit::CaptionedFace::kChecked),
                                           disabled,
                                           normal,
                                           normal,
                                           disabled};
  composed_sets_[id] = set;
  return set;
}

std::optional<uikit::Point> SkinImages::TitleImage(const std::string& text) {
  // A text whose title could not be made is cached as empty too, so it is not tried again.
  if (const auto it = titles_.find(text); it != titles_.end()) return it->second;
  std::optional<uikit::Point> anchor;
  if (const std::optional<uikit::SkinBitmap> title = uikit::TitleImage(atlas_, text)) {
    anchor = Compose(ToQImage(*title));
  }
  titles_[text] = anchor;
  return anchor;
}

std::optional<std::array<uikit::Point, 10>> SkinImages::TintedTiles(uikit::Point anchor) {
  const std::pair<int, int> key{anchor.x, anchor.y};
  if (const auto it = tinted_.find(key); it != tinted_.end()) return it->second;
  std::optional<std::array<uikit::Point, 10>> tiles;
  tiles.emplace();
  const std::array<uikit::Rgb, 10> tints = uikit::TintColours(atlas_);
  // The loop stops at the first tile that cannot be made or placed; the whole result is then empty
  // and is cached that way.
  for (std::size_t i = 0; i < tints.size() && tiles; ++i) {
    const std::optional<uikit::SkinBitmap> tile = uikit::TintedImage(atlas_, anchor, tints[i]);
    const std::optional<uikit::Point> placed = tile ? Compose(ToQImage(*tile)) : std::nullopt;
    if (placed) {
      (*tiles)[i] = *placed;
    } else {
      tiles.reset();
    }
  }
  tinted_[key] = tiles;
  return tiles;
}

}  // namespace kx::ui
