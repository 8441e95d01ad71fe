#include "ui/dialogs/kx_dialog.h"

#include <QFont>

#include "uikit/message_dialog_rules.h"

namespace kx::ui {

QString StandardButtonCaption(int kind) {
  return QString::fromStdString(uikit::StandardButtonCaption(kind));
}

TkxDialog::TkxDialog(QWidget* owner, int width) : QDialog(owner) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  setFont(font);
  resize(width > 0 ? width : kDefaultWidth, height());
}

QLabel* TkxDialog::AddLabel(const QString& text, Qt::Alignment alignment) {
  auto* label = new QLabel(this);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(alignment | Qt::AlignTop);
  label->setText(text);
  const int width = ContentWidth();
  label->setGeometry(left_, top_, width, label->heightForWidth(width));
  top_ = label->geometry().bottom() + 1 + 10;
  return label;
}

QCheckBox* TkxDialog::AddCheckBox(const QString& text, bool ticked, Qt::Alignment alignment) {
  auto* box = new QCheckBox(text, this);
  box->setChecked(ticked);
  const bool right = (alignment & Qt::AlignRight) != 0;
  if (right) box->setLayoutDirection(Qt::RightToLeft);
  box->setGeometry(right ? left_ - 1 : left_, top_, ContentWidth() + 1, box->sizeHint().height());
  top_ = box->geometry().bottom() + 1 + 10;
  return box;
}

QPushButton* TkxDialog::AddDialogButton(const QString& caption, int result, int width) {
  if (buttons_.size() >= kMaxDialogButtons) return nullptr;
  if (buttons_.empty()) top_ += 10;
  auto* button = new QPushButton(caption, this);
  button->setAutoDefault(false);
  button->setDefault(result == kMrOk);
  button->setGeometry(this->width() - kRightMargin - width, top_, width, kButtonHeight);
  connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
  buttons_.push_back(button);
  return button;
}

void TkxDialog::FinishLayout() {
  if (!buttons_.empty()) {
    top_ = buttons_.front()->geometry().bottom() + 1 + 10;
    for (std::size_t i = buttons_.size() - 1; i-- > 0;) {
      QPushButton* button = buttons_[i];
      const int next_left = buttons_[i + 1]->geometry().left();
      button->move(next_left - 5 - button->width(), button->y());
    }
  }
  setFixedSize(width(), top_);
}

void TkxDialog::showEvent(QShowEvent* event) {
  FinishLayout();
  QDialog::showEvent(event);
}

}  // namespace kx::ui
