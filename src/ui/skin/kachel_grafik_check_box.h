#pragma once
// tKachelGrafikCheckBox: a check box drawn from a check-box image set (2001..2006). Its checked
// flag lives in the window's uikit::CheckBoxGroup, which unchecks the boxes of its group when it
// is checked; the group and the images must outlive the box.

#include <QWidget>
#include <functional>

#include "ui/skin/skin_images.h"
#include "uikit/button_pointer.h"
#include "uikit/check_box_group.h"
#include "uikit/face_states.h"

namespace kx::ui {

class tKachelGrafikCheckBox : public QWidget {
 public:
  tKachelGrafikCheckBox(SkinImages& images, uikit::CheckBoxGroup& group, QWidget* parent);

  // An unknown set leaves the faces unchanged. Sizes the box to the set's first face.
  void SetImageSet(int id);
  bool Checked() const { return group_.Checked(index_); }
  void SetChecked(bool checked);
  // Checking this box unchecks other (one direction, like the group lists of the forms).
  void AddToGroup(const tKachelGrafikCheckBox& other) { group_.Join(index_, other.index_); }

  int StateNumber() const;
  bool PointerOver() const { return pointer_.Hover(); }

  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

  SkinImages& images_;

 private:
  // Every box of the window may have changed.
  void RepaintGroup();

  uikit::CheckBoxGroup& group_;
  std::size_t index_;
  uikit::FaceSlots slots_{};
  uikit::ButtonPointer pointer_;
};

}  // namespace kx::ui
