#pragma once
// The consultant's "Systemdiagnose" compartment: the hint label or the report's panels, and the
// menu with "Systeminformation anfordern" and "Systeminformation in die Zwischenablage kopieren"
// (right click, or the compartment's menu button). It shows what SysInfoCompartmentModel says;
// a request goes to the handler, which asks the model and sends it.

#include <QWidget>
#include <functional>

#include "sysinfo/report/sys_info_compartment_model.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;

namespace kx::sysinfo {

class SysInfoPanelsWidget;

class SysInfoCompartmentWidget : public QWidget {
 public:
  explicit SysInfoCompartmentWidget(QWidget* parent = nullptr);

  // Shows the model's state; call after every request and answer.
  void Show(const SysInfoCompartmentModel& model);
  void SetRequestHandler(std::function<void()> handler) { request_handler_ = std::move(handler); }

  // The report's lines, as the copy entry puts them on the clipboard.
  void CopyToClipboard() const;
  QMenu& Menu() { return *menu_; }

 private:
  void FitHeight();

  QLabel* hint_;
  QScrollArea* scroll_;
  SysInfoPanelsWidget* panels_;
  QMenu* menu_;
  QAction* request_;
  QAction* copy_;
  SysInfoView view_;
  bool report_shown_ = false;
  std::function<void()> request_handler_;
};

}  // namespace kx::sysinfo
