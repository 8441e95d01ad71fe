/*
 * Builds the message dialog on the common dialog. The type's standard icon at the top left pushes
 * the text right, the buttons come from uikit's rule list, and the result of the button marked as
 * cancel is kept for Escape. After the first show, a single-shot timer polls TopmostStep until it
 * is due. Then the dialog sets the stay-on-top flag and shows the window again in the same place
 * without activating it.
 */
#include "ui/dialogs/message_dialog.h"

#include <QApplication>
#include <QStyle>

#include "ui/display_text.h"

namespace kx::ui {
namespace {

// kCustom shares the information icon here, but the constructor never asks for an icon for it.
QStyle::StandardPixmap IconOf(uikit::MessageDialogType type) {
  switch (type) {
    case uikit::MessageDialogType::kWarning:
      return QStyle::SP_MessageBoxWarning;
    case uikit::MessageDialogType::kError:
      return QStyle::SP_MessageBoxCritical;
    case uikit::MessageDialogType::kConfirmation:
      return QStyle::SP_MessageBoxQuestion;
    case uikit::MessageDialogType::kInformation:
    case uikit::MessageDialogType::kCustom:
      break;
  }
  return QStyle::SP_MessageBoxInformation;
}

constexpr int kIconSize = 32;

}  // namespace

MessageDialogForm::MessageDialogForm(const uikit::MessageRequest& request,
                                     const std::string& application_title)
    : TkxDialog(nullptr, 0) {
  SetButtonDrop(4);
  setWindowTitle(QString::fromStdString(
      uikit::MessageDialogTitle(request.type, request.title, application_title)));
  if (request.type != uikit::MessageDialogType::kCustom) {
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(IconOf(request.type)).pixmap(kIconSize, kIconSize));
    icon->setGeometry(11, 10, kIconSize, kIconSize);
    // 11 + 32 + 5 + 11 = 59: the text starts to the right of the icon.
    SetLeftMargin(11 + kIconSize + 5 + 11);
  }
  AddLabel(DisplayText(request.text));
  for (const uikit::MessageDialogButton& offered : uikit::MessageDialogButtons(request.buttons)) {
    const int result = static_cast<int>(offered.result);
    QPushButton* button =
        AddDialogButton(QString::fromStdString(offered.caption), result, kButtonWidth);
    // Buttons beyond the common dialog's limit are dropped.
    if (button == nullptr) break;
    // The rule list, not the OK result, chooses the default button.
    button->setDefault(offered.is_default);
    if (offered.result == uikit::ModalResult::kNone) {  // help: nothing to close
      // Without its clicked connection, the button leaves the dialog open.
      disconnect(button, &QPushButton::clicked, this, nullptr);
    }
    // When no offered button is marked cancel, Escape keeps answering kMrCancel.
    if (offered.is_cancel) cancel_result_ = result;
  }
  topmost_timer_.setSingleShot(true);
  connect(&topmost_timer_, &QTimer::timeout, this, [this] { PollTopmost(); });
}

// Steady-clock milliseconds, so the topmost timing does not jump when the wall clock changes.
std::int64_t MessageDialogForm::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void MessageDialogForm::showEvent(QShowEvent* event) {
  TkxDialog::showEvent(event);
  if (made_topmost_) return;  // showing again after the step is the step's own show
  topmost_.Shown(NowMs());
  topmost_timer_.start(static_cast<int>(uikit::TopmostStep::kDelayMs));
}

void MessageDialogForm::PollTopmost() {
  // Until Poll reports the step due, the timer is rearmed for the deadline, at least 1 ms ahead;
  // with no deadline, polling stops.
  if (!topmost_.Poll(NowMs(), isVisible())) {
    if (const auto deadline = topmost_.Deadline()) {
      topmost_timer_.start(static_cast<int>(std::max<std::int64_t>(1, *deadline - NowMs())));
    }
    return;
  }
  // Set first so the showEvent from the show() below does not restart the step.
  made_topmost_ = true;
  // Changing the window flag hides the window, so the geometry is saved and restored and the
  // window is shown again without taking focus.
  setAttribute(Qt::WA_ShowWithoutActivating);
  const QRect where = geometry();
  setWindowFlag(Qt::WindowStaysOnTopHint, true);  // hides the window on X11
  setGeometry(where);
  show();
}

// Escape and the frame's close button answer the cancel button's result instead of QDialog's
// Rejected.
void MessageDialogForm::reject() { done(cancel_result_); }

}  // namespace kx::ui
