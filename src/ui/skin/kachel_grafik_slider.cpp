/*
 * Two skinned horizontal sliders that pass clicks, drags and new values to their uikit models and
 * paint a flat track with the sheet's thumb at the model's thumb position. Each keeps its model's
 * width equal to the widget's width through SyncWidth, which runs on resize and again before every
 * set, press and move. Model calls return whether the value changed. Changed always repaints, and
 * calls OnChange with the model's value only when there was a change.
 */
#include "ui/skin/kachel_grafik_slider.h"

#include <QMouseEvent>

#include "uikit/skin_layout.h"

namespace kx::ui {
namespace {

// Both sliders start this tall; the thumb image is drawn from the top edge at y 0.
constexpr int kSliderHeight = 11;
const QColor kTrackGrey(176, 185, 196);
const QColor kTrackLight(255, 255, 255);
const QColor kTrackGrey153(153, 153, 153);

// The pointer's x in widget coordinates, rounded to whole pixels for the models.
int X(const QMouseEvent* event) { return event->position().toPoint().x(); }

}  // namespace

TKachelGrafikSlider::TKachelGrafikSlider(const SkinImages& images, QWidget* parent)
    : QWidget(parent), images_(images) {
  resize(100, kSliderHeight);
}

void TKachelGrafikSlider::SetValue(int value) {
  SyncWidth();
  Changed(model_.SetValue(value));
}

void TKachelGrafikSlider::Changed(bool changed) {
  update();
  if (changed && OnChange) OnChange(model_.Value());
}

// Also before every use: a widget that was never shown has had no resize event.
void TKachelGrafikSlider::SyncWidth() {
  if (model_.Width() != width()) Changed(model_.SetWidth(width()));
}

void TKachelGrafikSlider::resizeEvent(QResizeEvent*) { SyncWidth(); }

void TKachelGrafikSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Two-point QRects include both corners: at width 100 the grey spans columns 0 to 99 and rows 4
  // to 8, and the light fill from (1,5) leaves a one-pixel grey edge along the top and left.
  painter.fillRect(QRect(QPoint(0, 4), QPoint(width() - 1, 8)), kTrackGrey);
  painter.fillRect(QRect(QPoint(1, 5), QPoint(width() - 1, 8)), kTrackLight);
  if (isEnabled()) {
    images_.Draw(painter, uikit::kSliderThumb.anchor, QPoint(model_.ThumbLeft(), 0), true);
  }
}

void TKachelGrafikSlider::mousePressEvent(QMouseEvent* event) {
  SyncWidth();
  // Only a left press goes to the model.
  if (event->button() == Qt::LeftButton) Changed(model_.Press(X(event)));
}

void TKachelGrafikSlider::mouseMoveEvent(QMouseEvent* event) {
  SyncWidth();
  // buttons() is the set of buttons held during the move, unlike button() in a press, so only
  // moves with the left button down drag the thumb.
  if (event->buttons() & Qt::LeftButton) Changed(model_.Drag(X(event)));
}

TKachelGrafikSlider2::TKachelGrafikSlider2(const SkinImages& images, QWidget* parent)
    : QWidget(parent), images_(images) {
  resize(100, kSliderHeight);
}

void TKachelGrafikSlider2::SetValue(int value) {
  SyncWidth();
  Changed(model_.Slider().SetValue(value));
}

void TKachelGrafikSlider2::Changed(bool changed) {
  update();
  if (changed && OnChange) OnChange(model_.Slider().Value());
}

void TKachelGrafikSlider2::SyncWidth() {
  if (model_.Slider().Width() != width()) Changed(model_.Slider().SetWidth(width()));
}

void TKachelGrafikSlider2::resizeEvent(QResizeEvent*) { SyncWidth(); }

void TKachelGrafikSlider2::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // A narrower track than the first slider's: rows 4 to 6, ending two pixels before the right
  // edge, with a darker grey inset.
  painter.fillRect(QRect(QPoint(0, 4), QPoint(width() - 3, 6)), kTrackGrey);
  painter.fillRect(QRect(QPoint(1, 5), QPoint(width() - 3, 6)), kTrackGrey153);
  if (isEnabled()) {
    images_.Draw(painter, uikit::kThreeStepSliderThumb.anchor,
                 QPoint(model_.Slider().ThumbLeft(), 0), true);
  }
}

void TKachelGrafikSlider2::mousePressEvent(QMouseEvent* event) {
  SyncWidth();
  if (event->button() == Qt::LeftButton) model_.Press(X(event));
}

void TKachelGrafikSlider2::mouseMoveEvent(QMouseEvent* event) {
  SyncWidth();
  if (event->buttons() & Qt::LeftButton) Changed(model_.Drag(X(event)));
}

}  // namespace kx::ui
