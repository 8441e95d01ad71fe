/*
 * Wraps a form in a tile frame child and shifts the form's existing children under the title bar.
 * It then fixes the form's size to the content plus the frame's edges, widened when the title
 * needs more room.
 */
#include "ui/dialogs/apply_tile_frame.h"

#include <QPointer>
#include <algorithm>

#include "ui/skin/skin_images.h"

namespace kx::ui {

tKAchelFormFrame* ApplyTileFrame(const SkinImages& images, QWidget& form,
                                 const std::function<void(QPushButton&)>& button_fix_up,
                                 bool no_close) {
  const QSize client = form.size();
  // The content as it stands, before the frame adds its own pieces and buttons.
  const QList<QWidget*> content = form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  form.setFont(StandardFont());
  auto* frame = new tKAchelFormFrame(images, &form);
  frame->SetTitle(form.windowTitle());
  frame->SetSizeable(false);  // the content is laid out for one size
  // QPointer turns null when the form is deleted, so a close action that fires late does nothing.
  QPointer<QWidget> guarded(&form);
  frame->SetCloseAction(no_close ? std::function<void()>([] {}) : [guarded] {
    if (guarded) guarded->close();
  });

  int width = client.width() + 8;
  // A 200-pixel client gives width 208; a frame minimum of 250 makes widening 42, buttons move 50
  // right and other children 8, and the form becomes 258 wide.
  const int widening = std::max(0, frame->MinimumWidth() - width);
  width += widening;
  for (QWidget* child : content) {
    auto* button = qobject_cast<QPushButton*>(child);
    if (button && button_fix_up) button_fix_up(*button);
    child->move(child->pos() + QPoint(8 + (button ? widening : 0), 24));
  }
  form.setMinimumSize(0, 0);
  form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  form.setFixedSize(width + 8, client.height() + 6 + 24);
  return frame;
}

std::function<void(QPushButton&)> MakeButtonsLower(int pixels) {
  return [pixels](QPushButton& button) {
    button.resize(button.width(), std::max(0, button.height() - pixels));
  };
}

}  // namespace kx::ui
