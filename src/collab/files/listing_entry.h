#pragma once
// The store's listing (the file-server listing record): one line per entry in store order, the
// fields name, size, owner, received, complete, handle, is-folder and parent separated by ";",
// each line ended by a CR, integers in decimal, flags as 1 or 0. An empty store is an empty
// listing. Readers split a line at the first seven ";" and take the rest as the parent.
//
// Writing leaves out an entry whose name, owner or parent holds ";" or CR (its line could not
// be read back; the store never accepts such a name) and stops before the line that would make
// the text longer than the given bound, so the listing always fits its record. Reading skips a
// line that is not well formed and reads at most kMaxListingEntries lines.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kx::collab::files {

inline constexpr std::size_t kMaxListingEntries = 10000;

struct ListingEntry {
  std::string name;  // with "\" between folder levels
  std::int64_t size = 0;
  std::string owner;
  std::int64_t received = 0;
  bool complete = false;
  std::int32_t handle = 0;
  bool is_folder = false;
  std::string parent;  // the folder part of the name up to its last "\", empty at the top

  friend bool operator==(const ListingEntry&, const ListingEntry&) = default;
};

std::string WriteListing(std::span<const ListingEntry> entries, std::size_t max_bytes);
std::vector<ListingEntry> ReadListing(std::string_view text);

}  // namespace kx::collab::files
