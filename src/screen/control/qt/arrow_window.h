#pragma once
// ArrowWindow: one pointing arrow on the shower's screen. A frameless tool window that stays on
// top, never takes the focus and lets clicks through to what lies below (so a click on an arrow
// reaches the application under it without hiding the arrow first). Its shape is the arrow, plus
// the label box when there is a label. The tip sits at the window's top-left corner.

#include <QImage>
#include <QString>
#include <QWidget>

namespace kx::screen::control {

class ArrowWindow final : public QWidget {
 public:
  // Arrow image size; the alternate (blinking) image is the half 43 pixels further on.
  static constexpr int kArrowSize = 43;

  explicit ArrowWindow(const QString& label);

  void ShowAt(QPoint tip);
  void SetAlternate(bool alternate);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage bitmap_;  // both halves side by side
  QString label_;
  QRect label_box_;
  bool alternate_ = false;
};

}  // namespace kx::screen::control
