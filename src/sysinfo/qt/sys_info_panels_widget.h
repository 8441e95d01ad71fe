#pragma once
// A report's panels as widgets: the title, then one collapsible panel per top-level panel, its
// entries as caption/value rows and its sub-panels indented below a caption. Every text is set
// as plain text, since it comes from the peer. Rebuilt whole by Show; the compartment and the
// template editor's preview both use it.

#include <QWidget>
#include <functional>

#include "sysinfo/report/sys_info_panels.h"

class QLabel;
class QVBoxLayout;

namespace kx::sysinfo {

class SysInfoPanelsWidget : public QWidget {
 public:
  explicit SysInfoPanelsWidget(QWidget* parent = nullptr);

  void Show(const SysInfoView& view);
  // Called after a panel was opened or closed (the compartment's height depends on it).
  void SetExpandHandler(std::function<void()> handler) { expand_handler_ = std::move(handler); }
  // The height of the top-level panels as they are now shown.
  int PanelsHeight() const;

 private:
  void AddPanel(const SysInfoPanel& panel);

  QLabel* title_;
  QWidget* panels_;
  QVBoxLayout* panels_layout_;
  std::function<void()> expand_handler_;
};

}  // namespace kx::sysinfo
