#pragma once
// TKachelGrafikSlider and TKachelGrafikSlider2 (three steps): a thin track and the sheet's thumb,
// over uikit::SliderModel / ThreeStepSliderModel. OnChange hears every change of the value. The
// thumb shows only while the slider is enabled.

#include <QWidget>
#include <functional>

#include "ui/skin/skin_images.h"
#include "uikit/slider_model.h"

namespace kx::ui {

class TKachelGrafikSlider : public QWidget {
 public:
  TKachelGrafikSlider(const SkinImages& images, QWidget* parent);

  uikit::SliderModel& Model() { return model_; }
  void SetValue(int value);
  int Value() const { return model_.Value(); }

  std::function<void(int)> OnChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Changed(bool changed);
  void SyncWidth();

  const SkinImages& images_;
  uikit::SliderModel model_{0};
};

class TKachelGrafikSlider2 : public QWidget {
 public:
  TKachelGrafikSlider2(const SkinImages& images, QWidget* parent);

  uikit::ThreeStepSliderModel& Model() { return model_; }
  void SetValue(int value);
  int Value() const { return model_.Slider().Value(); }

  std::function<void(int)> OnChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Changed(bool changed);
  void SyncWidth();

  const SkinImages& images_;
  uikit::ThreeStepSliderModel model_{0};
};

}  // namespace kx::ui
