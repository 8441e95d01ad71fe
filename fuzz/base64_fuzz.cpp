// Feeds arbitrary text to every decoder of the cipher kit's text forms. Only the documented
// failures are caught; any other exception, crash or sanitizer report is a finding. A text
// that decodes must also survive the way back where the form is canonical.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/base64.h"
#include "foundation/hex_text.h"
#include "foundation/kx64.h"
#include "foundation/mime_base64.h"

using namespace kx::foundation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const std::string bytes = Base64Decode(text);
    if (Base64Encode(bytes).size() != text.size()) std::abort();
  } catch (const EBase64Exception&) {
  }
  try {
    Base64Xor(text.substr(0, size / 2), text.substr(size / 2));
  } catch (const EBase64Exception&) {
  }
  for (auto alphabet : {MimeBase64Alphabet::kMime, MimeBase64Alphabet::kProgram}) {
    const auto bytes = MimeBase64Decode(text, alphabet);
    if (bytes && MimeBase64Encode(*bytes, alphabet) != text) std::abort();
  }
  HexDecode(text);
  DecodeKx64(text, "fuzz key text");
  return 0;
}
