// Whiteboard pointer records from a hostile peer: any run of records, cut into 9-byte pieces,
// must decode, re-encode byte for byte and play on a still-image engine without harm, whatever
// coordinates, widths and kinds they carry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "collab/whiteboard/whiteboard_pointer.h"
#include "collab/whiteboard/whiteboard_window.h"
#include "platform/reactor.h"
#include "platform/testing/fake_clock.h"

namespace {

using namespace kx::collab::whiteboard;

class NullHost final : public WhiteboardEngineHost {
 public:
  void MarkChanged() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kx::testing::FakeClock clock;
  kx::platform::Reactor reactor(clock);
  WhiteboardSharedState shared;
  TwbUserDataManager users;
  NullHost host;
  TWhiteboardWindow engine(reactor, shared, users, host, {0, 0, 64, 48}, {2, 6, 62, 46});
  engine.AddUser(0xFF0000);
  engine.AddUser(0x0000FF);
  shared.SetAcceptsRemoteDrawing(true);
  std::span<const std::uint8_t> rest(data, size);
  while (!rest.empty()) {
    const auto pointer = DecodeWhiteboardPointer(rest);
    if (rest.size() < kPointerRecordBytes) {
      if (pointer) std::abort();
      break;
    }
    if (!pointer) std::abort();
    const auto encoded = EncodeWhiteboardPointer(*pointer);
    for (std::size_t i = 0; i < kPointerRecordBytes; ++i) {
      if (encoded[i] != rest[i]) std::abort();
    }
    shared.QueueRemoteEvent({pointer->x, pointer->kind, pointer->y});
    rest = rest.subspan(kPointerRecordBytes);
  }
  engine.ProcessQueue();
  Rgb32Image frame(64, 48);
  engine.ComposeScreen(frame);
  return 0;
}
