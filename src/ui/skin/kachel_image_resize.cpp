/*
 * Passes the pointer on one frame piece to the shared form frame: moves with the left button held
 * become drags, other moves report hover, and left presses and releases start and end the frame's
 * handling.
 */
#include "ui/skin/kachel_image_resize.h"

#include <QMouseEvent>

#include "ui/skin/kachel_form_frame.h"

namespace kx::ui {

TKachelImageResize::TKachelImageResize(const SkinImages& images, tKAchelFormFrame& frame,
                                       uikit::FramePiece piece, QWidget* form)
    : TKachelImage(images, form), frame_(frame), piece_(piece) {
  // Without tracking, moves would arrive only while a button is held, and Hover would never be
  // called.
  setMouseTracking(true);
}

void TKachelImageResize::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    frame_.Drag(event->globalPosition().toPoint());
  } else {
    // Press and hover positions go to the frame in the form's coordinates, which all pieces share;
    // drags use global positions.
    frame_.Hover(*this, mapToParent(event->position().toPoint()));
  }
}

void TKachelImageResize::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  frame_.Press(*this, mapToParent(event->position().toPoint()), event->globalPosition().toPoint());
}

void TKachelImageResize::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) frame_.Release();
}

void TKachelImageResize::mouseDoubleClickEvent(QMouseEvent* event) {
  if (piece_ == uikit::FramePiece::kTitleBar && event->button() == Qt::LeftButton) {
    frame_.TitleDoubleClicked();
  }
}

}  // namespace kx::ui
