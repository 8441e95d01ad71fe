#pragma once
// TSessionFileSrv: the session's file store. The own panel and the peer's program upload into
// it, list it, download from it and delete from it, each through its own server worker.
//
// The store lives in a private temporary folder (mkdtemp, 0700), made on first use and removed
// with everything in it when the store is destroyed or RemoveFolder is called (the session's
// end, on every path out of it); the removal never follows a link. Every file in it is
// enciphered with the session key in the session cipher's mode, a fresh cipher state per file,
// so what lies on disk is no plain copy of what was uploaded.
//
// Store names are the uploaders' names with "\" between levels. A name is refused when it
// could not be read back from the listing (";" or CR), when it fails the received-name rules
// (received_name.h), when it is nested below a folder the store does not hold, or when an
// upload of that name by another owner is still running. Local files take fresh names ("kx_"
// and six random characters) in their parent's local folder; an upload's progress and end are
// keyed by that local path, so two uploads never write into each other's entry.
//
// Main thread only: the session's exchange and the panel's timer both run there.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collab/files/file_times.h"
#include "collab/files/listing_entry.h"
#include "platform/private_temp_dir.h"

namespace kx::collab::files {

struct TFileDescription {
  std::string name;
  std::filesystem::path local_path;
  std::string owner;
  std::int64_t size = 0;
  std::int64_t received = 0;
  bool complete = false;
  std::int32_t handle = 0;
  bool is_folder = false;
  std::string parent;  // the name's folder part with its trailing "\", empty at the top
};

class TSessionFileSrv {
 public:
  using LogLine = std::function<void(std::string_view)>;
  TSessionFileSrv(std::int32_t session_number, std::string session_key, LogLine log);

  // The store folder, made on first use. Throws std::system_error when it cannot be made.
  const std::filesystem::path& StoreFolder();
  const std::string& SessionKey() const { return session_key_; }

  // Makes the local file or folder and the entry (a folder complete at once), in place of an
  // entry of the same name or appended. The local path, or nothing with the reason in problem.
  std::optional<std::filesystem::path> AddEntry(const std::string& name, const std::string& owner,
                                                std::int64_t size, bool is_folder,
                                                std::int32_t handle, std::string& problem);
  void UpdateProgress(const std::filesystem::path& local, std::int64_t received);
  // Marks the entry complete with its final size; false when the entry or its file is gone.
  bool CompleteEntry(const std::filesystem::path& local, std::int64_t size);
  // Removes the entry of that upload, if it is still in the store.
  void DeleteUpload(const std::filesystem::path& local);
  // The local path of a complete entry, or nothing.
  std::optional<std::filesystem::path> CompletedPath(const std::string& name) const;
  const TFileDescription* Find(const std::string& name) const;
  // Removes the entry and what lies below it, from the list and from disk.
  void DeleteEntry(const std::string& name);
  // The top-most stored folder above name, or name itself.
  std::string TopMostStored(const std::string& name) const;

  const std::vector<TFileDescription>& Entries() const { return entries_; }
  std::vector<ListingEntry> ListingEntries() const;
  std::string Listing(std::size_t max_bytes) const;

  // The session ends: every entry and the folder go.
  void RemoveFolder();

 private:
  std::int32_t session_number_;
  std::string session_key_;
  LogLine log_;
  std::optional<platform::PrivateTempDir> folder_;
  std::vector<TFileDescription> entries_;
};

}  // namespace kx::collab::files
