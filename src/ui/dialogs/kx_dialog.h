#pragma once
// TkxDialog: the common dialog of the program. Controls are added top-down by a small layout
// builder: each one stands at the left margin below the one before, 10 pixels apart; the bottom
// row of buttons is put in place when the dialog is shown, left to right in the order added with
// the last at the right margin, and the dialog's height follows its content. All controls use
// the standard font, Tahoma 11 pixels. When shown, the dialog puts on the skin's tile frame
// (when the program has given the skin) with its window title as the frame's title. Every dialog
// is in the open-dialog list while it exists.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <span>
#include <vector>

namespace kx::ui {

class SkinImages;
class tKAchelFormFrame;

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
  ~TkxDialog() override;

  // The skin every dialog shown afterwards is framed with; null (the default) frames none. The
  // images must outlive every dialog.
  static void SetSkinImages(const SkinImages* images);
  static const SkinImages* SkinImagesInUse();

  void AddSpace(int pixels) { top_ += pixels; }
  // A word-wrapped label across the dialog; the text is shown as it stands (no markup, no
  // accelerators).
  QLabel* AddLabel(const QString& text, Qt::Alignment alignment = Qt::AlignLeft);
  QCheckBox* AddCheckBox(const QString& text, bool ticked, Qt::Alignment alignment = Qt::AlignLeft);
  // A caption and a text field on one line. caption_width -1: the field is field_width wide at
  // the right margin and the caption fills the room left of it; otherwise the caption is that
  // wide and the field follows 1 pixel right of it, filling the room when field_width is -1.
  QLineEdit* AddLabeledEdit(const QString& caption, int field_width, int caption_width);
  // A button of the bottom row that ends the dialog with `result` (OK is the default button);
  // null once the row holds kMaxDialogButtons.
  QPushButton* AddDialogButton(const QString& caption, int result, int width);
  QPushButton* AddStandardButton(int kind, int width) {
    return AddDialogButton(StandardButtonCaption(kind), kind, width);
  }

  // The frame's close button does nothing (the dialog must be answered by its buttons).
  void SetNoClose() { no_close_ = true; }

  // Places the bottom row, sets the height and puts on the frame; runs before the dialog is
  // first shown (the frame changes the window's flags, which must not happen to a shown
  // window) and changes nothing once the frame is on.
  void FinishLayout();

  // Lays the dialog out and centres it on its screen before it is first shown.
  void setVisible(bool visible) override;

  int current_top() const { return top_; }
  std::span<QPushButton* const> dialog_buttons() const { return buttons_; }
  // Null until the dialog was shown with a skin.
  tKAchelFormFrame* frame() const { return frame_; }

 protected:
  // Controls added afterwards start here (right of an icon, for instance).
  void SetLeftMargin(int left) { left_ = left; }
  // How many pixels lower the frame puts the buttons (the common dialog's 2; the message
  // dialog's buttons sit 4 lower).
  void SetButtonDrop(int pixels) { button_drop_ = pixels; }

 private:
  int ContentWidth() const { return width() - kRightMargin - left_; }

  static constexpr int kRightMargin = 19;
  int top_ = 10;
  int left_ = 11;
  std::vector<QPushButton*> buttons_;
  int button_drop_ = 2;
  bool no_close_ = false;
  bool shown_once_ = false;
  tKAchelFormFrame* frame_ = nullptr;
};

}  // namespace kx::ui
