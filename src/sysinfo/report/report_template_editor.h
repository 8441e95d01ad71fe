#pragma once
// One editing of a report template, from opening the editor to closing it: the template it was
// opened with, the default for "Zurücksetzen", and whether closing must ask
// "Möchten Sie die vorgenommenen Änderungen abspeichern?". The window drives this model; the
// preview is MakeReport on the written template, shown with ShowReport. One thread.

#include <string>
#include <string_view>

#include "sysinfo/report/report_template_model.h"

namespace kx::sysinfo {

class ReportTemplateEditor {
 public:
  // Reads current unless it is empty. Throws TemplateSyntaxError when it cannot be read.
  ReportTemplateEditor(std::string current, std::string default_template);

  ReportTemplateModel& Model() { return model_; }
  const ReportTemplateModel& Model() const { return model_; }

  // "Importieren...": a template from a file. Throws TemplateSyntaxError and then changes nothing.
  void Import(std::string_view text);
  // "Zurücksetzen": the default template.
  void Reset();

  // Closing asks only when something was changed and the text now differs from the initial one.
  bool AsksBeforeClosing() const;
  // The template the editor hands back: the edited one when accepted, else the initial one.
  std::string Result(bool accepted) const;

 private:
  std::string initial_;
  std::string default_;
  ReportTemplateModel model_;
};

}  // namespace kx::sysinfo
