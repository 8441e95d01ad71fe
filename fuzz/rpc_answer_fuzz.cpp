// What the mediation server answers: the outer status form and the enciphered answer record.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "mediation/rpc/http_rpc_response_codec.h"
#include "mediation/rpc/rpc_exceptions.h"
#include "mediation/rpc/rpc_records.h"

using namespace kx::mediation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    tHttpRpcResponseCoDec::DecodeAnswer(text, [](std::string_view) {});
  } catch (const EHttpRpcException&) {
  }
  try {
    DecodeAnswerRecord(text, "AbCdEfGhIjKlMnOpQrStUvWx");
  } catch (const std::runtime_error&) {
  }
  return 0;
}
