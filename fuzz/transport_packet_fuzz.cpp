// The transport packet decoder and the listener's packet handler on arbitrary frames. A short
// script first connects one peer properly, so the fuzzer reaches the sequence rule; each fuzzed
// frame then comes with a control byte: which of two peers sends it, whether its connection id
// is replaced by the connected one, and whether 30 s pass before it. Checks that decoding never
// reads past the body, every answer is a well-formed packet, and the handler never crashes.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "net/name_lookup.h"
#include "net/sock.h"
#include "net/socket_registry.h"
#include "net/transport/listener_transport.h"
#include "platform/reactor.h"
#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_random.h"

namespace {

using namespace kx::net;

void Check(bool condition) {
  if (!condition) std::abort();
}

class NoLookup final : public NameLookup {
 public:
  LookupId Start(std::string, Done) override { return 1; }
  void Cancel(LookupId) override {}
};

// Checks and keeps what the listener sends.
class CheckingSock final : public TSock {
 public:
  CheckingSock(SocketRegistry& registry, std::string peer, std::uint32_t* last_id)
      : TSock(registry, 2000), peer_(std::move(peer)), last_id_(last_id) {}
  bool SendFrame(std::span<const std::uint8_t> body, bool) override {
    const DecodedPacket decoded = DecodePacket(body);
    Check(decoded.verdict == PacketVerdict::kPacket);
    if (decoded.packet.command == command::kTest) *last_id_ = decoded.packet.connection_id;
    return true;
  }
  std::string GetAddressText(bool) const override { return peer_; }

 private:
  const std::string peer_;
  std::uint32_t* last_id_;
};

class EchoConnection final : public tConnection {
 public:
  using tConnection::tConnection;

 protected:
  int DataReceived(std::span<const std::uint8_t> data) override {
    if (!data.empty() && data[0] == 0xEE) return 721;
    SendData(data);
    return 0;
  }
};

class EchoSession final : public tSession {
 public:
  using tSession::tSession;
  std::unique_ptr<tConnection> CreateConnection(std::uint32_t id, tConnection::Type type) override {
    return std::make_unique<EchoConnection>(Transport(), type, id, *this);
  }
};

void Feed(tListenerTransport& listener, SocketRegistry& registry, SockId socket,
          std::span<const std::uint8_t> body) {
  if (registry.FindSock(socket) == nullptr) return;
  listener.HandleFrame(FrameEvent{socket, true, body, {}, {}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  kx::testing::FakeClock clock(1'000'000);
  kx::platform::Reactor reactor(clock);
  NoLookup lookup;
  SocketRegistry registry(reactor, clock, lookup, nullptr);
  kx::testing::FakeRandom random(1);
  tAuthTicketStore tickets;
  tickets.Add("9;chal;resp");
  tListenerTransport::Config config;
  config.listen_address = "127.0.0.1";
  config.session_number = 9;
  config.ports.push_back(tListenerTransport::TcpPort(2000));
  tListenerTransport listener(registry, random, tickets, nullptr, nullptr, config);
  listener.SetNoSessionHook([](tTransport& transport, std::uint32_t key) {
    if (transport.SessionCount() == 0) transport.CreateSession<EchoSession>(key);
  });

  std::uint32_t id = 0;
  const SockId peers[2] = {registry.Create<CheckingSock>("10.0.0.1", &id).Id(),
                           registry.Create<CheckingSock>("10.0.0.2", &id).Id()};
  const std::string challenge = "chal";
  Feed(listener, registry, peers[0],
       EncodePacket(command::kChallenge, 9,
                    {reinterpret_cast<const std::uint8_t*>(challenge.data()), challenge.size()}));
  Feed(listener, registry, peers[0], EncodePacket(command::kTest, 0));
  const std::uint32_t connected = id;
  Feed(listener, registry, peers[0], EncodePacket(command::kConnect, connected, U32Payload(9)));

  while (input.remaining_bytes() > 0) {
    const std::uint8_t control = input.ConsumeIntegral<std::uint8_t>();
    std::vector<std::uint8_t> body =
        input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, 70000));
    const DecodedPacket decoded = DecodePacket(body);
    if (decoded.verdict == PacketVerdict::kPacket) {
      Check(decoded.packet.payload.size() + kPacketHeaderBytes == body.size());
    }
    if ((control & 1) != 0 && body.size() >= 12) {
      const auto bytes = U32Payload(connected);
      std::copy(bytes.begin(), bytes.end(), body.begin() + 8);
    }
    if ((control & 4) != 0) {
      clock.Advance(std::chrono::milliseconds(30000));
      reactor.RunOnce(0);
    }
    Feed(listener, registry, peers[(control >> 1) & 1], body);
  }
  return 0;
}
