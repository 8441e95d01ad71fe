#pragma once
// A report as the consultant sees it: a title and collapsible panels holding entries and
// sub-panels. Every caption and value here is plain text with its caption key already replaced;
// a view shows it as plain text (never as markup), since it comes from the peer.
//
// Each top-level panel also keeps the text lines that "copy to clipboard" gives for it,
// including the lines of its sub-panels.

#include <memory>
#include <string>
#include <vector>

namespace kx::sysinfo {

inline constexpr const char* kDefaultReportTitle = "Systemdiagnose";

struct SysInfoEntry {
  std::string caption;  // empty for the further items of a list
  std::string value;
};

struct SysInfoPanelItem;

struct SysInfoPanel {
  std::string caption;  // the title and the hint
  bool expanded = false;
  std::vector<SysInfoPanelItem> items;
  std::vector<std::string> text_lines;  // top-level panels only
};

// An entry, or a sub-panel when sub_panel is set.
struct SysInfoPanelItem {
  SysInfoEntry entry;
  std::unique_ptr<SysInfoPanel> sub_panel;
};

struct SysInfoView {
  std::string title = kDefaultReportTitle;
  std::vector<SysInfoPanel> panels;  // top to bottom
};

// The text lines of every top-level panel, each panel followed by "-----------------------",
// every line ended by CR LF.
std::string CopyText(const SysInfoView& view);

}  // namespace kx::sysinfo
