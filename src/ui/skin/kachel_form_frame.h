#pragma once
// tKAchelFormFrame: the skinned frame of a dialog form. Made with a form, it turns the form
// borderless, paints its background in the sheet's form colour and puts eight frame pieces
// (TKachelImageResize) around its edges: the title bar with the title text and the title-bar
// buttons on top, the edges and corners below. On every resize the pieces and buttons move and the
// form's window mask becomes the frame's octagon. The pieces size and move the form.
//
// The frame is a child object of the form and goes with it; the images must outlive it. UI thread
// only. The title text stops short of the leftmost title-bar button, so its ellipsis stays
// visible.

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "ui/skin/kachel_image.h"
#include "ui/skin/kachel_image_resize.h"
#include "ui/skin/rg_button.h"
#include "uikit/form_frame_layout.h"
#include "uikit/frame_sizing.h"

namespace kx::ui {

class tKAchelFormFrame : public QObject {
 public:
  tKAchelFormFrame(const SkinImages& images, QWidget* form);

  void SetTitle(const QString& title);
  const QString& Title() const { return title_; }

  // A handler shows its title-bar button; an empty one removes it.
  void SetCloseAction(std::function<void()> handler);
  void SetMaximiseAction(std::function<void()> handler);
  void SetMinimiseAction(std::function<void()> handler);
  void SetFullScreenAction(std::function<void()> handler);
  // Switches the maximise button to the restore face.
  void SetMaximised(bool maximised);
  void SetKeepOnScreen(bool keep);
  void SetMovable(bool movable) { movable_ = movable; }
  void SetSizeable(bool sizeable) { sizeable_ = sizeable; }
  std::function<void()> OnTitleDoubleClick;
  // When set, paints the title instead of the frame (in title-bar coordinates).
  std::function<void(QPainter&, const QRect&)> OnPaintTitle;

  // The width the title text needs plus the frame's edges and buttons.
  int MinimumWidth() const;

  const std::array<TKachelImageResize*, 8>& Pieces() const { return pieces_; }
  const std::vector<TRGButton*>& TitleButtons() const { return buttons_; }

  // From the pieces.
  void Hover(TKachelImageResize& piece, QPoint in_form);
  void Press(TKachelImageResize& piece, QPoint in_form, QPoint global);
  void Drag(QPoint global);
  void Release();
  void TitleDoubleClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  uikit::TitleButtonActions Actions() const;
  void LayOut();
  void RebuildButtons();
  void PaintTitle(QPainter& painter);
  int TitleTextRight() const;
  uikit::FrameBehaviour Behaviour() const;
  void Apply(const QRect& wanted);

  const SkinImages& images_;
  QWidget* form_;
  std::array<TKachelImageResize*, 8> pieces_{};
  std::vector<TRGButton*> buttons_;
  std::vector<TKachelImage*> separators_;
  QString title_;
  std::function<void()> close_, maximise_, minimise_, full_screen_;
  bool maximised_ = false;
  bool keep_on_screen_ = false;
  bool movable_ = true;
  bool sizeable_ = true;
  uikit::FrameGrip grip_ = uikit::FrameGrip::kNone;
  uikit::Rect at_press_;
  uikit::Point press_;
};

}  // namespace kx::ui
