#pragma once
// What the relay's bench and soak share: figures of a child process from /proc, frame sockets
// to a loopback port that send and receive whole transport packets, and a session's two legs
// admitted and paired at the relay. Every receive
// waits at most kIoLimitMs and throws, so a stalled relay ends a run instead of hanging it.

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/transport/transport_packet.h"
#include "platform/unique_fd.h"
#include "support/relay_world.h"

namespace kx::bench {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kIoLimitMs = 10000;

// The process's children.
std::vector<pid_t> ChildrenOf(pid_t pid);
// The running program's own child whose command line starts with `program`.
pid_t OwnChild(const std::string& program);
// User and system CPU seconds of the process so far.
double CpuSeconds(pid_t pid);
double RssKiB(pid_t pid);
// Proportional set size (shared pages split among their users).
double PssKiB(pid_t pid);

// A TCP connection to 127.0.0.1:port with Nagle off, from the loopback address source when
// given (another 127.x.y.z, so the relay sees another client); throws when refused.
platform::UniqueFd Dial(std::uint16_t port, const char* source = nullptr);
void WriteAll(int fd, std::span<const std::uint8_t> bytes);
// Sends body as one frame (4-byte length, then the body).
void SendFrame(int fd, const Bytes& body);
// The next frame's packet; its payload points into keep.
net::TransportPacket ReceivePacket(int fd, Bytes& keep);
net::TransportPacket Ask(int fd, const Bytes& packet, Bytes& keep);

// The two legs of one session at the relay, with their connection ids.
struct AdmittedLegs {
  platform::UniqueFd speaker;
  platform::UniqueFd answerer;
  std::uint32_t speaker_id = 0;
  std::uint32_t answerer_id = 0;
};

// Prepares a session at world's mediation service and brings both legs through the relay's
// challenge, test and connect steps as the programs do; the answerer's first packet then waits
// at the relay for cycle 1. Throws when the relay does not pair them.
AdmittedLegs AdmitLegs(e2e::RelayWorld& world);

}  // namespace kx::bench
