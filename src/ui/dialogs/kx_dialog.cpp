/*
 * Builds the common dialog top-down: each Add call places its control at the running top_ and
 * left_, then moves top_ below it plus 10 pixels. Buttons all sit on one line at the right margin
 * until FinishLayout spreads them into a row, sets the final height and, when a skin is set, puts
 * on the frame. setVisible does that once, on the first show, and then centres the dialog. The
 * constructor and destructor keep the open-dialog list in step with the dialog's life.
 */
#include "ui/dialogs/kx_dialog.h"

#include <QFont>
#include <QScreen>
#include <algorithm>

#include "ui/dialogs/apply_tile_frame.h"
#include "ui/dialogs/open_dialogs.h"
#include "uikit/message_dialog_rules.h"

namespace kx::ui {
namespace {

// Shared by every dialog and read only in FinishLayout, so a skin set after a dialog's first show
// does not frame that dialog.
const SkinImages* g_skin_images = nullptr;

}  // namespace

QString StandardButtonCaption(int kind) {
  return QString::fromStdString(uikit::StandardButtonCaption(kind));
}

TkxDialog::TkxDialog(QWidget* owner, int width) : QDialog(owner) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  setFont(font);
  // A width of 0 or below picks kDefaultWidth; the height stays a placeholder until FinishLayout
  // derives it from top_.
  resize(width > 0 ? width : kDefaultWidth, height());
  OpenDialogs::Add(this);
}

TkxDialog::~TkxDialog() { OpenDialogs::Remove(this); }

void TkxDialog::SetSkinImages(const SkinImages* images) { g_skin_images = images; }

const SkinImages* TkxDialog::SkinImagesInUse() { return g_skin_images; }

QLabel* TkxDialog::AddLabel(const QString& text, Qt::Alignment alignment) {
  auto* label = new QLabel(this);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(alignment | Qt::AlignTop);
  label->setText(text);
  const int width = ContentWidth();
  label->setGeometry(left_, top_, width, label->heightForWidth(width));
  // bottom() is the last pixel row, so + 1 is the first free row and + 10 the gap; a label at top
  // 10 that is 30 high moves top_ to 50.
  top_ = label->geometry().bottom() + 1 + 10;
  return label;
}

QCheckBox* TkxDialog::AddCheckBox(const QString& text, bool ticked, Qt::Alignment alignment) {
  auto* box = new QCheckBox(text, this);
  box->setChecked(ticked);
  const bool right = (alignment & Qt::AlignRight) != 0;
  if (right) box->setLayoutDirection(Qt::RightToLeft);
  // The box is one pixel wider than the content in both cases; mirrored, it starts a pixel further
  // left so its right edge stays at the content's right edge.
  box->setGeometry(right ? left_ - 1 : left_, top_, ContentWidth() + 1, box->sizeHint().height());
  top_ = box->geometry().bottom() + 1 + 10;
  return box;
}

QLineEdit* TkxDialog::AddLabeledEdit(const QString& caption, int field_width, int caption_width) {
  auto* label = new QLabel(caption, this);
  label->setTextFormat(Qt::PlainText);
  auto* edit = new QLineEdit(this);
  const int top = top_;
  const int right = width() - kRightMargin;
  if (caption_width == -1) {
    edit->setGeometry(right - field_width, top, field_width, edit->sizeHint().height());
    // The caption ends one pixel short of the field and starts 2 pixels lower than it.
    label->setGeometry(left_, top + 2, edit->x() - 1 - left_, label->sizeHint().height());
  } else {
    label->setGeometry(left_, top + 2, caption_width, label->sizeHint().height());
    // right() is the last pixel column, so + 1 + 1 leaves one free column; a 110-wide caption at
    // left 11 puts the field at 122.
    const int edit_left = label->geometry().right() + 1 + 1;
    const int edit_width = field_width == -1 ? right - edit_left : field_width;
    edit->setGeometry(edit_left, top, edit_width, edit->sizeHint().height());
  }
  // The taller of caption and field decides where the next control starts.
  top_ = std::max(label->geometry().bottom(), edit->geometry().bottom()) + 1 + 10;
  return edit;
}

QPushButton* TkxDialog::AddDialogButton(const QString& caption, int result, int width) {
  if (buttons_.size() >= kMaxDialogButtons) return nullptr;
  // The gap before the row is added only once; top_ is not advanced here, so every button shares
  // one top until FinishLayout moves top_ below the row.
  if (buttons_.empty()) top_ += 10;
  auto* button = new QPushButton(caption, this);
  // With auto-default off, moving the focus to another button does not change which button Enter
  // presses.
  button->setAutoDefault(false);
  button->setDefault(result == kMrOk);
  button->setGeometry(this->width() - kRightMargin - width, top_, width, kButtonHeight);
  // The button's own result ends the dialog through done(), not through accept or reject.
  connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
  buttons_.push_back(button);
  return button;
}

void TkxDialog::FinishLayout() {
  // Once the frame is on, nothing changes; without a skin frame_ stays null and another call lays
  // out again.
  if (frame_ != nullptr) return;
  if (!buttons_.empty()) {
    top_ = buttons_.front()->geometry().bottom() + 1 + 10;
    // Every button starts flush with the right margin; from the second-to-last back, each moves 5
    // pixels left of its neighbour. Three 75-wide buttons in a 350-wide dialog end at 96, 176 and
    // 256.
    for (std::size_t i = buttons_.size() - 1; i-- > 0;) {
      QPushButton* button = buttons_[i];
      const int next_left = buttons_[i + 1]->geometry().left();
      button->move(next_left - 5 - button->width(), button->y());
    }
  }
  // The height is the running top_, 10 pixels below the button row or the last control, and it is
  // fixed.
  setFixedSize(width(), top_);
  if (g_skin_images != nullptr) {
    frame_ = ApplyTileFrame(*g_skin_images, *this, {}, no_close_);
    for (QPushButton* button : buttons_) MakeButtonsLower(button_drop_)(*button);
  }
}

void TkxDialog::setVisible(bool visible) {
  // Only the first show lays out and centres; later shows keep the size and position.
  if (visible && !shown_once_) {
    shown_once_ = true;
    FinishLayout();
    if (const QScreen* where = screen()) {
      // On an available area of 1920 by 1040, the centre is (959, 519), so a 350 by 150 dialog
      // goes to (784, 444).
      move(where->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
  }
  // The base call comes after FinishLayout, so the frame's flag changes happen before the window
  // is shown.
  QDialog::setVisible(visible);
}

}  // namespace kx::ui
