/*
 * Lays out label markup on each paint, then paints the background picture, the inline pictures,
 * the text runs and the owner's overlay in that order. Pictures the layout lacks are requested
 * through LoadLabelPicture and kept in pictures_ by source and requested size; the Loaded view
 * lets the next layout see their sizes. Pointer moves and leaves go through HtmlLinkHover against
 * the last layout, and Follow turns its changes into cursor changes and the enter and exit
 * callbacks.
 */
#include "ui/skin/kx_html_label.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "ui/skin/qt_text_metrics.h"

namespace kx::ui {
namespace {

QRect ToQRect(const uikit::Rect& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

// Only an exact match of source, width and height counts; the extent returned is the loaded
// picture's own size, which can differ from the requested one.
std::optional<uikit::TextExtent> TkxHTMLLabel::Loaded::Find(
    const uikit::HtmlPictureRequest& request) const {
  const auto it = pictures_.find({request.source, request.width, request.height});
  if (it == pictures_.end()) return std::nullopt;
  return uikit::TextExtent{it->second.width(), it->second.height()};
}

TkxHTMLLabel::TkxHTMLLabel(uikit::LinkOpener& opener, std::shared_ptr<HtmlPictureSource> pictures,
                           QWidget* parent)
    : QWidget(parent), opener_(opener), source_(std::move(pictures)) {
  setMouseTracking(true);
}

void TkxHTMLLabel::SetHTMLText(std::string markup) {
  markup_ = std::move(markup);
  update();
}

void TkxHTMLLabel::LayOutNow() {
  layout_ =
      uikit::LayOutHtml(markup_, settings_, width(), height(), QtTextMetrics(), Loaded(pictures_));
  for (const uikit::HtmlPictureRequest& request : layout_.missing_pictures) {
    // requested_ keeps every key ever asked for, so a picture that is missing from many layouts is
    // requested only on the first of them.
    if (!requested_.insert({request.source, request.width, request.height}).second) continue;
    LoadLabelPicture(
        source_, request, QPointer<QObject>(this),
        [this](const uikit::HtmlPictureRequest& r, const QImage& picture) { Arrived(r, picture); });
  }
  const uikit::TextExtent size =
      uikit::AutoSizedExtent(settings_.AutoSize(), dock_, layout_, {width(), height()});
  if (size.width != width() || size.height != height()) resize(size.width, size.height);
}

void TkxHTMLLabel::Arrived(const uikit::HtmlPictureRequest& request, const QImage& picture) {
  if (picture.isNull()) return;  // stays requested: a failed picture is not fetched again
  pictures_[{request.source, request.width, request.height}] = picture;
  update();
}

const QImage* TkxHTMLLabel::PictureFor(const uikit::HtmlPictureBox& box) const {
  const QImage* any = nullptr;
  // An exact size match with the box is returned at once; otherwise the last picture of that
  // source in key order is used, the one with the largest requested width, then height. With
  // source a loaded for 10x10 and 20x20 and a 15x15 box, the 20x20 picture is drawn, stretched.
  for (const auto& [key, picture] : pictures_) {
    if (std::get<0>(key) != box.source) continue;
    if (picture.width() == box.box.right - box.box.left &&
        picture.height() == box.box.bottom - box.box.top) {
      return &picture;
    }
    any = &picture;
  }
  return any;
}

void TkxHTMLLabel::paintEvent(QPaintEvent*) {
  LayOutNow();
  QPainter painter(this);
  if (layout_.background) {
    if (const QImage* picture = PictureFor(*layout_.background)) {
      painter.drawImage(ToQRect(layout_.background->box), *picture);
    }
  }
  for (const uikit::HtmlPictureBox& box : layout_.pictures) {
    if (const QImage* picture = PictureFor(box)) painter.drawImage(ToQRect(box.box), *picture);
  }
  for (const uikit::HtmlTextRun& run : layout_.runs) {
    const QFont font = ToQFont(run.font);
    painter.setFont(font);
    painter.setPen(QColor(run.colour.red, run.colour.green, run.colour.blue));
    // drawText takes a baseline, so the run's top edge is moved down by the font's ascent.
    painter.drawText(run.box.left, run.box.top + QFontMetrics(font).ascent(),
                     QString::fromStdString(run.text));
  }
  if (OnAfterPaint) OnAfterPaint(painter);
}

void TkxHTMLLabel::Follow(const uikit::HtmlLinkHover::Change& change) {
  // Exit is handled before enter, so moving straight from one link to another ends with the hand
  // cursor set.
  if (change.exited) {
    unsetCursor();
    if (OnAnchorExit) OnAnchorExit(*change.exited);
  }
  if (change.entered) {
    setCursor(Qt::PointingHandCursor);
    if (OnAnchorEnter) OnAnchorEnter(*change.entered);
  }
}

void TkxHTMLLabel::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  Follow(hover_.Move(layout_, at.x(), at.y()));
}

void TkxHTMLLabel::leaveEvent(QEvent*) { Follow(hover_.Leave()); }

void TkxHTMLLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const uikit::THTMLAnchor* anchor = layout_.AnchorAt(at.x(), at.y());
  if (anchor == nullptr) return;
  const uikit::THTMLAnchor clicked = *anchor;  // the handlers may lay the label out again
  uikit::OpenClickedLink(clicked.address, opener_);
  if (OnAnchorClick) OnAnchorClick(clicked);
}

}  // namespace kx::ui
