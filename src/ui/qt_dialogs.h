#pragma once
// The main form's dialogs as Qt message boxes, captioned with the program's title. The texts'
// "\r\n" and "\r" become line breaks. Modal: called from a reactor callback they hold the
// reactor until the user answers.

#include <QString>
#include <QWidget>
#include <string>

#include "startup/dialogs.h"

namespace kx::ui {

class QtDialogs final : public startup::Dialogs {
 public:
  // parent may be null; it must outlive the dialogs object otherwise.
  QtDialogs(QWidget* parent, std::string title) : parent_(parent), title_(std::move(title)) {}

  void ShowWarning(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  void ShowCommentDialog() override {}  // the comment dialog comes with recording
  void ShowInformation(const std::string& text);

 private:
  QWidget* parent_;
  std::string title_;
};

}  // namespace kx::ui
