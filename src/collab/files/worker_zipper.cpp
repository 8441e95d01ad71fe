#include "collab/files/worker_zipper.h"

#include <stdexcept>

namespace kx::collab::files {

std::string_view ToString(InflateStatus status) {
  switch (status) {
    case InflateStatus::kFine: return "fine";
    case InflateStatus::kTooLarge: return "too large";
    case InflateStatus::kCorrupt: return "corrupt";
  }
  return "?";
}

InflateResult WorkerZipper::Inflate(std::span<const std::uint8_t> buffer) {
  if (buffer.empty()) return {};
  std::optional<Bytes> inflated = zipper_.Inflate(buffer);
  // A stream past the zipper's own (higher) limit comes back as nothing and counts as corrupt;
  // one between the two limits is told apart here. Either way the whole buffer is refused.
  if (!inflated) return {InflateStatus::kCorrupt, {}};
  if (inflated->size() > kMaxInflatedCommands) return {InflateStatus::kTooLarge, {}};
  return {InflateStatus::kFine, std::move(*inflated)};
}

Bytes WorkerZipper::Deflate(std::span<const std::uint8_t> commands) {
  std::optional<Bytes> deflated = zipper_.Compress(commands);
  if (!deflated) throw std::length_error("file worker buffer does not compress into a record");
  return std::move(*deflated);
}

}  // namespace kx::collab::files
