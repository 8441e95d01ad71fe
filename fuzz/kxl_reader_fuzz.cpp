// Recording files are outside input: the reader must refuse any damage with an error.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "session/recording/kxl_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  kx::session::recording::KxlReader reader(in);
  kx::session::recording::KxlHeader header;
  if (!reader.ReadHeader(header)) return 0;
  kx::session::recording::KxlRecord record;
  while (reader.Next(record) == kx::session::recording::KxlReadStatus::kRecord) {
  }
  return 0;
}
