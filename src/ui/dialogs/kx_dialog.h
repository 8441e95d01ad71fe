#pragma once
// TkxDialog: the common dialog of the program. Controls are added top-down by a small layout
// builder: each one stands at the left margin below the one before, 10 pixels apart; the bottom
// row of buttons is put in place when the dialog is shown, left to right in the order added with
// the last at the right margin, and the dialog's height follows its content. All controls use
// the standard font, Tahoma 11 pixels.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <span>
#include <vector>

namespace kx::ui {

// The modal results; the standard buttons' kinds are the same numbers.
enum ModalResult : int {
  kMrNone = 0,
  kMrOk = 1,
  kMrCancel = 2,
  kMrAbort = 3,
  kMrRetry = 4,
  kMrIgnore = 5,
  kMrYes = 6,
  kMrNo = 7,
  kMrAll = 8,
  kMrNoToAll = 9,
  kMrYesToAll = 10,
};

// The caption of a standard button kind; "?" for a kind outside 1..10.
QString StandardButtonCaption(int kind);

class TkxDialog : public QDialog {
 public:
  static constexpr int kDefaultWidth = 350;
  static constexpr int kMaxDialogButtons = 4;
  static constexpr int kButtonHeight = 25;

  // width 0 keeps the default width. The dialog ends with done(modal result).
  TkxDialog(QWidget* owner, int width);

  void AddSpace(int pixels) { top_ += pixels; }
  // A word-wrapped label across the dialog; the text is shown as it stands (no markup, no
  // accelerators).
  QLabel* AddLabel(const QString& text, Qt::Alignment alignment = Qt::AlignLeft);
  QCheckBox* AddCheckBox(const QString& text, bool ticked, Qt::Alignment alignment = Qt::AlignLeft);
  // A button of the bottom row that ends the dialog with `result` (OK is the default button);
  // null once the row holds kMaxDialogButtons.
  QPushButton* AddDialogButton(const QString& caption, int result, int width);
  QPushButton* AddStandardButton(int kind, int width) {
    return AddDialogButton(StandardButtonCaption(kind), kind, width);
  }

  // Places the bottom row and sets the height; runs whenever the dialog is shown.
  void FinishLayout();

  int current_top() const { return top_; }
  std::span<QPushButton* const> dialog_buttons() const { return buttons_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int ContentWidth() const { return width() - kRightMargin - left_; }

  static constexpr int kRightMargin = 19;
  int top_ = 10;
  int left_ = 11;
  std::vector<QPushButton*> buttons_;
};

}  // namespace kx::ui
