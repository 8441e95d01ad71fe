#pragma once
// kx-participant's file transfer (--files DIR): it offers the consultant what lies in DIR, and
// takes into DIR what the consultant offers. Scripted for tests, so no person is asked:
//   - once the transfer channel is open it asks the consultant to take DIR's top-level files and
//     folders; when the consultant accepts some, it sends those on the transfer channel;
//   - it accepts every request of the consultant and receives the files into DIR. A received
//     name is split at "\" and "/" and refused when a level is empty, "." or "..", a drive or
//     holds a control character; a file never replaces one that exists, and no link is followed;
//   - the store channel gets its hello and is kept open.
// With hostile set it behaves as a hostile peer would, for tests of the consultant: it sends
// names that lead out of the target folder without being asked, and answers no offer.
//
// This side is written from the message descriptions alone, apart from the consultant's
// classes, so that one misreading cannot hide in both. Loop thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "session/connection/participant_connection.h"

namespace kx::participant {

class ParticipantFiles final : public session::connection::ParticipantFileSide {
 public:
  struct Options {
    std::filesystem::path folder;
    bool hostile = false;
    std::function<void(std::string_view line)> log;  // may be empty
  };

  explicit ParticipantFiles(Options options);
  ~ParticipantFiles() override;

  std::vector<std::uint8_t> TransferAnswer(std::span<const std::uint8_t> data,
                                           std::size_t budget) override;
  std::vector<std::uint8_t> StoreAnswer(std::span<const std::uint8_t> data,
                                        std::size_t budget) override;
  void TextRecord(session::connection::MsgKind kind, std::span<const std::uint8_t> data) override;
  std::vector<std::pair<session::connection::MsgKind, std::vector<std::uint8_t>>> TakeRecords()
      override;

  int FilesReceived() const { return files_received_; }
  int FilesSent() const { return files_sent_; }

 private:
  struct Zip;
  struct Outgoing {
    std::filesystem::path path;
    std::string name;  // "\" between levels
    bool folder = false;
    bool top = true;
    std::int64_t size = 0;
  };

  void Log(const std::string& line) const;
  bool TakeCommands(const std::vector<std::uint8_t>& plain);
  void BeginEntry(std::uint8_t code, std::string_view name);
  void WriteSends(std::vector<std::uint8_t>& out, std::size_t limit);
  void AddOutgoing(const std::filesystem::path& path, const std::string& name, bool top);
  void DropIncoming();

  Options options_;
  std::unique_ptr<Zip> transfer_zip_;
  std::unique_ptr<Zip> store_zip_;
  bool transfer_hello_sent_ = false;
  bool store_hello_sent_ = false;
  bool offered_ = false;
  std::vector<std::string> offer_;  // lines of the open offer
  std::vector<std::pair<session::connection::MsgKind, std::vector<std::uint8_t>>> records_;
  // Receiving.
  std::set<std::string> accepted_names_;
  std::vector<std::pair<std::string, std::filesystem::path>> top_folders_;
  int incoming_fd_ = -1;
  std::filesystem::path incoming_path_;
  std::int64_t next_size_ = -1;
  std::int64_t incoming_left_ = 0;
  int files_received_ = 0;
  // Sending.
  std::vector<Outgoing> sends_;
  std::size_t send_index_ = 0;
  bool batch_written_ = false;
  bool entry_open_ = false;
  int send_fd_ = -1;
  std::int64_t send_left_ = 0;
  int files_sent_ = 0;
};

}  // namespace kx::participant
