#pragma once
// Opens a web or mail address with the desktop's handler. Only reached through
// uikit::OpenClickedLink, which lets through nothing but http, https and mailto addresses.

#include "uikit/link_policy.h"

namespace kx::ui {

class DesktopLinkOpener : public uikit::LinkOpener {
 public:
  void Open(const std::string& address) override;
};

}  // namespace kx::ui
