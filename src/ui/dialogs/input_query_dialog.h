#pragma once
// The framed input dialog: one prompt and text field per entry, OK and "&Abbrechen" below, all
// placed in dialog units of the dialog font (uikit/input_query_layout.h). Password fields show
// "*"; each field starts with its value selected and takes at most its maximum length.

#include <QDialog>
#include <QLineEdit>
#include <optional>
#include <string>
#include <vector>

#include "uikit/prompts.h"

namespace kx::ui {

class InputQueryForm final : public QDialog {
 public:
  // Null when the request's arrays are too short for its fields (no dialog is made then).
  static std::unique_ptr<InputQueryForm> Make(const uikit::InputQueryRequest& request);

  const std::vector<QLineEdit*>& fields() const { return fields_; }
  std::vector<std::string> Values() const;

 protected:
  // Puts on the frame before the form is first shown (it changes the window's flags).
  void setVisible(bool visible) override;

 private:
  InputQueryForm(const uikit::InputQueryRequest& request, const uikit::InputQueryLayout& layout);

  std::vector<QLineEdit*> fields_;
  bool framed_ = false;
};

}  // namespace kx::ui
