#pragma once
// TKachelImage: shows one atlas image, stretched over the widget. Setting an anchor measures the
// image and sizes the widget to it. The owner may paint over it in OnAfterPaint.

#include <QWidget>
#include <functional>

#include "ui/skin/skin_images.h"

namespace kx::ui {

class TKachelImage : public QWidget {
 public:
  TKachelImage(const SkinImages& images, QWidget* parent);

  void SetAnchor(uikit::Point anchor);
  uikit::Point Anchor() const { return anchor_; }

  std::function<void(QPainter&)> OnAfterPaint;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const SkinImages& images_;
  uikit::Point anchor_;
};

}  // namespace kx::ui
