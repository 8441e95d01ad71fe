// A real consultant session with the participant's engine and its scripted file side over
// 127.0.0.1: files and folder trees go both ways on the transfer channel after the receiving
// side confirmed them, and a hostile participant changes nothing on the consultant's disk.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "collab/files/files_feature.h"
#include "loopback_fixture.h"
#include "participant/participant_files.h"
#include "platform/private_temp_dir.h"

namespace kx::collab::files {
namespace {

namespace fs = std::filesystem;
using session::sitzung::test::FakeProtocol;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

void Write(const fs::path& path, std::size_t size, int seed) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 7919 + seed) % 251);
  std::ofstream(path, std::ios::binary) << text;
}

// Every file below root, by its path relative to root, with its contents.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    tree[fs::relative(entry.path(), root).string()] =
        entry.is_regular_file() ? Contents(entry.path()) : "<folder>";
  }
  return tree;
}

class FilesLoopback : public session::sitzung::test::LoopbackFixture {
 protected:
  static constexpr const char* kTicket = "4711;challenge;response";

  FilesLoopback() {
    konfig_.Set(config::BoolKey::ptpb, true);
    konfig_.Set(config::IntKey::cpub, 0);
    tickets_.Add(kTicket);
    fs::create_directories(participant_dir_);
    fs::create_directories(consultant_dir_);
  }

  bool Run(const std::function<bool()>& done) override { return RunUntil(done); }

  void Connect(bool hostile) {
    feature_.BeginSession(FakeProtocol::kSession, FakeProtocol::kKey);
    participant_files_.emplace(participant::ParticipantFiles::Options{participant_dir_, hostile, {}});
    sitzung_ = Make(nullptr, nullptr, {&feature_});
    ASSERT_NE(sitzung_->Listener(), nullptr);
    participant::ParticipantPeer::Config peer;
    peer.files = &*participant_files_;
    StartDirectParticipant(peer, kTicket);
  }

  platform::PrivateTempDir tmp_;
  const fs::path participant_dir_ = tmp_.Path() / "participant";
  const fs::path consultant_dir_ = tmp_.Path() / "consultant";
  std::vector<std::string> log_;
  std::vector<std::vector<std::string>> asked_;
  FilesFeature feature_{FilesFeature::Settings{
      "",
      [this](const std::vector<std::string>& lines) {
        asked_.push_back(lines);
        return lines;
      },
      [this](std::string_view line) { log_.emplace_back(line); },
      {}}};
  std::optional<participant::ParticipantFiles> participant_files_;
};

TEST_F(FilesLoopback, AFileAndAFolderTreeGoEachWayIntact) {
  Write(participant_dir_ / "report.bin", 150'000, 1);
  fs::create_directories(participant_dir_ / "logs" / "old");
  Write(participant_dir_ / "logs" / "a.txt", 10, 2);
  Write(participant_dir_ / "logs" / "old" / "b.txt", 40'000, 3);
  const auto participant_tree = Tree(participant_dir_);
  Connect(false);

  // The participant asks, the consultant's user confirms, the files arrive.
  ASSERT_TRUE(Run([this] { return !feature_.Delivered().empty(); }));
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].size(), 2u);
  EXPECT_EQ(Tree(feature_.IncomingFolder()), participant_tree);

  // The consultant offers its own; the participant takes them into its folder.
  Write(consultant_dir_ / "setup.cfg", 70'001, 4);
  fs::create_directories(consultant_dir_ / "docs" / "img");
  Write(consultant_dir_ / "docs" / "img" / "c.png", 3'000, 5);
  ASSERT_TRUE(feature_.OfferFiles({consultant_dir_ / "setup.cfg", consultant_dir_ / "docs"}));
  ASSERT_TRUE(Run([this] { return participant_files_->FilesReceived() == 2; }));
  EXPECT_EQ(Contents(participant_dir_ / "setup.cfg"), Contents(consultant_dir_ / "setup.cfg"));
  EXPECT_EQ(Contents(participant_dir_ / "docs" / "img" / "c.png"),
            Contents(consultant_dir_ / "docs" / "img" / "c.png"));
  EndFromOneSide(true);
}

TEST_F(FilesLoopback, AHostileParticipantChangesNothingOnTheConsultantsDisk) {
  Write(consultant_dir_ / "secret.txt", 100, 6);
  Connect(true);
  const auto before = Tree(tmp_.Path());
  ASSERT_TRUE(Cycles(60));
  // Unasked entries with names leading out were refused, the unsolicited answer sent nothing.
  EXPECT_TRUE(fs::is_empty(feature_.IncomingFolder()));
  EXPECT_EQ(Tree(tmp_.Path()), before);
  EXPECT_FALSE(fs::exists(feature_.IncomingFolder().parent_path() / "escaped.txt"));
  EXPECT_EQ(participant_files_->FilesReceived(), 0);
  EXPECT_FALSE(feature_.DirectBusy());
  auto logged = [this](std::string_view text) {
    return std::count_if(log_.begin(), log_.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_EQ(logged("File answer without an open offer ignored"), 1);
  EXPECT_EQ(logged("Filetransfer-Error"), 3);
  EndFromOneSide(true);
}

TEST_F(FilesLoopback, AParticipantThatGoesMidFileLeavesNoPartialFile) {
  Write(participant_dir_ / "large.bin", 4'000'000, 7);
  Connect(false);
  ASSERT_TRUE(Run([this] {
    return feature_.Direct() && feature_.Direct()->Receiver().BytesReceived() > 200'000;
  }));
  const fs::path incoming = feature_.IncomingFolder();
  ASSERT_FALSE(fs::is_empty(incoming));
  leg_.reset();  // the participant's program is gone without a word
  // However the consultant's side learns of it, its session object goes in the end.
  sitzung_.reset();
  EXPECT_TRUE(fs::is_empty(incoming));
  EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                          [](const std::string& l) {
                            return l.find("transfer ended unfinished large.bin") !=
                                   std::string::npos;
                          }),
            1);
}

TEST_F(FilesLoopback, TheStoreFolderGoesWithTheSession) {
  Connect(false);
  ASSERT_NE(feature_.Store(), nullptr);
  // The store's folder is made on first use; make it now to see it go.
  const fs::path folder = feature_.Store()->StoreFolder();
  ASSERT_TRUE(fs::exists(folder));
  EndFromOneSide(false);
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(feature_.Store(), nullptr);
}

}  // namespace
}  // namespace kx::collab::files
