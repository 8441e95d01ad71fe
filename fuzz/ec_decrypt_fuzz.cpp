// Feeds arbitrary text to the elliptic-curve kit's decoders: EcDecrypt under a fixed private key
// and the number text reader. Neither may throw or crash. A number that reads must read back the
// same from its own text, and a decrypted text cannot be longer than the cipher's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/ec_crypt.h"
#include "foundation/ec_number_text.h"

using namespace kx::foundation;

namespace {

// A fixed 15-unit private key; its public key is "9TPK632jUHBJeZJIA3Ln0sku(KL)(mh7xxqiCvo6jwM".
constexpr std::string_view kPrivateKey = "7tK8O6ESGUXGis1CC()0Ooe95g3ZQHx)O33WZyfy";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string plain = EcDecrypt(kPrivateKey, text);
  if (plain.size() > size / 2) std::abort();
  if (const auto number = ec::ReadNumberText(text)) {
    if (ec::ReadNumberText(ec::NumberText(*number)) != number) std::abort();
  }
  return 0;
}
