#pragma once
// TKachelGrafikButton: a button drawn from a button image set (3001..3034). It follows the
// pointer with uikit::ButtonPointer and shows the face of its state: disabled, normal, hover, or
// pressed / held down. A shape, when given, is where the button can be hit and is also its window
// mask.

#include <QWidget>
#include <functional>
#include <vector>

#include "ui/skin/skin_images.h"
#include "uikit/button_pointer.h"
#include "uikit/face_states.h"

namespace kx::ui {

class TKachelGrafikButton : public QWidget {
 public:
  TKachelGrafikButton(const SkinImages& images, QWidget* parent);

  // An unknown set leaves the faces unchanged. Sizes the button to the set's normal face.
  void SetImageSet(int id);
  int ImageSet() const { return image_set_; }
  // The sticky "down" look.
  void SetDown(bool down);
  bool Down() const { return down_; }
  void SetShape(const std::vector<uikit::Point>& polygon);

  int StateNumber() const;

  std::function<void()> OnClick;
  std::function<void(QPainter&)> OnAfterPaint;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool Inside(QPoint point) const;

  const SkinImages& images_;
  int image_set_ = 0;
  uikit::FaceSlots slots_{};
  uikit::ButtonPointer pointer_;
  bool down_ = false;
  QRegion shape_;
};

}  // namespace kx::ui
