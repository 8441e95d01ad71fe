// Watcher-data payloads from a hostile peer: the decoder must accept only well-formed payloads,
// re-encode them byte for byte, and the replayer must take any event word without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/clock.h"
#include "screen/control/input_replayer.h"
#include "screen/control/testing/open_replay_host.h"
#include "screen/control/watcher_data.h"

namespace {

using namespace kx::screen::control;

class NullInjector final : public InputInjector {
 public:
  void InjectMouse(MouseAction, ScreenPoint) override {}
  void InjectKey(int key, bool) override {
    if (key < 0 || key > 255) std::abort();
  }
  PointerState QueryPointer() override { return {}; }
  void SimulateCtrlAltDel() override {}
};

class ZeroClock final : public kx::platform::MonotonicClock {
 public:
  std::int64_t MonotonicMs() const override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> payload(data, size);
  std::vector<std::uint32_t> events;
  if (DecodeWatcherData(payload, events) != WatcherDataError::kNone) {
    if (!events.empty()) std::abort();
    return 0;
  }
  if (size != 0 && EncodeWatcherData(events) != std::vector<std::uint8_t>(data, data + size)) {
    std::abort();
  }
  NullInjector injector;
  testing::OpenReplayHost host;
  testing::NoArrowDisplay arrows;
  ZeroClock clock;
  InputReplayer replayer(injector, host, arrows, clock, ReplaySettings{});
  replayer.ReplayBatch(events);
  replayer.ReleaseAll(true);
  return 0;
}
