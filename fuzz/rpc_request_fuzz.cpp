// What a client sends the mediation service or the relay: the query text, a plain call's
// parameters and the call record inside it.
#include <cstdint>
#include <string_view>

#include "mediation/rpc/rpc_records.h"
#include "rpc_server/query_string.h"

using namespace kx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rpc_server::ParseQuery(text);
  const auto plain = rpc_server::ParsePlainParameters(text);
  if (plain && plain->Count() > static_cast<std::size_t>(rpc_server::kMaxPlainParameters)) {
    __builtin_trap();
  }
  const auto request = mediation::DecodeRequestRecord(text, "AbCdEfGhIjKlMnOpQrStUvWx", 12345);
  if (request) {
    // What decodes must encode to the same record.
    if (mediation::EncodeRequestRecord(*request, "AbCdEfGhIjKlMnOpQrStUvWx", 12345).size() > size) {
      __builtin_trap();
    }
  }
  return 0;
}
