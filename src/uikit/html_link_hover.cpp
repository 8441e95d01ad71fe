/*
 * Tracks which link the pointer is over. Move reports nothing while the pointer stays on a link
 * equal in rectangle and address. Otherwise it reports the exit from the previous link, then the
 * entry into the new one.
 */
#include "uikit/html_link_hover.h"

#include <utility>

namespace kx::uikit {
namespace {

bool SameAnchor(const THTMLAnchor& a, const THTMLAnchor& b) {
  return a.rect == b.rect && a.address == b.address;
}

}  // namespace

HtmlLinkHover::Change HtmlLinkHover::Move(const HtmlLayout& layout, int x, int y) {
  const THTMLAnchor* under = layout.AnchorAt(x, y);
  if (under != nullptr && current_ && SameAnchor(*under, *current_)) return {};
  Change change = Leave();
  if (under != nullptr) {
    current_ = *under;
    change.entered = *under;
  }
  return change;
}

HtmlLinkHover::Change HtmlLinkHover::Leave() {
  Change change;
  change.exited = std::exchange(current_, std::nullopt);
  return change;
}

}  // namespace kx::uikit
