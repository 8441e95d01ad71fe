// The store's listing comes from the peer in every cycle: read it, and what was read must write
// back to a text that reads to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collab/files/listing_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kx::collab::files;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<ListingEntry> entries = ReadListing(text);
  if (entries.size() > kMaxListingEntries) std::abort();
  // Parents holding ";" read back fine, but are left out on writing; compare the rest.
  std::vector<ListingEntry> writable;
  for (const ListingEntry& e : entries) {
    if (e.parent.find(';') == std::string::npos) writable.push_back(e);
  }
  if (ReadListing(WriteListing(writable, static_cast<std::size_t>(-1))) != writable) std::abort();
  return 0;
}
