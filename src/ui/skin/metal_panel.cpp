/*
 * Keeps a background image generated from the sheet's metal colour and the random source, remakes
 * it on every resize, and tiles it over the whole widget when painting; before the first resize
 * nothing is drawn.
 */
#include "ui/skin/metal_panel.h"

#include <QPainter>

#include "uikit/metal_background.h"
#include "uikit/skin_colours.h"

namespace kx::ui {

MetalPanel::MetalPanel(const SkinImages& images, std::function<double()> random, QWidget* parent)
    : QWidget(parent), images_(images), random_(std::move(random)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void MetalPanel::resizeEvent(QResizeEvent*) {
  background_ = ToQImage(
      uikit::MakeMetalBackground(width(), height(), uikit::MetalColour(images_.Atlas()), random_));
}

void MetalPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The background is at most kMaxMetalWidth wide; it repeats beyond.
  if (!background_.isNull()) painter.drawTiledPixmap(rect(), QPixmap::fromImage(background_));
}

}  // namespace kx::ui
