// The dialog layout builder: controls stack down from the top, the bottom row stands left to
// right in the order added with the last button at the right margin, and the row holds four.
#include "ui/dialogs/kx_dialog.h"

#include <gtest/gtest.h>

#include "support/offscreen_app.h"

namespace kx::ui {
namespace {

TEST(TkxDialog, StacksControlsAndLaysOutTheBottomRow) {
  kx::test::OffscreenApp();
  TkxDialog dialog(nullptr, 300);
  QLabel* label = dialog.AddLabel("Ein Text & mehr, der umbrechen darf, weil er lang genug ist.");
  EXPECT_EQ(label->geometry().topLeft(), QPoint(11, 10));
  EXPECT_EQ(label->width(), 300 - 19 - 11);
  EXPECT_EQ(label->text(), "Ein Text & mehr, der umbrechen darf, weil er lang genug ist.");
  EXPECT_EQ(dialog.current_top(), label->geometry().bottom() + 1 + 10);

  dialog.AddSpace(5);
  const int box_top = dialog.current_top();
  QCheckBox* box = dialog.AddCheckBox("Merken", true);
  EXPECT_EQ(box->y(), box_top);
  EXPECT_TRUE(box->isChecked());

  const int row_top = dialog.current_top() + 10;
  QPushButton* ok = dialog.AddStandardButton(kMrOk, 75);
  QPushButton* cancel = dialog.AddStandardButton(kMrCancel, 80);
  QPushButton* third = dialog.AddDialogButton("Drei", 42, 60);
  QPushButton* fourth = dialog.AddStandardButton(99, 60);
  EXPECT_EQ(dialog.AddStandardButton(kMrYes, 75), nullptr);  // the row is full
  ASSERT_EQ(dialog.dialog_buttons().size(), 4u);
  EXPECT_EQ(ok->text(), "&OK");
  EXPECT_EQ(cancel->text(), "&Abbrechen");
  EXPECT_EQ(fourth->text(), "?");
  EXPECT_TRUE(ok->isDefault());
  EXPECT_FALSE(cancel->isDefault());

  dialog.FinishLayout();
  EXPECT_EQ(fourth->geometry().right() + 1, 300 - 19);
  EXPECT_EQ(third->geometry().right() + 1, fourth->x() - 5);
  EXPECT_EQ(cancel->geometry().right() + 1, third->x() - 5);
  EXPECT_EQ(ok->geometry().right() + 1, cancel->x() - 5);
  for (QPushButton* button : dialog.dialog_buttons()) EXPECT_EQ(button->y(), row_top);
  EXPECT_EQ(dialog.height(), row_top + TkxDialog::kButtonHeight + 10);

  third->click();
  EXPECT_EQ(dialog.result(), 42);
}

}  // namespace
}  // namespace kx::ui
