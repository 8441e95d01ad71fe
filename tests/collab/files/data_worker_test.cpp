/*
 * Runs DataWorker end to end, moving files between a FolderTarget in a private temp folder and a
 * StoreTarget on a TSessionFileSrv. RunWorker takes the peer's last output buffer and a byte
 * budget and returns the next buffer. StoreLoop and the hand-written loops below feed each
 * worker's output into the other worker. A worker's Sender() is started with entries, and Busy()
 * reports work still pending. WorkerHooks supply the source opener, a log sink, a user message
 * sink, a callback for delivered batches and a clipboard callback. The checks cover stored
 * contents, budgets, skipped and refused entries, cancel, hostile names, confirmation, older
 * peers, concurrent uploads and clipboard text.
 */
#include "collab/files/data_worker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "collab/files/folder_transfer.h"
#include "collab/files/store_transfer.h"
#include "platform/private_temp_dir.h"

namespace kx::collab::files {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as binary into one string for comparison.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Pattern(std::size_t size, int seed) {
  std::string text(size, '\0');
  // Each byte is (i*131 + seed) mod 253, so files of different seeds differ. Zero bytes do occur
  // in the output.
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 131 + seed) % 253);
  return text;
}

// A client worker and the store's worker, the way the own panel's loop joins them: each
// step's output is the other's next input.
class StoreLoop {
 public:
  StoreLoop(const fs::path& incoming, std::size_t budget = 20000)
      : budget_(budget),
        store_(4711, "session key text", [this](std::string_view l) { log.emplace_back(l); }),
        store_target_(store_, "Kunde", 3, FileTypeFilter("+/*/ -/*.EXE/")),
        folder_target_(incoming, FileTypeFilter()),
        store_worker_(store_target_, Hooks(StoreOpener(store_))),
        client_(folder_target_, Hooks(LocalOpener())) {}

  // The lambdas capture only this, so log, messages and delivered, which are declared last, are
  // touched only when a worker calls a hook during a run.
  WorkerHooks Hooks(SourceOpener open) {
    return {std::move(open),
            [this](std::string_view l) { log.emplace_back(l); },
            [this](const std::string& m) { messages.push_back(m); },
            [this](const std::vector<std::string>& d) { delivered.push_back(d); },
            {}};
  }

  // Steps until both workers are idle; fails the test when they never settle.
  void Run(int max_steps = 10000) {
    for (int i = 0; i < max_steps; ++i) {
      // The client answers the store's previous buffer, and the store answers the client's buffer
      // in the same round. Each round is therefore one full exchange.
      const Bytes from_client = client_.RunWorker(from_store_, budget_);
      from_store_ = store_worker_.RunWorker(from_client, budget_);
      // A separate zipper inflates a copy of each client buffer to record the largest one. Only
      // the client-to-store direction is measured.
      largest_ = std::max(largest_, Inflated(from_client).size());
      // Idleness only counts from i == 3 on, so Run always exchanges at least four rounds before
      // it returns.
      if (i > 2 && !client_.Busy() && !store_worker_.Busy()) return;
    }
    FAIL() << "the workers never settled";
  }

  Bytes Inflated(const Bytes& buffer) { return probe_.Inflate(buffer).commands; }

  std::size_t budget_;
  TSessionFileSrv store_;
  StoreTarget store_target_;
  FolderTarget folder_target_;
  DataWorker store_worker_;
  DataWorker client_;
  Bytes from_store_;
  WorkerZipper probe_;
  std::size_t largest_ = 0;
  std::vector<std::string> log;
  std::vector<std::string> messages;
  std::vector<std::vector<std::string>> delivered;
};

class DataWorkerTest : public ::testing::Test {
 protected:
  DataWorkerTest() : source_(tmp_.Path() / "source"), incoming_(tmp_.Path() / "incoming") {
    fs::create_directories(source_ / "tree" / "sub");
    fs::create_directory(incoming_);
    // At 70,001 bytes, big.bin is larger than the default 20,000-byte budget, so it has to travel
    // in several buffers.
    Write(source_ / "big.bin", Pattern(70'001, 1));
    Write(source_ / "tree" / "a.txt", "alpha");
    Write(source_ / "tree" / "empty.txt", "");
    Write(source_ / "tree" / "sub" / "b.bin", Pattern(20'003, 2));
    Write(source_ / "tree" / "tool.exe", "MZ");
  }

  platform::PrivateTempDir tmp_;
  fs::path source_;
  fs::path incoming_;
};

TEST_F(DataWorkerTest, UploadsIntoTheStoreEncipheredAndDownloadsBackIntact) {
  StoreLoop loop(incoming_);
  loop.client_.Sender().Start(
      LocalEntries({source_ / "big.bin", source_ / "tree"}, FileTypeFilter()));
  loop.Run();
  const TSessionFileSrv& store = loop.store_;
  // The store's own filter kept the program out, whatever the uploader allowed.
  EXPECT_EQ(store.Listing(10000),
            "big.bin;70001;Kunde;70001;1;3;0;\r"
            "tree;0;Kunde;0;1;3;1;\r"
            "tree\\a.txt;5;Kunde;5;1;3;0;tree\\\r"
            "tree\\empty.txt;0;Kunde;0;1;3;0;tree\\\r"
            "tree\\sub;0;Kunde;0;1;3;1;tree\\\r"
            "tree\\sub\\b.bin;20003;Kunde;20003;1;3;0;tree\\sub\\\r");
  // The stored copy keeps the original size but not the original bytes.
  const fs::path stored = *store.CompletedPath("big.bin");
  EXPECT_EQ(fs::file_size(stored), 70'001u);
  EXPECT_NE(Contents(stored), Pattern(70'001, 1));
  // The folder holding stored files grants all rights to the owner and none to group or others.
  EXPECT_EQ(
      (fs::status(store.Entries().front().local_path.parent_path()).permissions() & fs::perms::all),
      fs::perms::owner_all);
  // Every client buffer, once inflated, stays within the 20,000-byte budget.
  EXPECT_LE(loop.largest_, 20000u);

  // For the download the roles swap: the store worker sends, and the client writes into incoming_
  // through folder_target_.
  loop.store_worker_.Sender().Start(StoreDownloadEntries(
      store,
      {"big.bin", "tree", "tree\\a.txt", "tree\\empty.txt", "tree\\sub", "tree\\sub\\b.bin"}));
  loop.Run();
  EXPECT_EQ(Contents(incoming_ / "big.bin"), Pattern(70'001, 1));
  EXPECT_EQ(Contents(incoming_ / "tree" / "a.txt"), "alpha");
  EXPECT_TRUE(fs::exists(incoming_ / "tree" / "empty.txt"));
  EXPECT_EQ(Contents(incoming_ / "tree" / "sub" / "b.bin"), Pattern(20'003, 2));
  EXPECT_FALSE(fs::exists(incoming_ / "tree" / "tool.exe"));
  // One delivery is counted for the upload and one for the download, and the second lists two
  // entries.
  ASSERT_EQ(loop.delivered.size(), 2u);
  EXPECT_EQ(loop.delivered[1].size(), 2u);
}

TEST_F(DataWorkerTest, TargetNamesReplaceSentNamesAndASkipTakesItsName) {
  StoreLoop loop(incoming_);
  loop.client_.Sender().Start(LocalEntries({source_ / "tree" / "a.txt"}, FileTypeFilter()));
  loop.Run();
  // Target names are used in order. The absent gone.txt is skipped but still uses up "second.txt",
  // so the second a.txt lands as third.txt.
  loop.folder_target_.SetTargetNames({"first.txt", "second.txt", "third.txt"});
  loop.store_worker_.Sender().Start(
      StoreDownloadEntries(loop.store_, {"a.txt", "gone.txt", "a.txt"}));
  loop.Run();
  EXPECT_EQ(Contents(incoming_ / "first.txt"), "alpha");
  EXPECT_FALSE(fs::exists(incoming_ / "second.txt"));
  EXPECT_EQ(Contents(incoming_ / "third.txt"), "alpha");
}

TEST_F(DataWorkerTest, RepliesStayWithinTinyBudgets) {
  // At a 1000-byte budget the 20,003-byte b.bin still arrives whole, only in more rounds.
  StoreLoop loop(incoming_, 1000);
  loop.client_.Sender().Start(LocalEntries({source_ / "tree"}, FileTypeFilter()));
  loop.Run();
  EXPECT_LE(loop.largest_, 1000u);
  EXPECT_TRUE(loop.store_.CompletedPath("tree\\sub\\b.bin"));
}

TEST_F(DataWorkerTest, AFileOfTwoGibibytesIsSkippedWithAMessageAndTheBatchGoesOn) {
  const fs::path huge = source_ / "huge.img";
  { std::ofstream touch(huge); }
  // Example: 1 << 31 is 2,147,483,648 bytes, one more than the 0x7FFFFFFF that a size field can
  // hold.
  ASSERT_EQ(::truncate(huge.c_str(), std::int64_t{1} << 31), 0);  // sparse: no disk used
  StoreLoop loop(incoming_);
  loop.client_.Sender().Start(LocalEntries({huge, source_ / "tree" / "a.txt"}, FileTypeFilter()));
  loop.Run();
  EXPECT_FALSE(loop.store_.Find("huge.img"));
  EXPECT_TRUE(loop.store_.CompletedPath("a.txt"));
  // The skip produces exactly one user message, it names the file, and a.txt after it is still
  // stored.
  ASSERT_EQ(loop.messages.size(), 1u);
  EXPECT_NE(loop.messages[0].find("huge.img"), std::string::npos);
}

TEST_F(DataWorkerTest, CancelInANestedFileRemovesTheWholeFolderFromTheStore) {
  StoreLoop loop(incoming_, 4000);
  loop.client_.Sender().Start(LocalEntries({source_ / "tree"}, FileTypeFilter()));
  Bytes from_store;
  // The loop is stepped by hand until b.bin has appeared in the store but is not yet complete, so
  // the cancel lands in the middle of a nested file.
  for (int i = 0; i < 200 && !loop.store_.Find("tree\\sub\\b.bin"); ++i) {
    from_store = loop.store_worker_.RunWorker(loop.client_.RunWorker(from_store, 4000), 4000);
  }
  ASSERT_TRUE(loop.store_.Find("tree\\sub\\b.bin"));
  ASSERT_FALSE(loop.store_.Find("tree\\sub\\b.bin")->complete);
  loop.client_.Cancel();
  // Passing on the store's last reply lets Run continue the exchange instead of starting from an
  // empty buffer.
  loop.from_store_ = from_store;
  loop.Run();
  EXPECT_TRUE(loop.store_.Entries().empty());
  EXPECT_FALSE(loop.client_.Busy());
}

TEST_F(DataWorkerTest, TheStoreFolderGoesWithTheSession) {
  fs::path folder;
  {
    StoreLoop loop(incoming_);
    loop.client_.Sender().Start(LocalEntries({source_ / "tree"}, FileTypeFilter()));
    loop.Run();
    folder = loop.store_.StoreFolder();
    ASSERT_TRUE(fs::exists(folder));
    loop.store_.RemoveFolder();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(loop.store_.Entries().empty());
    // A second StoreFolder call creates a fresh folder, and the store's destructor must remove it
    // when the block ends.
    folder = loop.store_.StoreFolder();  // a new one, for the destructor this time
  }
  EXPECT_FALSE(fs::exists(folder));
}

// A target whose second file cannot be written, as on a full disk.
class FullDiskTarget final : public ReceiveTarget {
 public:
  // Write counts the bytes and reports failure only when the file was created as full. Finish
  // always succeeds.
  class File final : public TargetFile {
   public:
    explicit File(bool full) : full_(full) {}
    bool Write(std::span<const std::uint8_t> bytes) override {
      written += bytes.size();
      return !full_;
    }
    bool Finish(const std::optional<FileTimes>&) override { return true; }
    void Discard() override {}
    std::string Shown() const override { return "x"; }
    bool full_;
    std::size_t written = 0;
  };
  void StartBatch() override {}
  bool Begin(const ReceivedEntry&, std::unique_ptr<TargetFile>& file, std::string&) override {
    // Only the second Begin gets a file whose writes fail, so exactly one file in the batch
    // breaks.
    file = std::make_unique<File>(++files == 2);
    return true;
  }
  int files = 0;
};

TEST_F(DataWorkerTest, AFileThatCannotBeWrittenEndsOnlyThatFile) {
  FullDiskTarget target;
  std::vector<std::string> messages;
  std::vector<std::vector<std::string>> delivered;
  const WorkerHooks hooks{LocalOpener(),
                          [](std::string_view) {},
                          [&](const std::string& m) { messages.push_back(m); },
                          [&](const std::vector<std::string>& d) { delivered.push_back(d); },
                          {}};
  DataWorker sender(target, hooks);
  DataWorker receiver(target, hooks);
  sender.Sender().Start(
      LocalEntries({source_ / "tree" / "a.txt", source_ / "big.bin", source_ / "tree" / "sub"},
                   FileTypeFilter()));
  Bytes back;
  // Both workers share one target and one set of hooks. Each round runs the sender and then passes
  // its output to the receiver.
  for (int i = 0; i < 100; ++i) back = receiver.RunWorker(sender.RunWorker(back, 20000), 20000);
  EXPECT_EQ(target.files, 4);  // three files and the folder
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(delivered.size(), 1u);  // the batch still completed
  EXPECT_FALSE(sender.Busy());
  EXPECT_FALSE(receiver.Busy());
}

TEST_F(DataWorkerTest, HostileNamesFromThePeerLandNowhere) {
  StoreLoop loop(incoming_);
  // A peer's worker that names its entries as it likes.
  FullDiskTarget unused;
  DataWorker peer(unused, loop.Hooks(LocalOpener()));
  std::vector<SendEntry> hostile;
  for (const char* name : {"..\\escape.txt", "/tmp/abs.txt", "C:\\drive.txt", "ok\\nested.txt",
                           "..", "a\\..\\..\\b.txt"}) {
    // Every entry reads a.txt from disk but is announced under the hostile name.
    hostile.push_back({source_ / "tree" / "a.txt", name, false, true, 5, {}});
  }
  // This entry differs from the others in its fourth field and is also expected to land nowhere.
  hostile.push_back({source_ / "tree" / "a.txt", "sub\\x.txt", false, false, 5, {}});
  hostile.push_back({source_ / "tree" / "a.txt", "good.txt", false, true, 5, {}});
  peer.Sender().Start(hostile);
  Bytes back;
  for (int i = 0; i < 50; ++i) back = loop.client_.RunWorker(peer.RunWorker(back, 20000), 20000);
  std::vector<std::string> names;
  // The walk covers the whole temp folder except the source tree, so a file that escaped incoming
  // would be caught as well.
  for (const auto& e : fs::recursive_directory_iterator(tmp_.Path())) {
    if (!e.path().string().starts_with(source_.string())) {
      names.push_back(fs::relative(e.path(), tmp_.Path()).string());
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"incoming", "incoming/good.txt"}));
  EXPECT_EQ(Contents(incoming_ / "good.txt"), "alpha");
}

TEST_F(DataWorkerTest, OnlyConfirmedTopLevelEntriesAreReceived) {
  StoreLoop loop(incoming_);
  // Only the top-level name a.txt is confirmed, so big.bin and the tree folder are refused and
  // incoming ends up with one entry.
  loop.folder_target_.ExpectConfirmed(std::set<std::string>{"a.txt"});
  FullDiskTarget unused;
  DataWorker peer(unused, loop.Hooks(LocalOpener()));
  peer.Sender().Start(LocalEntries(
      {source_ / "big.bin", source_ / "tree" / "a.txt", source_ / "tree"}, FileTypeFilter()));
  Bytes back;
  for (int i = 0; i < 50; ++i) back = loop.client_.RunWorker(peer.RunWorker(back, 20000), 20000);
  EXPECT_EQ(Contents(incoming_ / "a.txt"), "alpha");
  EXPECT_EQ(std::distance(fs::directory_iterator(incoming_), fs::directory_iterator()), 1);
  EXPECT_FALSE(loop.client_.Busy());
}

TEST_F(DataWorkerTest, OlderPeersSkipWithTheSizeCode) {
  StoreLoop loop(incoming_);
  // With sizes not announced on either side, the unopenable missing.txt has to be skipped by other
  // means, and a.txt after it still arrives.
  loop.client_.SetSizesAnnounced(false);
  loop.store_worker_.SetSizesAnnounced(false);
  loop.client_.Sender().Start(
      LocalEntries({source_ / "missing.txt", source_ / "tree" / "a.txt"}, FileTypeFilter()));
  loop.Run();
  EXPECT_FALSE(loop.store_.Find("missing.txt"));
  EXPECT_EQ(loop.store_.Listing(1000), "a.txt;5;Kunde;5;1;3;0;\r");
  EXPECT_FALSE(loop.store_worker_.Busy());
}

TEST_F(DataWorkerTest, TwoUploadsOfOneNameNeverWriteIntoEachOthersEntry) {
  // The peer's upload and the own panel's run at once, each through its own worker.
  StoreLoop loop(incoming_, 4000);
  // This second target writes into the same store under owner "Berater", racing the peer's upload
  // of the same name "big.bin".
  StoreTarget own_target(loop.store_, "Berater", 1, FileTypeFilter());
  DataWorker own_store_worker(own_target, loop.Hooks(StoreOpener(loop.store_)));
  FolderTarget unused(incoming_, FileTypeFilter());
  DataWorker own_client(unused, loop.Hooks(LocalOpener()));
  fs::create_directory(tmp_.Path() / "other");
  Write(tmp_.Path() / "other" / "big.bin", "mine");
  loop.client_.Sender().Start(LocalEntries({source_ / "big.bin"}, FileTypeFilter()));
  own_client.Sender().Start(LocalEntries({tmp_.Path() / "other" / "big.bin"}, FileTypeFilter()));
  Bytes peer_back, own_back;
  for (int i = 0; i < 200; ++i) {
    // In each round the peer pair runs before the own pair, so the peer's upload starts first.
    peer_back = loop.store_worker_.RunWorker(loop.client_.RunWorker(peer_back, 4000), 4000);
    own_back = own_store_worker.RunWorker(own_client.RunWorker(own_back, 4000), 4000);
  }
  // The later upload was refused while the first ran; the first arrived whole.
  ASSERT_EQ(loop.store_.Entries().size(), 1u);
  EXPECT_EQ(loop.store_.Entries()[0].owner, "Kunde");
  EXPECT_EQ(loop.store_.Entries()[0].size, 70'001);
  EXPECT_TRUE(loop.store_.Entries()[0].complete);
}

TEST_F(DataWorkerTest, ALongClipboardTextArrivesInPiecesAndIsAppliedOnceAtTheEnd) {
  std::vector<std::string> applied;
  FullDiskTarget unused;
  WorkerHooks hooks{LocalOpener(),
                    [](std::string_view) {},
                    [](const std::string&) {},
                    {},
                    [&](const std::string& text) { applied.push_back(text); }};
  DataWorker a(unused, hooks);
  DataWorker b(unused, hooks);
  std::string without_zeros = Pattern(5000, 9);
  // Zero bytes are replaced so that the clipboard text holds none.
  std::replace(without_zeros.begin(), without_zeros.end(), '\0', 'z');
  a.SendClipboard(without_zeros);
  Bytes back;
  int steps = 0;
  // The loop ends on the round in which the text is applied. Five thousand bytes at a 1000-byte
  // budget need more than five rounds.
  for (; steps < 20 && applied.empty(); ++steps) back = b.RunWorker(a.RunWorker(back, 1000), 1000);
  ASSERT_EQ(applied, std::vector<std::string>{without_zeros});
  EXPECT_GT(steps, 5);  // in several pieces
  EXPECT_FALSE(a.ClipboardPending());
}

TEST_F(DataWorkerTest, AClipboardTextOverTheCapIsDropped) {
  std::vector<std::string> applied;
  std::vector<std::string> log;
  FullDiskTarget unused;
  WorkerHooks hooks{LocalOpener(),
                    [&](std::string_view l) { log.emplace_back(l); },
                    [](const std::string&) {},
                    {},
                    [&](const std::string& text) { applied.push_back(text); }};
  DataWorker a(unused, hooks);
  DataWorker b(unused, hooks);
  // Ten bytes over kMaxClipboardBytes is enough to have the text dropped with a single log line.
  a.SendClipboard(std::string(kMaxClipboardBytes + 10, 'c'));
  Bytes back;
  for (int i = 0; i < 200 && a.ClipboardPending(); ++i) {
    back = b.RunWorker(a.RunWorker(back, 49000), 49000);
  }
  // One more round after the sender stops reporting pending work lets the receiver handle the last
  // piece.
  back = b.RunWorker(a.RunWorker(back, 49000), 49000);
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(log.size(), 1u);
  // The next text arrives again.
  a.SendClipboard("kurz");
  // "kurz" is applied on its own, so the dropped text left nothing behind on the receiving side.
  for (int i = 0; i < 3; ++i) back = b.RunWorker(a.RunWorker(back, 49000), 49000);
  EXPECT_EQ(applied, std::vector<std::string>{"kurz"});
}

}  // namespace
}  // namespace kx::collab::files
