// Templates are imported from files the user picks; reading one must end with a model or a
// syntax error, and a model that was read must write a text that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sysinfo/report/report_template_model.h"
#include "sysinfo/report/template_xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kx::sysinfo::ReportTemplateModel model;
  try {
    model.Read(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const kx::sysinfo::TemplateSyntaxError&) {
    return 0;
  }
  const std::string written = model.Write();
  kx::sysinfo::ReportTemplateModel again;
  again.Read(written);
  if (again.Write() != written) std::abort();
  return 0;
}
