/*
 * Shows what a SysInfoCompartmentModel holds. Show copies the model's view into view_, rebuilds
 * the panels widget from that copy, switches the hint and the report area on or off, enables the
 * two menu actions, and then sizes the widget. The copy in view_ is what CopyToClipboard later
 * turns into text. Opening or closing a panel calls FitHeight again through the expand handler, so
 * the height follows what is open.
 */
#include "sysinfo/qt/sys_info_compartment_widget.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

#include "sysinfo/qt/sys_info_panels_widget.h"

namespace kx::sysinfo {
namespace {

// Copies a view: the panels widget keeps only widgets, the copy needs the text lines.
SysInfoPanel CopyPanel(const SysInfoPanel& panel) {
  // Caption, expanded state and text lines are taken over directly; each item is rebuilt so every
  // sub-panel, at any depth, gets its own new copy through the recursive call.
  SysInfoPanel copy{panel.caption, panel.expanded, {}, panel.text_lines};
  for (const SysInfoPanelItem& item : panel.items) {
    SysInfoPanelItem& added = copy.items.emplace_back();
    added.entry = item.entry;
    if (item.sub_panel)
      added.sub_panel = std::make_unique<SysInfoPanel>(CopyPanel(*item.sub_panel));
  }
  return copy;
}

}  // namespace

SysInfoCompartmentWidget::SysInfoCompartmentWidget(QWidget* parent) : QWidget(parent) {
  setFixedWidth(kCompartmentWidth);
  // The compartment is narrow: a smaller font keeps captions and values side by side.
  QFont small = font();
  // For example, a 10 pt font becomes 8.8 pt.
  small.setPointSizeF(small.pointSizeF() * 0.88);
  setFont(small);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  hint_ = new QLabel(this);
  hint_->setTextFormat(Qt::RichText);  // our own texts only, never the peer's
  hint_->setWordWrap(true);
  layout->addWidget(hint_);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  panels_ = new SysInfoPanelsWidget(scroll_);
  scroll_->setWidget(panels_);
  layout->addWidget(scroll_, 1);

  menu_ = new QMenu(this);
  request_ = menu_->addAction(QString::fromUtf8("Systeminformation anfordern"));
  copy_ = menu_->addAction(QString::fromUtf8("Systeminformation in die Zwischenablage kopieren"));
  connect(request_, &QAction::triggered, this, [this] {
    if (request_handler_) request_handler_();
  });
  connect(copy_, &QAction::triggered, this, [this] { CopyToClipboard(); });
  connect(hint_, &QLabel::linkActivated, this, [this](const QString& link) {
    // The link acts only while the menu entry is enabled, and it runs the same path as the menu:
    // the action's slot, then request_handler_.
    if (link == "request" && request_->isEnabled()) request_->trigger();
  });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(mapToGlobal(at)); });
  panels_->SetExpandHandler([this] { FitHeight(); });
}

void SysInfoCompartmentWidget::Show(const SysInfoCompartmentModel& model) {
  // The label's old text is kept while it is hidden; it is replaced only when the model has a
  // hint.
  hint_->setVisible(model.Hint().has_value());
  if (model.Hint()) hint_->setText(QString::fromStdString(*model.Hint()));
  report_shown_ = model.ReportReceived();
  view_.title = model.View().title;
  // Cleared first, or the panels of an earlier report would stay in front of the new ones.
  view_.panels.clear();
  for (const SysInfoPanel& panel : model.View().panels) view_.panels.push_back(CopyPanel(panel));
  panels_->Show(view_);
  scroll_->setVisible(report_shown_);
  request_->setEnabled(model.RequestEnabled());
  copy_->setEnabled(model.CopyEnabled());
  setEnabled(model.Enabled());
  // Runs last because FitHeight reads the hint's visibility and report_shown_, both set above.
  FitHeight();
}

void SysInfoCompartmentWidget::CopyToClipboard() const {
  QGuiApplication::clipboard()->setText(QString::fromStdString(CopyText(view_)));
}

void SysInfoCompartmentWidget::FitHeight() {
  // The width minus the layout's left and right margins of 4 each, so the label is measured at the
  // width it really gets.
  const int label_height = hint_->isVisible() ? hint_->heightForWidth(kCompartmentWidth - 8) : 0;
  const CompartmentHeights heights =
      SysInfoCompartmentHeights(report_shown_, panels_->PanelsHeight(), label_height);
  // The bounds are set before the resize so the requested height is kept within them.
  setMinimumHeight(heights.minimum);
  setMaximumHeight(heights.maximum);
  resize(width(), heights.height);
}

}  // namespace kx::sysinfo
