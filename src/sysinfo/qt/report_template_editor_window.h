#pragma once
// "Systemdiagnose konfigurieren": the catalogue on the left, the template being edited on the
// right, the fields of the current item below it, the "&Aktionen" menu and the preview of the
// report the template yields on this computer. It drives a ReportTemplateEditor; run it with
// exec() and take Result(accepted) afterwards. Catalogue entries are dragged into the template
// (or inserted into the current section by a double click); the template's sections and items
// are moved by dragging them.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "sysinfo/report/report_template_editor.h"

class QLineEdit;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace kx::sysinfo {

class SysInfoPanelsWidget;

// The report a template gives on this computer (MakeReport on the local system data).
using PreviewReport = std::function<std::string(const std::string& report_template)>;

class ReportTemplateEditorWindow : public QDialog {
 public:
  ReportTemplateEditorWindow(ReportTemplateEditor& editor, PreviewReport preview,
                             QWidget* parent = nullptr);

  QMenu& Actions() { return *actions_; }
  void SetPreviewShown(bool shown);
  QTreeWidget& TemplateTree() { return *tree_; }
  // Selects a section, or an item of it.
  void Select(std::size_t section, std::optional<std::size_t> item = std::nullopt);

  // Where a drag ends: a row of the catalogue or of the template (a section's or an item's),
  // dropped above or below a row of the template, on it, or (target null) below the last one.
  enum class DropPlace { kAbove, kOn, kBelow };
  void Drop(const QTreeWidgetItem& dragged, bool from_catalogue, const QTreeWidgetItem* target,
            DropPlace place);

 protected:
  void done(int result) override;

 private:
  struct Current {
    std::size_t section = 0;
    std::optional<std::size_t> item;
  };
  std::optional<Current> CurrentPosition() const;

  void FillCatalogue();
  void Refresh();  // the tree, the fields and the preview from the model
  void ShowFields();
  void Edited();
  void InsertNew(TemplateItemKind kind);
  void InsertFromCatalogue(QTreeWidgetItem* entry);
  void RemoveCurrent();
  void RenameCurrent();
  void Import();
  void Export();

  ReportTemplateEditor& editor_;
  PreviewReport preview_;
  QTreeWidget* catalogue_;
  QTreeWidget* tree_;
  QLabel* name_label_;
  QLineEdit* name_;
  QLabel* path_label_;
  QLineEdit* path_;
  QMenu* actions_;
  QPushButton* preview_button_;
  QScrollArea* preview_area_;
  SysInfoPanelsWidget* preview_panels_;
  bool filling_ = false;
  bool closing_ = false;
};

}  // namespace kx::sysinfo
