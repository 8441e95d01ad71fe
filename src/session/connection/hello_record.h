#pragma once
// The data of Msg_Hello and Msg_HelloAnswer, both programs' form.
//
// Msg_Hello (kHelloBytes): major, minor, release and build of the sender (32-bit each), the
// check block (the check text enciphered with the session cipher), 4 reserved bytes written as
// zero and never read. Msg_HelloAnswer (kHelloAnswerBytes): status, key check (1 when the check
// block matched), the initial viewing direction, the agreed build (32-bit).
// Decoders return nothing for data shorter than the form; extra bytes are ignored.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "session/connection/check_text.h"

namespace kx::session::connection {

struct PeerVersion {
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t release = 0;
  std::int32_t build = 0;
  friend bool operator==(const PeerVersion&, const PeerVersion&) = default;
};

struct HelloRecord {
  PeerVersion version;
  CheckBlock check{};
};

struct HelloAnswerRecord {
  std::uint8_t status = kHelloRefused;
  std::uint8_t key_check = 0;
  std::uint8_t direction = 0;
  std::int32_t agreed_build = 0;
};

std::vector<std::uint8_t> EncodeHello(const HelloRecord& hello);
std::optional<HelloRecord> DecodeHello(std::span<const std::uint8_t> data);

std::vector<std::uint8_t> EncodeHelloAnswer(const HelloAnswerRecord& answer);
std::optional<HelloAnswerRecord> DecodeHelloAnswer(std::span<const std::uint8_t> data);

}  // namespace kx::session::connection
