/*
 * Turns listing entries into the store's line text and back. WriteListing builds each line from
 * the eight fields in order and stops adding lines at the byte bound. ReadListing cuts the text at
 * each CR and passes each line to ReadLine. ReadLine splits the line and parses its numbers and
 * flags with ReadInt and ReadFlag, dropping any line where one of them fails.
 */
#include "collab/files/listing_entry.h"

#include <array>
#include <charconv>
#include <optional>

namespace kx::collab::files {

namespace {

constexpr char kFieldSeparator = ';';
constexpr char kLineEnd = '\r';

bool FitsLine(std::string_view text) {
  return text.find(kFieldSeparator) == std::string_view::npos &&
         text.find(kLineEnd) == std::string_view::npos;
}

template <class Int>
std::optional<Int> ReadInt(std::string_view text) {
  Int value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Refuses empty text and anything after the digits, so "12x" and "" give nothing; a leading "-"
  // is accepted.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<bool> ReadFlag(std::string_view text) {
  if (text == "1") return true;
  if (text == "0") return false;
  return std::nullopt;
}

std::optional<ListingEntry> ReadLine(std::string_view line) {
  std::array<std::string_view, 8> fields;
  // Only the first seven separators split the line; the parent takes the rest, ";" included, so
  // "a;5;bob;7;1;3;0;x;y" has the parent "x;y".
  for (std::size_t i = 0; i < 7; ++i) {
    const std::size_t separator = line.find(kFieldSeparator);
    if (separator == std::string_view::npos) return std::nullopt;
    fields[i] = line.substr(0, separator);
    line.remove_prefix(separator + 1);
  }
  fields[7] = line;
  const auto size = ReadInt<std::int64_t>(fields[1]);
  const auto received = ReadInt<std::int64_t>(fields[3]);
  const auto complete = ReadFlag(fields[4]);
  const auto handle = ReadInt<std::int32_t>(fields[5]);
  const auto is_folder = ReadFlag(fields[6]);
  if (fields[0].empty() || !size || !received || !complete || !handle || !is_folder) {
    return std::nullopt;
  }
  return ListingEntry{std::string(fields[0]), *size, std::string(fields[2]), *received, *complete,
                      *handle, *is_folder, std::string(fields[7])};
}

}  // namespace

std::string WriteListing(std::span<const ListingEntry> entries, std::size_t max_bytes) {
  std::string text;
  for (const ListingEntry& e : entries) {
    if (!FitsLine(e.name) || !FitsLine(e.owner) || !FitsLine(e.parent)) continue;
    std::string line = e.name + kFieldSeparator + std::to_string(e.size) + kFieldSeparator +
                       e.owner + kFieldSeparator + std::to_string(e.received) + kFieldSeparator +
                       (e.complete ? "1" : "0") + kFieldSeparator + std::to_string(e.handle) +
                       kFieldSeparator + (e.is_folder ? "1" : "0") + kFieldSeparator + e.parent +
                       kLineEnd;
    // Stops at the first line that would pass max_bytes, even if later lines are shorter; a
    // skipped entry uses none of the bound.
    if (text.size() + line.size() > max_bytes) break;
    text += line;
  }
  return text;
}

std::vector<ListingEntry> ReadListing(std::string_view text) {
  std::vector<ListingEntry> entries;
  // The limit counts entries kept, not lines read, and an unreadable or empty line is skipped
  // without counting. A last line with no CR is still read.
  while (!text.empty() && entries.size() < kMaxListingEntries) {
    const std::size_t end = text.find(kLineEnd);
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (std::optional<ListingEntry> entry = ReadLine(line)) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace kx::collab::files
