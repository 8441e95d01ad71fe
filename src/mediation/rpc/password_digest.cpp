/*
 * Converts the UTF-8 password to Windows-1252, hashes those bytes with RIPEMD-256 and encodes the
 * 32-byte digest in the program's Base64 alphabet.
 */
#include "mediation/rpc/password_digest.h"

#include "foundation/mime_base64.h"
#include "foundation/ripemd256.h"
#include "foundation/win1252.h"

namespace kx::mediation {

std::string PasswordDigest(std::string_view password) {
  const foundation::Ripemd256Digest digest =
      foundation::Ripemd256(foundation::Utf8ToWin1252(password));
  return foundation::MimeBase64Encode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()),
      foundation::MimeBase64Alphabet::kProgram);
}

}  // namespace kx::mediation
