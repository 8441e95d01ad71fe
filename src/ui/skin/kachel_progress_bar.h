#pragma once
// tKachelProgressBar: an 11-pixel bar from the sheet's caps, middle, fill and end pieces, in a
// normal and an active look.

#include <QWidget>

#include "ui/skin/skin_images.h"

namespace kx::ui {

class tKachelProgressBar : public QWidget {
 public:
  tKachelProgressBar(const SkinImages& images, QWidget* parent);

  void SetPercent(int percent);
  int Percent() const { return percent_; }
  void SetActive(bool active);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const SkinImages& images_;
  int percent_ = 0;
  bool active_ = false;
};

}  // namespace kx::ui
