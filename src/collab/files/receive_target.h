#pragma once
// Where a file worker's receiver puts what arrives: the store (the store's worker) or a folder
// on this computer (a client's worker). Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "collab/files/file_times.h"

namespace kx::collab::files {

struct ReceivedEntry {
  std::string name;  // UTF-8, as sent
  bool top_level = true;
  bool is_folder = false;
  std::int64_t size = -1;  // announced; -1 when the peer announces none
};

// One file being received.
class TargetFile {
 public:
  virtual ~TargetFile() = default;
  // False when the bytes could not be written (a full disk, for example).
  virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
  // The file is complete; false when it could not be finished.
  virtual bool Finish(const std::optional<FileTimes>& times) = 0;
  // The file stays incomplete: whatever of it was written is removed.
  virtual void Discard() = 0;
  // Where the file went, for messages and the delivered list.
  virtual std::string Shown() const = 0;
};

class ReceiveTarget {
 public:
  virtual ~ReceiveTarget() = default;
  virtual void StartBatch() = 0;
  // Creates the entry. For a file, file is set; for a folder it stays empty. False, with the
  // reason in problem, when the entry is refused or cannot be made.
  virtual bool Begin(const ReceivedEntry& entry, std::unique_ptr<TargetFile>& file,
                     std::string& problem) = 0;
  // The sender skipped an entry.
  virtual void Skipped() {}
  // The batch was aborted in the middle of an entry: remove what it left.
  virtual void AbortedIn(std::string_view /*name*/) {}
  // The sender asks for a store entry to go first; only the store acts on it.
  virtual void DeleteRequested(std::string_view /*name*/) {}
};

}  // namespace kx::collab::files
