#pragma once
// TKachelImageResize: one of the eight pieces of a form's skinned frame. It shows its frame image
// and hands the pointer to its frame, which sizes or moves the form.

#include "ui/skin/kachel_image.h"
#include "uikit/frame_sizing.h"

namespace kx::ui {

class tKAchelFormFrame;

class TKachelImageResize : public TKachelImage {
 public:
  TKachelImageResize(const SkinImages& images, tKAchelFormFrame& frame, uikit::FramePiece piece,
                     QWidget* form);

  uikit::FramePiece Piece() const { return piece_; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  tKAchelFormFrame& frame_;
  uikit::FramePiece piece_;
};

}  // namespace kx::ui
