#include "screen/view/watch_view_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace kx::screen {
namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

ViewRect Intersect(const ViewRect& a, const ViewRect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return ViewRect{};
  return ViewRect{left, top, right - left, bottom - top};
}

}  // namespace

void WatchViewGeometry::SetRemoteSize(int width, int height) {
  remote_width_ = std::max(width, 1);
  remote_height_ = std::max(height, 1);
  SetScroll(scroll_.x, scroll_.y);
}

void WatchViewGeometry::SetViewportSize(int width, int height) {
  viewport_width_ = std::max(width, 0);
  viewport_height_ = std::max(height, 0);
  SetScroll(scroll_.x, scroll_.y);
}

void WatchViewGeometry::SetZoomed(bool on) {
  options_.zoomed = on;
  if (on) scroll_ = ViewPoint{};
}

void WatchViewGeometry::SetScroll(int x, int y) {
  scroll_ = ViewPoint{std::clamp(x, 0, max_scroll_x()), std::clamp(y, 0, max_scroll_y())};
}

int WatchViewGeometry::max_scroll_x() const {
  return options_.zoomed ? 0 : std::max(remote_width_ - viewport_width_, 0);
}

int WatchViewGeometry::max_scroll_y() const {
  return options_.zoomed ? 0 : std::max(remote_height_ - viewport_height_, 0);
}

ViewRect WatchViewGeometry::PictureRect() const {
  if (!options_.zoomed) return ViewRect{-scroll_.x, -scroll_.y, remote_width_, remote_height_};
  if (!options_.fixed_ratio) return ViewRect{0, 0, viewport_width_, viewport_height_};
  const std::int64_t vw = viewport_width_, vh = viewport_height_;
  const std::int64_t rw = remote_width_, rh = remote_height_;
  if (vw * rh >= vh * rw) {
    // The window is wider than the screen: full height, centred horizontally.
    const int w = static_cast<int>(std::min((vh * rw + rh / 2) / rh, vw));
    return ViewRect{(viewport_width_ - w) / 2, 0, w, viewport_height_};
  }
  const int h = static_cast<int>(std::min((vw * rh + rw / 2) / rw, vh));
  return ViewRect{0, (viewport_height_ - h) / 2, viewport_width_, h};
}

double WatchViewGeometry::HorizontalScale() const {
  return options_.zoomed ? static_cast<double>(PictureRect().width) / remote_width_ : 1.0;
}

double WatchViewGeometry::VerticalScale() const {
  return options_.zoomed ? static_cast<double>(PictureRect().height) / remote_height_ : 1.0;
}

ViewPoint WatchViewGeometry::ToRemote(ViewPoint view) const {
  if (!options_.zoomed) return ViewPoint{view.x + scroll_.x, view.y + scroll_.y};
  const ViewRect pr = PictureRect();
  auto axis = [](int v, int origin, int size, int remote) {
    if (size <= 0) return 0;
    const std::int64_t inside = std::clamp(v - origin, 0, size);
    return static_cast<int>(std::min<std::int64_t>(inside * remote / size, remote - 1));
  };
  return ViewPoint{axis(view.x, pr.x, pr.width, remote_width_),
                   axis(view.y, pr.y, pr.height, remote_height_)};
}

ViewPoint WatchViewGeometry::ToView(ViewPoint remote) const {
  if (!options_.zoomed) return ViewPoint{remote.x - scroll_.x, remote.y - scroll_.y};
  const ViewRect pr = PictureRect();
  auto axis = [](int r, int origin, int size, int remote_size) {
    return origin + static_cast<int>(FloorDiv((2 * std::int64_t{r} + 1) * size, 2 * remote_size));
  };
  return ViewPoint{axis(remote.x, pr.x, pr.width, remote_width_),
                   axis(remote.y, pr.y, pr.height, remote_height_)};
}

ViewRect WatchViewGeometry::ViewRectOf(ViewRect remote) const {
  if (remote.empty()) return ViewRect{};
  const ViewRect pr = PictureRect();
  const ViewRect visible = Intersect(pr, ViewRect{0, 0, viewport_width_, viewport_height_});
  if (!options_.zoomed) {
    return Intersect(
        ViewRect{remote.x - scroll_.x, remote.y - scroll_.y, remote.width, remote.height}, visible);
  }
  if (pr.empty()) return ViewRect{};
  const std::int64_t rw = remote_width_, rh = remote_height_;
  const std::int64_t left = FloorDiv((std::int64_t{remote.x} - 1) * pr.width, rw);
  const std::int64_t right = CeilDiv((std::int64_t{remote.x} + remote.width + 1) * pr.width, rw);
  const std::int64_t top = FloorDiv((std::int64_t{remote.y} - 1) * pr.height, rh);
  const std::int64_t bottom = CeilDiv((std::int64_t{remote.y} + remote.height + 1) * pr.height, rh);
  // Clamp before narrowing; the result is clipped to the picture anyway.
  auto fit = [](std::int64_t v, int size) {
    return static_cast<int>(std::clamp<std::int64_t>(v, -1, std::int64_t{size} + 1));
  };
  const int l = fit(left, pr.width), r = fit(right, pr.width);
  const int t = fit(top, pr.height), b = fit(bottom, pr.height);
  return Intersect(ViewRect{pr.x + l, pr.y + t, r - l, b - t}, visible);
}

ViewRect WatchViewGeometry::RowChanged(int row, int first_column, int end_column) const {
  return ViewRectOf(ViewRect{first_column, row, end_column - first_column, 1});
}

ViewRect WatchViewGeometry::TilesChanged(int tile_row, int first_column, int count) const {
  return ViewRectOf(ViewRect{8 * (first_column - 1), 8 * (tile_row - 1), 8 * count, 8});
}

ViewRect WatchViewGeometry::CursorRect(ViewPoint at, int hot_x, int hot_y, int width,
                                       int height) const {
  return Intersect(ViewRect{at.x - hot_x, at.y - hot_y, width, height},
                   ViewRect{0, 0, remote_width_, remote_height_});
}

ViewPoint WatchViewGeometry::AutoScroll(ViewPoint pointer) {
  if (options_.zoomed || !options_.auto_scroll) return ViewPoint{};
  auto overshoot = [](int v, int size) {
    if (v < 0) return v;
    return v >= size ? v - (size - 1) : 0;
  };
  const ViewPoint before = scroll_;
  SetScroll(scroll_.x + overshoot(pointer.x, viewport_width_),
            scroll_.y + overshoot(pointer.y, viewport_height_));
  return ViewPoint{scroll_.x - before.x, scroll_.y - before.y};
}

bool WatchViewGeometry::ShouldFollow(ViewPoint reported, ViewPoint last_sent) {
  return std::abs(reported.x - last_sent.x) + std::abs(reported.y - last_sent.y) > 4;
}

}  // namespace kx::screen
