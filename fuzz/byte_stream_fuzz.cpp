// Reads integers and texts from outside bytes until the cursor refuses.
#include <cstdint>
#include <string_view>

#include "foundation/byte_stream.h"
#include "foundation/parse_errors.h"

using namespace kx::foundation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the order of reads, one bit each.
  const std::uint8_t pattern = data[0];
  ByteCursor in(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    for (int i = 0; in.Remaining() > 0; ++i) {
      if (pattern >> (i % 8) & 1) {
        in.ReadText();
      } else {
        in.ReadInteger();
      }
    }
  } catch (const EParseException&) {
  }
  return 0;
}
