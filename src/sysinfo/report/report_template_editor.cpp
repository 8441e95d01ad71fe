/*
 * Keeps the starting and default texts beside a model: Import and Reset replace the model's
 * sections and mark a change, and closing compares the model's written text with the starting one.
 */
#include "sysinfo/report/report_template_editor.h"

#include <utility>

namespace kx::sysinfo {

ReportTemplateEditor::ReportTemplateEditor(std::string current, std::string default_template)
    : initial_(std::move(current)), default_(std::move(default_template)) {
  model_.Read(initial_);
}

void ReportTemplateEditor::Import(std::string_view text) {
  model_.Read(text);
  // Read marks no change itself, so Import does it here; Read throws before replacing anything, so
  // a failed import neither changes sections nor marks a change.
  model_.MarkChanged();
}

void ReportTemplateEditor::Reset() { Import(default_); }

bool ReportTemplateEditor::AsksBeforeClosing() const {
  return model_.Changed() && model_.Write() != initial_;
}

std::string ReportTemplateEditor::Result(bool accepted) const {
  return accepted ? model_.Write() : initial_;
}

}  // namespace kx::sysinfo
