// Feeds arbitrary bytes to the tunnel server's request reading and request table, as they
// would arrive on the HTTP port. The chain table lives across inputs, so parts of one input
// can meet the chains another made. Any exception, crash or sanitizer report is a finding, and
// so is a delivered packet beyond the chain limit or a table beyond its bound.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "net/tunnel/chain_table.h"
#include "net/tunnel/request_head.h"
#include "net/tunnel/tunnel_request.h"
#include "platform/clock.h"
#include "platform/secure_random.h"

namespace {

using namespace kx::net::tunnel;

// Time moves one second per input, so chains also expire.
class StepClock final : public kx::platform::MonotonicClock {
 public:
  std::int64_t MonotonicMs() const override { return now_; }
  void Step() { now_ += 1000; }

 private:
  std::int64_t now_ = 1'000'000;
};

// Reproducible bytes: a fuzzer run must replay the same way.
class CountingRandom final : public kx::platform::SecureRandom {
 public:
  void Fill(std::span<std::uint8_t> out) override {
    for (std::uint8_t& byte : out) {
      state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
      byte = static_cast<std::uint8_t>(state_ >> 56);
    }
  }

 private:
  std::uint64_t state_ = 1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static StepClock clock;
  static CountingRandom random;
  static ChainTable chains(clock, random);
  clock.Step();

  const std::span<const std::uint8_t> bytes(data, size);
  const HeadScan scan = ScanRequestHead(bytes);
  if (scan.status != HeadStatus::kComplete) return 0;
  if (scan.head.header_bytes > kMaxHeaderBytes) std::abort();
  const std::size_t available = size - scan.head.header_bytes;
  const std::size_t body = scan.head.body_bytes < available ? scan.head.body_bytes : available;
  const TunnelAction action = ServeTunnelRequest(
      chains, scan.head, bytes.subspan(scan.head.header_bytes, body), "10.0.0.1");
  if (action.get_only && action.packet.size() > ChainTable::kMaxPacketBytes) std::abort();
  if (chains.Count() > ChainTable::kMaxChains) std::abort();
  return 0;
}
