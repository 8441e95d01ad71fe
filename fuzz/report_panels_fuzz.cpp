// A report is the peer's text; turning it into panels must end on any input, and the panel
// tree must stay within its nesting bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sysinfo/report/kx_xml_sys_info_handler_berater.h"
#include "sysinfo/report/sys_info_report.h"

namespace {

std::size_t Depth(const kx::sysinfo::SysInfoPanel& panel) {
  std::size_t deepest = 0;
  for (const kx::sysinfo::SysInfoPanelItem& item : panel.items) {
    if (item.sub_panel != nullptr) {
      const std::size_t depth = Depth(*item.sub_panel);
      if (depth > deepest) deepest = depth;
    }
  }
  return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kx::sysinfo::SysInfoView view = kx::sysinfo::ShowReport(
      std::string_view(reinterpret_cast<const char*>(data), size), [](std::string_view) {});
  for (const kx::sysinfo::SysInfoPanel& panel : view.panels) {
    if (Depth(panel) > kx::sysinfo::kMaxPanelDepth) std::abort();
  }
  kx::sysinfo::CopyText(view);
  return 0;
}
