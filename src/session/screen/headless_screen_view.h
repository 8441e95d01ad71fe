#pragma once
// HeadlessScreenView: a ScreenView that decodes the peer's screen into a tBasicWatcher and draws
// nothing. The participant program uses it when the consultant shows; tests read the decoded
// picture and queue input through input(). Main thread only.

#include <functional>

#include "screen/codec/basic_watcher.h"
#include "session/screen/screen_view.h"

namespace kx::session::screen {

class HeadlessScreenView final : public ScreenView {
 public:
  // `picture_size` is told the screen size after each update that set a new one; may be empty.
  explicit HeadlessScreenView(std::function<void(int width, int height)> picture_size = {});

  void StartWatching(kx::screen::FineLiteralForm form) override;
  kx::screen::UpdateError ProcessUpdate(std::span<const std::uint8_t> update) override;
  kx::screen::control::WatcherInput& Input() override { return input_; }

  const kx::screen::tBasicWatcher& watcher() const { return *watcher_; }
  kx::screen::control::WatcherInput& input() { return input_; }

 private:
  std::function<void(int, int)> picture_size_;
  std::unique_ptr<kx::screen::tBasicWatcher> watcher_;
  kx::screen::control::WatcherInput input_;
  int reported_width_ = 0;
  int reported_height_ = 0;
};

}  // namespace kx::session::screen
