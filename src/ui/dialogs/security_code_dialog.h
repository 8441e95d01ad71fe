#pragma once
// The security code entry: the consultant types the code that the customer's panel shows. OK is
// enabled only once the field holds more than three characters besides surrounding blanks and
// answers the text as typed; Cancel, Escape and the frame's close button answer an empty text.

#include <QLineEdit>
#include <functional>
#include <string>

#include "ui/dialogs/kx_dialog.h"
#include "uikit/security_code_entry.h"

namespace kx::ui {

class SecurityCodeDialog final : public TkxDialog {
 public:
  static constexpr int kButtonWidth = 75;
  static constexpr int kFieldWidth = 90;

  // answered runs once, when the dialog closes.
  explicit SecurityCodeDialog(std::function<void(std::string)> answered);

  QLineEdit* field() const { return field_; }
  QPushButton* ok_button() const { return ok_; }

 protected:
  void done(int result) override;

 private:
  uikit::SecurityCodeEntry entry_;
  QLineEdit* field_ = nullptr;
  QPushButton* ok_ = nullptr;
  std::function<void(std::string)> answered_;
};

}  // namespace kx::ui
