/*
 * Builds the SysInfoView from element starts and ends. StartElement adds panels, sub-panels,
 * entries and text lines, and EndElement pops what a "node" pushed. CurrentPanel picks the panel
 * for entries and creates the loose panel when no panel is open.
 */
#include "sysinfo/report/kx_xml_sys_info_handler_berater.h"

#include "config/ascii_case.h"
#include "sysinfo/report/caption_table.h"

namespace kx::sysinfo {

void TkxXMLSysInfoHandlerBerater::StartElement(TkxXMLParser& parser,
                                               const TkxXMLElement& element) {
  const std::string& name = element.Name();
  const std::string caption = ReplaceCaptionKey(AttributeValue(element, "cap"));
  if (name == "syi") {
    // cap replaces the title even when its value is empty. Panels made earlier keep the caption
    // they already got.
    if (element.FindAttribute("cap") != nullptr) view_.title = caption;
  } else if (name == "node") {
    if (open_panels_.empty()) {
      SysInfoPanel& panel = view_.panels.emplace_back();
      panel.caption = caption;
      panel.expanded = config::EqualsNoCase(AttributeValue(element, "exp"), "true");
      // Clearing the flag makes a later entry outside any panel start a new loose panel instead of
      // reusing an earlier one.
      loose_panel_is_last_ = false;
      open_panels_.push_back(&panel);
      node_opened_panel_.push_back(true);
      return;
    }
    open_panels_.front()->text_lines.push_back(" " + caption);
    // At depth 8 the node records false, so its end pops nothing and its entries stay in the
    // deepest panel.
    if (open_panels_.size() >= kMaxPanelDepth) {
      node_opened_panel_.push_back(false);
      return;
    }
    SysInfoPanelItem& item = open_panels_.back()->items.emplace_back();
    item.sub_panel = std::make_unique<SysInfoPanel>();
    item.sub_panel->caption = caption;
    item.sub_panel->expanded = true;
    open_panels_.push_back(item.sub_panel.get());
    node_opened_panel_.push_back(true);
  } else if (name == "etr") {
    const std::string value = ReplaceCaptionKey(AttributeValue(element, "val"));
    CurrentPanel().items.push_back({{caption, value}, nullptr});
    // CurrentPanel has already run, so view_.panels is not empty and back() is the loose panel.
    SysInfoPanel& top = open_panels_.empty() ? view_.panels.back() : *open_panels_.front();
    top.text_lines.push_back(caption.empty() ? "   " + value : "   " + caption + ": " + value);
  } else {
    ReportInvalidTag(parser, name, element.Line(), element.Column());
  }
}

void TkxXMLSysInfoHandlerBerater::EndElement(TkxXMLParser&, const std::string& name, std::int32_t,
                                             std::int32_t) {
  if (name != "node" || node_opened_panel_.empty()) return;
  if (node_opened_panel_.back()) open_panels_.pop_back();
  node_opened_panel_.pop_back();
}

SysInfoPanel& TkxXMLSysInfoHandlerBerater::CurrentPanel() {
  if (!open_panels_.empty()) return *open_panels_.back();
  // Two entries before any node share one panel captioned with the title at that moment. An entry
  // after a top-level node has closed starts another.
  if (!loose_panel_is_last_) {
    SysInfoPanel& panel = view_.panels.emplace_back();
    panel.caption = view_.title;
    panel.expanded = true;
    loose_panel_is_last_ = true;
  }
  return view_.panels.back();
}

}  // namespace kx::sysinfo
