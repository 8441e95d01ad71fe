/*
 * Runs a dialog that edits the report template behind editor_.Model(). It shows a read-only
 * catalogue tree and the template tree side by side, and each row of both trees carries its
 * section and item index in item data roles. Every change goes to the model first; Refresh then
 * rebuilds the template tree, and Select puts the cursor back by index. The filling_ flag marks
 * programmatic refills and field updates, so that handlers do not write them back into the model.
 * An optional preview column shows the report that preview_ builds from the model's serialised
 * text.
 */
#include "sysinfo/qt/report_template_editor_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "sysinfo/qt/sys_info_panels_widget.h"
#include "sysinfo/report/sys_info_report.h"
#include "sysinfo/report/template_caption_table.h"
#include "sysinfo/report/template_xml_reader.h"

namespace kx::sysinfo {
namespace {

// On catalogue rows the indexes point into TemplateCatalogue(); on template rows they point into
// the model's sections, and both stay valid only until the next Refresh.
constexpr int kSectionRole = Qt::UserRole;
constexpr int kItemRole = Qt::UserRole + 1;  // -1 on a section's row
// Templates are small; a file bigger than this is no template.
constexpr qint64 kMaxTemplateFileBytes = 1024 * 1024;

QString Text(const std::string& text) { return QString::fromStdString(text); }

QString KindName(TemplateItemKind kind) {
  switch (kind) {
    case TemplateItemKind::kFile:
      return "Datei-Information";
    case TemplateItemKind::kRegistry:
      return "Registry-Information";
    case TemplateItemKind::kText:
      return "Ihr Text";
    case TemplateItemKind::kCatalogue:
      break;
  }
  return {};
}

QString ItemLabel(const TemplateItem& item) {
  switch (item.kind) {
    case TemplateItemKind::kCatalogue: {
      if (!item.caption.empty()) return Text(item.caption);
      // Items without a caption ("osn", "cpn") are named by their element's display text.
      const std::string element = item.tag_text.substr(0, item.tag_text.find(' '));
      return Text(CaptionDisplayText("$" + element + "$"));
    }
    case TemplateItemKind::kText:
      return KindName(item.kind) + ": " + Text(item.text);
    case TemplateItemKind::kFile:
    case TemplateItemKind::kRegistry:
      return KindName(item.kind) + ": " + Text(item.caption);
  }
  return {};
}

void Mark(QTreeWidgetItem* row, std::size_t section, int item) {
  // The section index is stored as qulonglong so that a size_t fits, and the item index as int so
  // that a section row can hold -1.
  row->setData(0, kSectionRole, static_cast<qulonglong>(section));
  row->setData(0, kItemRole, item);
}

std::size_t SectionOf(const QTreeWidgetItem& row) {
  return static_cast<std::size_t>(row.data(0, kSectionRole).toULongLong());
}
// The item's index, -1 on a section's row.
int ItemOf(const QTreeWidgetItem& row) { return row.data(0, kItemRole).toInt(); }

// The template's tree: it takes drags from the catalogue and from itself and hands them to the
// window, which changes the model and refills the tree.
class TemplateDropTree : public QTreeWidget {
 public:
  using DropHandler = std::function<void(const QTreeWidgetItem& dragged, bool from_catalogue,
                                         const QTreeWidgetItem* target,
                                         ReportTemplateEditorWindow::DropPlace place)>;
  TemplateDropTree(QTreeWidget* catalogue, DropHandler on_drop, QWidget* parent)
      : QTreeWidget(parent), catalogue_(catalogue), on_drop_(std::move(on_drop)) {
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // The 500 value is in milliseconds.
    setAutoExpandDelay(500);  // a collapsed section opens while a drag rests on it
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    // A drag from any other widget is not passed to the base class, so it is never accepted and
    // cannot be dropped.
    if (Source(event)) QTreeWidget::dragEnterEvent(event);
  }
  // The base dropEvent is not called, so Qt never changes the rows itself. The dragged row is
  // taken as the source tree's current item.
  void dropEvent(QDropEvent* event) override {
    QTreeWidget* source = Source(event);
    const QTreeWidgetItem* dragged = source ? source->currentItem() : nullptr;
    if (!dragged) return;
    const QTreeWidgetItem* target = itemAt(event->position().toPoint());
    using Place = ReportTemplateEditorWindow::DropPlace;
    Place place = Place::kOn;
    if (dropIndicatorPosition() == AboveItem) place = Place::kAbove;
    if (dropIndicatorPosition() == BelowItem) place = Place::kBelow;
    // A drop on empty space has no target: Drop then appends a section at the end and ignores an
    // item.
    if (dropIndicatorPosition() == OnViewport) target = nullptr;
    // The tree is rebuilt by on_drop_. Reporting a copy keeps the source view from removing the
    // dragged rows from the freshly filled tree, which it does after a completed move.
    event->setDropAction(Qt::CopyAction);  // the tree is refilled from the model
    event->accept();
    on_drop_(*dragged, source == catalogue_, target, place);
  }

 private:
  QTreeWidget* Source(QDropEvent* event) const {
    auto* source = qobject_cast<QTreeWidget*>(event->source());
    // Only the catalogue and this tree itself count as drag sources.
    return source == catalogue_ || source == this ? source : nullptr;
  }

  QTreeWidget* catalogue_;
  DropHandler on_drop_;
};

}  // namespace

// editor_ is held by reference, so the editor must outlive the window. The layout has one column
// for the trees, fields and buttons, with the preview column to its right.
ReportTemplateEditorWindow::ReportTemplateEditorWindow(ReportTemplateEditor& editor,
                                                       PreviewReport preview, QWidget* parent)
    : QDialog(parent), editor_(editor), preview_(std::move(preview)) {
  setWindowTitle("Systemdiagnose konfigurieren");
  auto* outer = new QHBoxLayout(this);
  auto* main = new QVBoxLayout;
  outer->addLayout(main, 1);

  auto* help = new QLabel(
      QString::fromUtf8("Hier können Sie konfigurieren, welche Systemdaten vom "
                        "Teilnehmer-Computer übertragen werden.\nSie können die Sektionen per "
                        "Drag & Drop umsortieren, löschen und neue Sektionen über das Menü "
                        "'Aktionen' anlegen."),
      this);
  help->setTextFormat(Qt::PlainText);
  help->setWordWrap(true);
  main->addWidget(help);

  auto* trees = new QHBoxLayout;
  catalogue_ = new QTreeWidget(this);
  catalogue_->setHeaderLabel("Katalog");
  catalogue_->setDragDropMode(QAbstractItemView::DragOnly);
  // Drops are forwarded to Drop, which changes the model and refills this tree.
  tree_ = new TemplateDropTree(
      catalogue_,
      [this](const QTreeWidgetItem& dragged, bool from_catalogue, const QTreeWidgetItem* target,
             DropPlace place) { Drop(dragged, from_catalogue, target, place); },
      this);
  tree_->setHeaderLabel("Vorlage");
  trees->addWidget(catalogue_, 2);
  trees->addWidget(tree_, 3);
  main->addLayout(trees, 1);

  auto* fields = new QHBoxLayout;
  name_label_ = new QLabel("Name", this);
  name_ = new QLineEdit(this);
  path_label_ = new QLabel("Pfad", this);
  path_ = new QLineEdit(this);
  fields->addWidget(name_label_);
  fields->addWidget(name_, 1);
  fields->addWidget(path_label_);
  fields->addWidget(path_, 2);
  main->addLayout(fields);

  auto* buttons = new QHBoxLayout;
  auto* actions_button = new QPushButton("&Aktionen", this);
  actions_ = new QMenu(this);
  actions_->addAction("Neue Sektion", this, [this] {
    // The new section goes relative to the current row's section, or wherever the model puts it
    // when nothing is current. RenameCurrent then opens the name dialog only if the new section is
    // renamable.
    const auto at = CurrentPosition();
    const std::size_t section =
        editor_.Model().NewSection(at ? std::optional(at->section) : std::nullopt);
    Refresh();
    Select(section);
    RenameCurrent();
  });
  // These actions are kept so that aboutToShow can enable them for the current row.
  QAction* file = actions_->addAction("Datei-Information einfügen", this,
                                      [this] { InsertNew(TemplateItemKind::kFile); });
  QAction* registry = actions_->addAction("Registry-Information einfügen", this,
                                          [this] { InsertNew(TemplateItemKind::kRegistry); });
  QAction* text =
      actions_->addAction("Text einfügen", this, [this] { InsertNew(TemplateItemKind::kText); });
  actions_->addSeparator();
  QAction* rename = actions_->addAction("Umbenennen...", this, [this] { RenameCurrent(); });
  QAction* remove = actions_->addAction("Entfernen", this, [this] { RemoveCurrent(); });
  actions_->addSeparator();
  actions_->addAction("Importieren...", this, [this] { Import(); });
  actions_->addAction("Exportieren...", this, [this] { Export(); });
  actions_->addAction(QString::fromUtf8("Zurücksetzen"), this, [this] {
    editor_.Reset();
    Refresh();
  });
  // Inserting and removing need a current row; renaming needs a renamable section row. The QAction
  // pointers are captured by copy because the locals end with the constructor.
  connect(actions_, &QMenu::aboutToShow, this, [=, this] {
    const auto at = CurrentPosition();
    for (QAction* needs_current : {file, registry, text, remove}) {
      needs_current->setEnabled(at.has_value());
    }
    rename->setEnabled(at && !at->item && editor_.Model().Sections()[at->section].renamable);
  });
  connect(actions_button, &QPushButton::clicked, this, [this, actions_button] {
    // Opens the menu just below the button's lower edge.
    actions_->popup(actions_button->mapToGlobal(QPoint(0, actions_button->height())));
  });
  preview_button_ = new QPushButton("&Vorschau ein", this);
  connect(preview_button_, &QPushButton::clicked, this,
          [this] { SetPreviewShown(!preview_area_->isVisible()); });
  auto* close = new QPushButton(QString::fromUtf8("&Schließen"), this);
  // Close goes through reject and so through done, which may ask about saving.
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(actions_button);
  buttons->addStretch(1);
  buttons->addWidget(preview_button_);
  buttons->addWidget(close);
  main->addLayout(buttons);

  preview_area_ = new QScrollArea(this);
  preview_area_->setWindowTitle("Vorschau");
  preview_area_->setWidgetResizable(true);
  preview_area_->setFixedWidth(280);
  preview_panels_ = new SysInfoPanelsWidget(preview_area_);
  preview_area_->setWidget(preview_panels_);
  // The preview starts hidden, with a fixed width of 280 pixels.
  preview_area_->hide();
  outer->addWidget(preview_area_);

  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The context menu is the same menu, so the same aboutToShow checks apply.
  connect(tree_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { actions_->popup(tree_->viewport()->mapToGlobal(at)); });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { ShowFields(); });
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
    // Refresh calls setExpanded on every section. filling_ keeps those calls from being written
    // back into the model; only the user's expanding and collapsing is stored.
    if (!filling_)
      editor_.Model().SetSectionExpanded(row->data(0, kSectionRole).toULongLong(), true);
  });
  connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* row) {
    if (!filling_)
      editor_.Model().SetSectionExpanded(row->data(0, kSectionRole).toULongLong(), false);
  });
  connect(catalogue_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* entry) { InsertFromCatalogue(entry); });
  // Section rows and programmatic fills are ignored. The name field edits the text of a text item
  // and the caption of any other item. Only the current row's label is renewed, with no Refresh,
  // so the current row and the line edit's focus stay as they are.
  const auto field_edited = [this](bool is_path) {
    const auto at = CurrentPosition();
    if (filling_ || !at || !at->item) return;
    const TemplateItem& item = editor_.Model().Sections()[at->section].items[*at->item];
    std::string value = (is_path ? path_ : name_)->text().toStdString();
    if (is_path) {
      editor_.Model().SetItemPath(at->section, *at->item, std::move(value));
    } else if (item.kind == TemplateItemKind::kText) {
      editor_.Model().SetItemText(at->section, *at->item, std::move(value));
    } else {
      editor_.Model().SetItemCaption(at->section, *at->item, std::move(value));
    }
    tree_->currentItem()->setText(0, ItemLabel(item));
    Edited();
  };
  connect(name_, &QLineEdit::textEdited, this, [field_edited] { field_edited(false); });
  connect(path_, &QLineEdit::textEdited, this, [field_edited] { field_edited(true); });

  // The catalogue is filled once, and the template tree on every Refresh.
  FillCatalogue();
  Refresh();
  resize(720, 480);
}

// Catalogue rows carry catalogue indexes, which InsertFromCatalogue and Drop use to copy sections
// and items out of TemplateCatalogue().
void ReportTemplateEditorWindow::FillCatalogue() {
  const std::vector<TemplateSection>& catalogue = TemplateCatalogue();
  for (std::size_t s = 0; s < catalogue.size(); ++s) {
    auto* section = new QTreeWidgetItem(catalogue_, {Text(catalogue[s].caption)});
    Mark(section, s, -1);
    for (std::size_t i = 0; i < catalogue[s].items.size(); ++i) {
      auto* item = new QTreeWidgetItem(section, {ItemLabel(catalogue[s].items[i])});
      Mark(item, s, static_cast<int>(i));
    }
  }
  catalogue_->expandAll();
}

// Rebuilds every row from the model, so row positions equal model indexes, which Select and
// CurrentPosition rely on. Clearing drops the current row, so the fields are refreshed and callers
// reselect with Select. A visible preview is rebuilt as well.
void ReportTemplateEditorWindow::Refresh() {
  filling_ = true;
  tree_->clear();
  const std::vector<TemplateSection>& sections = editor_.Model().Sections();
  for (std::size_t s = 0; s < sections.size(); ++s) {
    auto* section = new QTreeWidgetItem(tree_, {Text(sections[s].caption)});
    Mark(section, s, -1);
    QFont bold = section->font(0);
    bold.setBold(true);
    section->setFont(0, bold);
    for (std::size_t i = 0; i < sections[s].items.size(); ++i) {
      Mark(new QTreeWidgetItem(section, {ItemLabel(sections[s].items[i])}), s, static_cast<int>(i));
    }
    section->setExpanded(sections[s].expanded);
  }
  filling_ = false;
  ShowFields();
  if (preview_area_->isVisible()) SetPreviewShown(true);
}

// With no item the section row is selected. An index past the end yields a null row, and then
// nothing changes.
void ReportTemplateEditorWindow::Select(std::size_t section, std::optional<std::size_t> item) {
  QTreeWidgetItem* row = tree_->topLevelItem(static_cast<int>(section));
  if (row && item) row = row->child(static_cast<int>(*item));
  if (!row) return;
  tree_->setCurrentItem(row);
  tree_->scrollToItem(row);
}

std::optional<ReportTemplateEditorWindow::Current> ReportTemplateEditorWindow::CurrentPosition()
    const {
  const QTreeWidgetItem* row = tree_->currentItem();
  if (!row) return std::nullopt;
  Current at{static_cast<std::size_t>(row->data(0, kSectionRole).toULongLong()), std::nullopt};
  // An item role of -1 marks a section row, which has no item.
  if (const int item = row->data(0, kItemRole).toInt(); item >= 0) {
    at.item = static_cast<std::size_t>(item);
  }
  return at;
}

// File and registry items fill name and path. A text item shows its text under the label "Text"
// and hides the path. Section rows disable both fields. filling_ is set around setText so
// field_edited ignores these changes.
void ReportTemplateEditorWindow::ShowFields() {
  const auto at = CurrentPosition();
  const TemplateItem* item =
      at && at->item ? &editor_.Model().Sections()[at->section].items[*at->item] : nullptr;
  const bool named =
      item && (item->kind == TemplateItemKind::kFile || item->kind == TemplateItemKind::kRegistry);
  const bool text = item && item->kind == TemplateItemKind::kText;
  filling_ = true;
  name_label_->setText(text ? "Text" : "Name");
  name_->setText(named ? Text(item->caption) : text ? Text(item->text) : QString());
  path_->setText(named ? Text(item->path) : QString());
  filling_ = false;
  name_->setEnabled(named || text);
  for (QWidget* path : {static_cast<QWidget*>(path_label_), static_cast<QWidget*>(path_)}) {
    path->setVisible(!text);
    path->setEnabled(named);
  }
}

void ReportTemplateEditorWindow::Edited() {
  if (preview_area_->isVisible()) SetPreviewShown(true);
}

void ReportTemplateEditorWindow::InsertNew(TemplateItemKind kind) {
  const auto at = CurrentPosition();
  if (!at) return;
  // On a section row at->item is empty and the model decides where the item goes. The returned
  // index is used to select the new row and focus its name.
  const std::size_t item = editor_.Model().InsertNewItem(kind, at->section, at->item);
  Refresh();
  Select(at->section, item);
  name_->setFocus();
}

void ReportTemplateEditorWindow::InsertFromCatalogue(QTreeWidgetItem* entry) {
  const std::size_t from = entry->data(0, kSectionRole).toULongLong();
  const int item = entry->data(0, kItemRole).toInt();
  const TemplateSection& source = TemplateCatalogue()[from];
  const auto at = CurrentPosition();
  // A catalogue section is inserted before the current section, or appended when nothing is
  // current. A catalogue item goes after the current item, or to the model's default place on a
  // section row, and it needs a current row.
  if (item < 0) {
    const std::size_t added =
        editor_.Model().InsertSection(source, at ? at->section : editor_.Model().Sections().size());
    Refresh();
    Select(added);
  } else if (at) {
    const std::optional<std::size_t> position =
        at->item ? std::optional(*at->item + 1) : std::nullopt;
    const std::size_t added = editor_.Model().InsertItem(
        source.items[static_cast<std::size_t>(item)], at->section, position);
    Refresh();
    Select(at->section, added);
  }
  Edited();
}

void ReportTemplateEditorWindow::Drop(const QTreeWidgetItem& dragged, bool from_catalogue,
                                      const QTreeWidgetItem* target, DropPlace place) {
  ReportTemplateModel& model = editor_.Model();
  const std::size_t from = SectionOf(dragged);
  const int from_item = ItemOf(dragged);
  std::size_t section = model.Sections().size();
  std::optional<std::size_t> item;
  if (from_item < 0) {
    // A section goes between sections: before the target's section when dropped above it.
    if (target) {
      // Example: dragging section 0 below section 2's title gives 3, then 2 once the source left,
      // so MoveSection(0, 2) makes it the last of the first three. Dropped above section 2's title
      // it gives 2, then 1. Any place on an item row counts as after that row's section.
      section = SectionOf(*target) + (ItemOf(*target) < 0 && place == DropPlace::kAbove ? 0 : 1);
    }
    if (from_catalogue) {
      section = model.InsertSection(TemplateCatalogue()[from], section);
    } else {
      if (from < section) --section;  // the position once the section left its place
      model.MoveSection(from, section);
    }
  } else {
    // An item goes into the target's section: appended when dropped on the section's title.
    if (!target) return;
    section = SectionOf(*target);
    const int at = ItemOf(*target);
    std::size_t position = model.Sections()[section].items.size();
    // Example: a drop above item 1 gives position 1, and below or on it gives 2. On a section
    // title the item is appended.
    if (at >= 0) position = static_cast<std::size_t>(at) + (place == DropPlace::kAbove ? 0 : 1);
    if (from_catalogue) {
      position = model.InsertItem(
          TemplateCatalogue()[from].items[static_cast<std::size_t>(from_item)], section, position);
    } else {
      const auto moved = static_cast<std::size_t>(from_item);
      // Moving within one section: when item 0 goes to position 2, the target becomes 1, because
      // the list shrinks before the insert.
      if (from == section && moved < position) --position;
      model.MoveItem(from, moved, section, position);
    }
    // For a catalogue insert this is the index the model returned; for a move it is the adjusted
    // position.
    item = position;
  }
  Refresh();
  Select(section, item);
}

void ReportTemplateEditorWindow::RemoveCurrent() {
  const auto at = CurrentPosition();
  if (!at) return;
  if (at->item) {
    const auto next = editor_.Model().RemoveItem(at->section, *at->item);
    Refresh();
    // The model names the row to select next. When it names none after an item removal, the
    // section row is selected; after a section removal, nothing is.
    next ? Select(at->section, *next) : Select(at->section);
  } else {
    const auto next = editor_.Model().RemoveSection(at->section);
    Refresh();
    if (next) Select(*next);
  }
}

void ReportTemplateEditorWindow::RenameCurrent() {
  const auto at = CurrentPosition();
  // Repeats the menu's checks, because the "Neue Sektion" action calls this directly. Cancel
  // leaves the caption as it is.
  if (!at || at->item || !editor_.Model().Sections()[at->section].renamable) return;
  bool ok = false;
  const QString caption =
      QInputDialog::getText(this, "Umbenennen", "Sektion", QLineEdit::Normal,
                            Text(editor_.Model().Sections()[at->section].caption), &ok);
  if (!ok) return;
  editor_.Model().RenameSection(at->section, caption.toStdString());
  Refresh();
  Select(at->section);
}

void ReportTemplateEditorWindow::Import() {
  const QString name = QFileDialog::getOpenFileName(this, "Importieren", {}, "XML files (*.xml)");
  if (name.isEmpty()) return;
  QFile file(name);
  // The size check runs before readAll, so an oversized file is never read into memory.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTemplateFileBytes) {
    QMessageBox::warning(this, windowTitle(), "Die Datei kann nicht gelesen werden.");
    return;
  }
  try {
    editor_.Import(file.readAll().toStdString());
  } catch (const TemplateSyntaxError& error) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(error.what()));
    return;
  }
  Refresh();
}

void ReportTemplateEditorWindow::Export() {
  QFileDialog dialog(this, "Exportieren", {}, "XML files (*.xml)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("xml");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QFile file(dialog.selectedFiles().front());
  // A short write is reported just like a failed open.
  const std::string text = editor_.Model().Write();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size())) {
    QMessageBox::warning(this, windowTitle(), "Die Datei kann nicht geschrieben werden.");
  }
}

void ReportTemplateEditorWindow::SetPreviewShown(bool shown) {
  // The panels are refilled only when shown; hiding leaves their last content in place.
  if (shown) preview_panels_->Show(ShowReport(preview_(editor_.Model().Write()), {}));
  preview_area_->setVisible(shown);
  preview_button_->setText(shown ? "&Vorschau aus" : "&Vorschau ein");
}

void ReportTemplateEditorWindow::done(int result) {
  // Only a rejection asks about saving, and only when the editor wants to be asked. Yes turns the
  // rejection into acceptance, and Cancel keeps the dialog open. closing_ stays set while
  // QDialog::done runs, so a nested done does not ask again.
  if (result == QDialog::Rejected && !closing_ && editor_.AsksBeforeClosing()) {
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        QString::fromUtf8("Möchten Sie die vorgenommenen Änderungen abspeichern?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return;
    if (answer == QMessageBox::Yes) result = QDialog::Accepted;
  }
  closing_ = true;
  QDialog::done(result);
  closing_ = false;
}

}  // namespace kx::sysinfo
