#pragma once
// A panel with the brushed-metal background: the sheet's plain metal colour, or the generated
// streaks when the sheet has none. The random source is used whenever the size changes.

#include <QImage>
#include <QWidget>
#include <functional>

#include "ui/skin/skin_images.h"

namespace kx::ui {

class MetalPanel : public QWidget {
 public:
  MetalPanel(const SkinImages& images, std::function<double()> random, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  const SkinImages& images_;
  std::function<double()> random_;
  QImage background_;
};

}  // namespace kx::ui
