/*
 * Converts between the transport packet layout and its fields. DecodePacket sorts a frame body
 * into one of three verdicts. It keeps the header fields once the magic matches, and it accepts
 * the payload only when the 16-bit length matches the body size exactly. EncodePacket writes the
 * same layout. The two U32 helpers give a 4-byte payload a little-endian meaning.
 */
#include "net/transport/transport_packet.h"

#include <algorithm>
#include <stdexcept>

namespace kx::net {
namespace {

// Little-endian: the bytes 01 02 00 00 give 0x0201, which is 513.
std::uint32_t ReadU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  const auto bytes = U32Payload(value);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::string_view ToString(PacketVerdict verdict) {
  switch (verdict) {
    case PacketVerdict::kPacket:
      return "packet";
    case PacketVerdict::kNotAPacket:
      return "not a packet";
    case PacketVerdict::kLengthMismatch:
      return "length mismatch";
  }
  // Reached only for a value outside the listed verdicts.
  return "?";
}

DecodedPacket DecodePacket(std::span<const std::uint8_t> body) {
  DecodedPacket result;
  // A body that is too short or has no magic keeps the default kNotAPacket, with its fields zero.
  if (body.size() < kPacketHeaderBytes ||
      !std::equal(kPacketMagic.begin(), kPacketMagic.end(), body.begin())) {
    return result;
  }
  // The command and the id are read before the length is checked, so a length mismatch still
  // reports them.
  result.packet.command = ReadU32(&body[4]);
  result.packet.connection_id = ReadU32(&body[8]);
  // A low byte of 4 and a high byte of 0 give a length of 4, so only an 18-byte body passes.
  const std::size_t length = std::size_t{body[12]} | std::size_t{body[13]} << 8;
  // Trailing bytes count as a mismatch too, not only missing ones.
  if (body.size() != kPacketHeaderBytes + length) {
    result.verdict = PacketVerdict::kLengthMismatch;
    return result;
  }
  result.verdict = PacketVerdict::kPacket;
  // This is a view into the body, so the body must outlive the packet.
  result.packet.payload = body.subspan(kPacketHeaderBytes, length);
  return result;
}

std::vector<std::uint8_t> EncodePacket(std::uint32_t command, std::uint32_t connection_id,
                                       std::span<const std::uint8_t> payload) {
  // Checked before any output is built, so nothing partial is returned.
  if (payload.size() > kMaxPayloadBytes) {
    throw std::length_error("transport packet payload too long");
  }
  std::vector<std::uint8_t> out;
  out.reserve(kPacketHeaderBytes + payload.size());
  out.insert(out.end(), kPacketMagic.begin(), kPacketMagic.end());
  AppendU32(out, command);
  AppendU32(out, connection_id);
  // Low byte first: a payload of 300 bytes writes 2C 01.
  out.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
  out.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::optional<std::uint32_t> PayloadU32(const TransportPacket& packet) {
  // A payload of 3 or 5 bytes gives nothing, not a truncated value.
  if (packet.payload.size() != 4) return std::nullopt;
  return ReadU32(packet.payload.data());
}

std::array<std::uint8_t, 4> U32Payload(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

}  // namespace kx::net
