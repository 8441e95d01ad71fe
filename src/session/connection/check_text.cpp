/*
 * Derives the session's check text from the session number. Each digest byte becomes two
 * upper-case hex digits, high nibble first, until the block is full.
 */
#include "session/connection/check_text.h"

#include <string>

#include "foundation/int_text.h"
#include "foundation/ripemd256.h"

namespace kx::session::connection {

CheckBlock CheckText(std::int32_t session_number) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const foundation::Ripemd256Digest digest =
      foundation::Ripemd256("KXCHECK:" + foundation::IntToStr(session_number));
  CheckBlock text{};
  // Byte i/2 fills positions i and i+1; e.g. 0xA7 gives 'A' then '7'.
  for (std::size_t i = 0; i < text.size(); i += 2) {
    text[i] = static_cast<std::uint8_t>(kDigits[digest[i / 2] >> 4]);
    text[i + 1] = static_cast<std::uint8_t>(kDigits[digest[i / 2] & 0x0F]);
  }
  return text;
}

}  // namespace kx::session::connection
