/*
 * Joins the stored copy lines of each top-level panel into one clipboard text, with a dashed
 * separator line after each panel.
 */
#include "sysinfo/report/sys_info_panels.h"

namespace kx::sysinfo {

std::string CopyText(const SysInfoView& view) {
  std::string text;
  for (const SysInfoPanel& panel : view.panels) {
    for (const std::string& line : panel.text_lines) text += line + "\r\n";
    text += "-----------------------\r\n";
  }
  return text;
}

}  // namespace kx::sysinfo
