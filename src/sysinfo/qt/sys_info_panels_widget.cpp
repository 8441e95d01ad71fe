/*
 * Turns a SysInfoView into widgets. Show deletes the previous panel frames, then AddPanel builds
 * one frame per top-level panel: a checkable header button and a body whose grid AddItems fills
 * recursively. Toggling a header shows or hides its body and calls the expand handler, and
 * PanelsHeight adds up the frames' size hints so the owner can size itself. Every label is plain
 * text and can be selected with the mouse.
 */
#include "sysinfo/qt/sys_info_panels_widget.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx::sysinfo {
namespace {

QLabel* PlainLabel(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(QString::fromStdString(text));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// Rows of the panel's entries; a sub-panel becomes a bold caption over its own rows, indented.
void AddItems(const SysInfoPanel& panel, QGridLayout* grid, int indent, QWidget* parent) {
  for (const SysInfoPanelItem& item : panel.items) {
    // Taken fresh for each item, so every entry lands below the rows that recursive sub-panel
    // calls have already added.
    const int row = grid->rowCount();
    if (item.sub_panel) {
      QLabel* caption = PlainLabel(item.sub_panel->caption, parent);
      QFont bold = caption->font();
      bold.setBold(true);
      caption->setFont(bold);
      caption->setContentsMargins(indent, 4, 0, 0);
      // The sub-panel caption spans both columns.
      grid->addWidget(caption, row, 0, 1, 2);
      // Each nesting level adds 12 to the left margin: entries two levels down are indented by 24.
      AddItems(*item.sub_panel, grid, indent + 12, parent);
      continue;
    }
    QLabel* caption = PlainLabel(item.entry.caption, parent);
    caption->setContentsMargins(indent, 0, 0, 0);
    caption->setStyleSheet("color: #5A6B7D");
    QLabel* value = PlainLabel(item.entry.value, parent);
    // Only the value wraps; column 1 is the one that stretches, so long values grow downwards.
    value->setWordWrap(true);
    grid->addWidget(caption, row, 0, Qt::AlignTop);
    grid->addWidget(value, row, 1, Qt::AlignTop);
  }
}

}  // namespace

SysInfoPanelsWidget::SysInfoPanelsWidget(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  title_ = new QLabel(this);
  title_->setTextFormat(Qt::PlainText);
  QFont font = title_->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.15);
  title_->setFont(font);
  layout->addWidget(title_);
  panels_ = new QWidget(this);
  panels_layout_ = new QVBoxLayout(panels_);
  panels_layout_->setContentsMargins(0, 0, 0, 0);
  panels_layout_->setSpacing(2);
  layout->addWidget(panels_);
  layout->addStretch(1);
}

void SysInfoPanelsWidget::Show(const SysInfoView& view) {
  title_->setText(QString::fromStdString(view.title));
  // Deleting each frame also deletes its header, body and labels, which ends their connections;
  // the title label is outside this layout and stays.
  while (QLayoutItem* item = panels_layout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const SysInfoPanel& panel : view.panels) AddPanel(panel);
}

void SysInfoPanelsWidget::AddPanel(const SysInfoPanel& panel) {
  auto* frame = new QFrame(panels_);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  auto* header = new QToolButton(frame);
  header->setObjectName("panelHeader");
  header->setText(QString::fromStdString(panel.caption));
  header->setToolTip(QString::fromStdString(panel.caption));
  header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header->setAutoRaise(true);
  header->setCheckable(true);
  // The check state and the arrow start from panel.expanded, matching the body's visibility set
  // below.
  header->setChecked(panel.expanded);
  header->setArrowType(panel.expanded ? Qt::DownArrow : Qt::RightArrow);
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  layout->addWidget(header);

  auto* body = new QWidget(frame);
  body->setObjectName("panelBody");
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(8, 0, 2, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(1);
  grid->setColumnStretch(1, 1);
  AddItems(panel, grid, 0, body);
  body->setVisible(panel.expanded);
  layout->addWidget(body);

  // The body is the context object, so the connection goes away when the frame and its children
  // are deleted by the next Show.
  QObject::connect(header, &QToolButton::toggled, body, [this, header, body](bool open) {
    header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    body->setVisible(open);
    // The handler is called after the body's visibility changes, so a height read inside it
    // already sees the new state.
    if (expand_handler_) expand_handler_();
  });
  panels_layout_->addWidget(frame);
}

// Only the frames in panels_layout_ are added up, not the title; a hidden body is left out of its
// frame's size hint, so a closed panel counts little more than its header.
int SysInfoPanelsWidget::PanelsHeight() const {
  int height = 0;
  for (int i = 0; i < panels_layout_->count(); ++i) {
    if (QWidget* panel = panels_layout_->itemAt(i)->widget()) height += panel->sizeHint().height();
  }
  return height;
}

}  // namespace kx::sysinfo
