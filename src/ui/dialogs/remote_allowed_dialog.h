#pragma once
// The question whether the peer may control this computer, asked on the showing side.
//
// TfrmRemoteAllowed is the dialog; RemoteAllowedQuestion is the session's permission dialog
// around it, for the whole program run: one dialog at a time, not modal (the session goes on
// while the user decides), staying on top. Yes grants; No or closing refuses and clears the
// check box "Diesen Dialog nicht mehr anzeigen", which the setting fsni leaves out. A Yes with
// the box ticked is remembered until the program ends, and the session then grants without
// asking. Main thread only.

#include <QCheckBox>
#include <memory>
#include <optional>

#include "config/client_programm_konfig.h"
#include "session/sitzung/permission_dialog.h"
#include "ui/dialogs/kx_dialog.h"

namespace kx::ui {

class TfrmRemoteAllowed final : public TkxDialog {
 public:
  static constexpr int kButtonWidth = 75;

  // offer_check_box: with the check box, ticked as given.
  TfrmRemoteAllowed(QWidget* owner, bool offer_check_box, bool ticked);

  // Null when the check box is left out.
  QCheckBox* check_box() const { return check_box_; }

 private:
  QCheckBox* check_box_ = nullptr;
};

class RemoteAllowedQuestion final : public session::sitzung::PermissionDialog {
 public:
  // konfig must outlive the question.
  explicit RemoteAllowedQuestion(const config::TClientProgrammKonfig& konfig);
  ~RemoteAllowedQuestion() override;

  bool IsOpen() const override { return dialog_ != nullptr; }
  std::optional<bool> RememberedAnswer() const override;
  // A second Open while the dialog is up keeps the first dialog and its answer.
  void Open(Answer answer) override;
  void Close() override;

  // The open dialog, or null.
  TfrmRemoteAllowed* dialog() const { return dialog_.get(); }

 private:
  void Finished(int result);

  const config::TClientProgrammKonfig& konfig_;
  std::unique_ptr<TfrmRemoteAllowed> dialog_;
  Answer answer_;
  bool ticked_ = false;
  bool granted_ = false;
};

}  // namespace kx::ui
