#pragma once
// Turns a report from the participant into the panels of the consultant's "Systemdiagnose"
// compartment (sys_info_panels.h):
// - "syi" gives the title (kept as "Systemdiagnose" when it has no caption);
// - "node" at the top gives a panel, expanded only with exp="true"; a "node" inside a panel gives
//   an expanded sub-panel and the text line " " + caption;
// - "etr" gives an entry and the text line "   caption: value", or "   value" without caption;
//   entries outside any panel are collected in an expanded panel captioned with the title;
// - anything else is reported as an invalid tag and skipped.
// Captions and values have their first caption key replaced. Sub-panels nest at most
// kMaxPanelDepth deep; a deeper "node" adds only its text line, and its entries go to the
// deepest panel. Lives for one Parse() on one thread.

#include <cstddef>
#include <vector>

#include "sysinfo/report/kx_xml_sys_info_handler.h"
#include "sysinfo/report/sys_info_panels.h"

namespace kx::sysinfo {

inline constexpr std::size_t kMaxPanelDepth = 8;

class TkxXMLSysInfoHandlerBerater final : public TkxXMLSysInfoHandler {
 public:
  explicit TkxXMLSysInfoHandlerBerater(TkxXMLErrorHandler& errors)
      : TkxXMLSysInfoHandler(errors) {}

  void StartElement(TkxXMLParser& parser, const TkxXMLElement& element) override;
  void EndElement(TkxXMLParser& parser, const std::string& name, std::int32_t column,
                  std::int32_t line) override;

  // The panels made so far.
  const SysInfoView& View() const { return view_; }
  SysInfoView TakeView() { return std::move(view_); }

 private:
  SysInfoPanel& CurrentPanel();

  SysInfoView view_;
  // The panels from the top-level one to the current one; stable, as top-level panels are only
  // added while this is empty and sub-panels live on the heap.
  std::vector<SysInfoPanel*> open_panels_;
  // For every open "node": whether it opened a panel.
  std::vector<bool> node_opened_panel_;
  // The panel that holds entries outside any panel, while it is the last top-level panel.
  bool loose_panel_is_last_ = false;
};

}  // namespace kx::sysinfo
