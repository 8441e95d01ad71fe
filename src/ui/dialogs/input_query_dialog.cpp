/*
 * Builds a dialog of prompt labels and line edits at positions computed by LayOutInputQuery, with
 * OK and Cancel buttons. Values returns the edits' texts in field order. The skin frame and
 * centring are applied on the first show, after the fixed size is set, so the frame grows the form
 * from its laid-out size.
 */
#include "ui/dialogs/input_query_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <memory>

#include "ui/dialogs/apply_tile_frame.h"
#include "ui/dialogs/kx_dialog.h"
#include "ui/skin/qt_text_metrics.h"
#include "ui/skin/skin_images.h"

namespace kx::ui {
namespace {

QRect ToQRect(const uikit::Rect& rect) {
  // uikit rectangles hold edges while QRect takes a width: left 10 and right 85 give width 75.
  return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace

std::unique_ptr<InputQueryForm> InputQueryForm::Make(const uikit::InputQueryRequest& request) {
  const QtTextMetrics metrics;
  const std::optional<uikit::InputQueryLayout> layout =
      uikit::LayOutInputQuery(request.last_index, request.fields, metrics);
  // A request the layout cannot place yields no form.
  if (!layout) return nullptr;
  return std::unique_ptr<InputQueryForm>(new InputQueryForm(request, *layout));
}

InputQueryForm::InputQueryForm(const uikit::InputQueryRequest& request,
                               const uikit::InputQueryLayout& layout) {
  setWindowTitle(QString::fromStdString(request.caption));
  setFont(StandardFont());
  // prompts, values, max_lengths and passwords are indexed up to the layout's field count, so each
  // needs at least that many entries.
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const uikit::InputQueryFieldLayout& place = layout.fields[i];
    auto* label = new QLabel(QString::fromStdString(request.fields.prompts[i]), this);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(ToQRect(place.label));
    auto* field = new QLineEdit(QString::fromStdString(request.fields.values[i]), this);
    // A limit of 0 or less means no limit of its own, and 32767 is QLineEdit's default maximum.
    field->setMaxLength(request.fields.max_lengths[i] > 0 ? request.fields.max_lengths[i] : 32767);
    if (request.fields.passwords[i]) {
      field->setEchoMode(QLineEdit::Password);
    }
    field->setGeometry(place.edit_left, place.edit_top, place.edit_width,
                       field->sizeHint().height());
    // Each value starts selected, so typing replaces it.
    field->selectAll();
    fields_.push_back(field);
  }
  auto* ok = new QPushButton(StandardButtonCaption(kMrOk), this);
  ok->setGeometry(ToQRect(layout.ok));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(StandardButtonCaption(kMrCancel), this);
  cancel->setGeometry(ToQRect(layout.cancel));
  // With autoDefault off, focusing Cancel cannot make it the default button, so Enter keeps
  // accepting.
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(layout.client_width, layout.client_height);
}

std::vector<std::string> InputQueryForm::Values() const {
  std::vector<std::string> values;
  for (const QLineEdit* field : fields_) values.push_back(field->text().toStdString());
  return values;
}

void InputQueryForm::setVisible(bool visible) {
  // framed_ keeps the frame from being applied twice when the dialog is shown again.
  if (visible && !framed_) {
    framed_ = true;
    if (const SkinImages* images = TkxDialog::SkinImagesInUse()) {
      ApplyTileFrame(*images, *this, MakeButtonsLower(2), false);
    }
    if (const QScreen* where = screen()) {
      move(where->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
  }
  QDialog::setVisible(visible);
}

}  // namespace kx::ui
