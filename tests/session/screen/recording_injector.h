#pragma once
// An input injector that writes down the key and button calls that reach it ("key 75 down",
// "button 1 at 30,40"; moves are left out). The capture thread writes, the test reads.

#include <mutex>
#include <string>
#include <vector>

#include "screen/control/input_injector.h"

namespace kx::session::screen::testing {

class RecordingInjector final : public kx::screen::control::InputInjector {
 public:
  void InjectMouse(kx::screen::control::MouseAction action,
                   kx::screen::control::ScreenPoint at) override {
    std::lock_guard lock(mutex_);
    if (action != kx::screen::control::MouseAction::kMove) {
      calls_.push_back("button " + std::to_string(static_cast<int>(action)) + " at " +
                       std::to_string(at.x) + "," + std::to_string(at.y));
    }
  }
  void InjectKey(int virtual_key, bool down) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("key " + std::to_string(virtual_key) + (down ? " down" : " up"));
  }
  kx::screen::control::PointerState QueryPointer() override { return {}; }
  void SimulateCtrlAltDel() override {}
  std::vector<std::string> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

}  // namespace kx::session::screen::testing
