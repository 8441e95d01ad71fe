#pragma once
// The transport packet: the body of every socket frame between the consultant's program, the
// relay and the participant. Layout (little-endian):
//
//   0   4 bytes  magic "QTTP"
//   4   u32      command (one of command:: below, or 1000 + s for data packet s)
//   8   u32      connection id (the session number for 42 and 43; the refused command for 44)
//   12  u16      payload length n
//   14  n bytes  payload
//
// A body is a packet only when it is exactly 14 + n bytes long. Decoding never reads past the
// body and keeps no copy: the payload span points into the body.
//
// Threads: plain functions, any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "net/transport/transport_error.h"

namespace kx::net {

inline constexpr std::array<std::uint8_t, 4> kPacketMagic = {'Q', 'T', 'T', 'P'};
inline constexpr std::size_t kPacketHeaderBytes = 14;
// The 16-bit length field's limit, and the smaller one for data packets (one session cycle).
inline constexpr std::size_t kMaxPayloadBytes = 0xFFFF;
inline constexpr std::size_t kMaxDataPayloadBytes = 65502;

namespace command {
inline constexpr std::uint32_t kErrorReport = 0;
inline constexpr std::uint32_t kTest = 1;  // Code_Test
inline constexpr std::uint32_t kConnectWait = 2;
inline constexpr std::uint32_t kConnect = 3;     // Code_Connect
inline constexpr std::uint32_t kChallenge = 42;  // Code_P2PlistenerChallenge
inline constexpr std::uint32_t kChallengeAnswer = 43;
inline constexpr std::uint32_t kNotUnderstood = 44;  // Code_commandNotUnderstood
inline constexpr std::uint32_t kDisconnect = 45;     // code_p2pDisconnect
inline constexpr std::uint32_t kErrorReport2 = 46;   // received like 0, never sent
inline constexpr std::uint32_t kDataBase = 1000;     // data packet s is kDataBase + s
}  // namespace command

struct TransportPacket {
  std::uint32_t command = 0;
  std::uint32_t connection_id = 0;
  std::span<const std::uint8_t> payload;  // points into the decoded body
};

enum class PacketVerdict {
  kPacket,          // header and payload are valid
  kNotAPacket,      // shorter than a header, or no magic: a foreign request
  kLengthMismatch,  // header valid, but the body is not 14 + n bytes; payload is empty
};
std::string_view ToString(PacketVerdict verdict);

struct DecodedPacket {
  PacketVerdict verdict = PacketVerdict::kNotAPacket;
  TransportPacket packet;  // command and connection id are set unless kNotAPacket
};

DecodedPacket DecodePacket(std::span<const std::uint8_t> body);

// Header and payload as one body. Throws std::length_error when payload exceeds
// kMaxPayloadBytes, which the length field cannot express.
std::vector<std::uint8_t> EncodePacket(std::uint32_t command, std::uint32_t connection_id,
                                       std::span<const std::uint8_t> payload = {});

// The payload as a 32-bit value when it is exactly 4 bytes; nothing otherwise.
std::optional<std::uint32_t> PayloadU32(const TransportPacket& packet);
// A 32-bit value as the 4 little-endian bytes of a payload.
std::array<std::uint8_t, 4> U32Payload(std::uint32_t value);

}  // namespace kx::net
