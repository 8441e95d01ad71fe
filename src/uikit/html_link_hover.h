#pragma once
// Follows the pointer over a laid-out label: which link it is over, and when it enters or leaves
// one, so that the view sets the hand cursor and tells the owner once per entry and exit. Moving
// from one link straight onto another is an exit followed by an entry. The layout is rebuilt on
// every paint, so links are compared by value, not by address.

#include <optional>

#include "uikit/html_layout.h"

namespace kx::uikit {

class HtmlLinkHover {
 public:
  struct Change {
    std::optional<THTMLAnchor> exited;
    std::optional<THTMLAnchor> entered;
  };

  Change Move(const HtmlLayout& layout, int x, int y);
  // The pointer left the label.
  Change Leave();

  const std::optional<THTMLAnchor>& Current() const { return current_; }

 private:
  std::optional<THTMLAnchor> current_;
};

}  // namespace kx::uikit
