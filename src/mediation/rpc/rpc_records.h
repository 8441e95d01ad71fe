#pragma once
// The binary records inside an enciphered remote call: the request the client sends and the
// answer the server returns. Both are little-endian 32-bit integers and length-prefixed
// Windows-1252 texts (foundation/byte_stream.h), enciphered with the session key's
// TextCipher and written in the program's Base64 by the caller.
//
// Request: total length, a random number R, R + key word, session number + R, call counter,
// command, parameter count, then per parameter: number, text.
// Answer:  total length, a random number R', R' + key word, result count, then per result:
// number, text.
// The key word is the first four bytes of the session key text read little-endian; the
// sums wrap around. Both sides check every length and the key word, so a record enciphered
// under another key, or cut or padded, is refused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/int_string_map.h"

namespace kx::mediation {

struct RpcRequestRecord {
  std::int32_t random = 0;   // 0 .. 2^31 - 2, fresh for every call
  std::int32_t counter = 0;  // the session's call counter after incrementing
  std::int32_t command = 0;
  foundation::TIntStringMap parameters;
};

// Texts are cut at their first zero byte.
std::string EncodeRequestRecord(const RpcRequestRecord& request, std::string_view session_key,
                                std::int32_t session_number);

// The request, or nothing when the lengths, the key word or the session number do not fit.
std::optional<RpcRequestRecord> DecodeRequestRecord(std::string_view record,
                                                    std::string_view session_key,
                                                    std::int32_t session_number);

std::string EncodeAnswerRecord(const foundation::TIntStringMap& results, std::int32_t random,
                               std::string_view session_key);

// Throws std::runtime_error with "Puffergroesse falsch angegeben" when a length does not fit
// and "BlowfishKey falsch angegeben" when the key word is wrong.
foundation::TIntStringMap DecodeAnswerRecord(std::string_view record, std::string_view session_key);

}  // namespace kx::mediation
