/*
 * Tests for FileSettingsStore, which keeps registry-style values in a settings.txt file under a
 * writable user folder and a read-only machine folder. The fixture gives each test a fresh private
 * temporary folder and a store whose "KXCU\\" and "KXLM\\" roots expand to the product's user and
 * machine branches, while "CU\\" and "LM\\" take full paths. Results are checked through the
 * store's Reg* calls and also by parsing the file directly. PutRaw plays another program that
 * writes the shared format, bypassing the store. The tests cover sealed and plain values, defaults
 * for unusable data, case rules, deletion, branch cleanup, concurrent writers, file modes and
 * handling of damaged, oversized or newer files.
 */
#include "store/file_settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "foundation/text_cipher.h"
#include "foundation/win1252.h"
#include "platform/private_temp_dir.h"
#include "store/settings_file_format.h"

namespace kx::store {
namespace {

namespace fs = std::filesystem;

// The envelope test shows this prefix goes at the front of the cipher key, followed by the value's
// full location in upper case.
constexpr std::string_view kPrefix = "BlauerMond";
constexpr std::string_view kUserBranch = "CU\\Software\\Kavalonix\\77\\Consultant\\";
constexpr std::string_view kMachineBranch = "LM\\Software\\Kavalonix\\77\\Consultant\\";
// The user branch without its root and trailing backslash: the key under which KXCU values appear
// in the parsed file.
constexpr std::string_view kBranchKey = "Software\\Kavalonix\\77\\Consultant";

// A missing file reads as an empty string. The format accepts an empty string as an empty tree, so
// PutRaw can also create a new file.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Parent folders are created first, so a file can be seeded in a user folder that does not exist
// yet.
void WriteBytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Only permission bits plus setuid, setgid and sticky are kept, so 0600 compares without file-type
// bits. A failed stat is reported as a test failure and yields 0.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// A user and a machine folder in a private temporary folder, and a store on them with the
// product's branches set. The user folder does not exist until something is written.
class FileSettingsStoreTest : public ::testing::Test {
 protected:
  FileSettingsStoreTest() {
    store_.SetBranchPaths(std::string(kUserBranch), std::string(kMachineBranch));
  }

  fs::path UserFile() const { return user_ / "settings.txt"; }
  fs::path MachineFile() const { return machine_ / "settings.txt"; }

  // The user store as it is on disk.
  SettingsTree UserTree() const {
    auto parsed = ParseSettingsFile(ReadBytes(UserFile()));
    EXPECT_EQ(parsed.status, SettingsFileStatus::kOk) << parsed.problem;
    return std::move(parsed.tree);
  }

  // Stores a value as another program would, bypassing the store.
  void PutRaw(const fs::path& file, std::string_view key, std::string_view name,
              StoredValue value) {
    // The whole file is parsed, changed and formatted again, as any writer of this format would do
    // it.
    auto parsed = ParseSettingsFile(ReadBytes(file));
    ASSERT_TRUE(parsed.tree.SetValue(key, name, std::move(value)));
    WriteBytes(file, FormatSettingsFile(parsed.tree));
  }

  // Member order matters: user_ and machine_ are built from temp_, and store_ from both, in
  // declaration order.
  platform::PrivateTempDir temp_{"kx-store-test-"};
  const fs::path user_ = temp_.Path() / "config" / "kavalonix";
  const fs::path machine_ = temp_.Path() / "etc" / "kavalonix";
  FileSettingsStore store_{user_, machine_, std::string(kPrefix)};
};

// Strings, integers and booleans are sealed and stored as binary starting with "KXCR". A plain
// string is stored as readable text. RegReadString reads both kinds back.
TEST_F(FileSettingsStoreTest, WritesSealedValuesAndReadsThemBack) {
  EXPECT_TRUE(store_.RegWriteString("KXCU\\KonfigString", "titl:\"Grüße\";"));
  EXPECT_TRUE(store_.RegWriteInteger("KXCU\\Zahl", -7));
  EXPECT_TRUE(store_.RegWriteBoolean("KXCU\\Schalter", true));
  EXPECT_TRUE(store_.RegWritePlainString("KXCU\\Klartext", "offen"));

  EXPECT_EQ(store_.RegReadString("KXCU\\KonfigString", "-"), "titl:\"Grüße\";");
  EXPECT_EQ(store_.RegReadInteger("KXCU\\Zahl", 0), -7);
  EXPECT_TRUE(store_.RegReadBoolean("KXCU\\Schalter", false));
  EXPECT_EQ(store_.RegReadString("KXCU\\Klartext", "-"), "offen");

  const SettingsTree tree = UserTree();
  for (const char* name : {"KonfigString", "Zahl", "Schalter"}) {
    SCOPED_TRACE(name);
    const StoredValue* stored = tree.FindValue(kBranchKey, name);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->type, kRegBinary);
    EXPECT_TRUE(stored->data.starts_with("KXCR"));
  }
  EXPECT_EQ(*tree.FindValue(kBranchKey, "Klartext"), (StoredValue{kRegSz, TextToData("offen")}));
}

TEST_F(FileSettingsStoreTest, ReadsEnvelopeKeyedWithTheUpperCaseLocation) {
  // The key is the prefix plus the user location in upper case. That is why the second read, with
  // different case and forward slashes, must reach the same value and decipher it.
  const foundation::TextCipher cipher(
      "BlauerMondCU\\SOFTWARE\\KAVALONIX\\77\\CONSULTANT\\KONFIGSTRING");
  PutRaw(UserFile(), kBranchKey, "KonfigString",
         {kRegBinary, std::string("KXCR\x01\0\0\0", 8) + cipher.Encipher(TextToData("ulcs:1;"))});
  EXPECT_EQ(store_.RegReadString("KXCU\\KonfigString", "-"), "ulcs:1;");
  EXPECT_EQ(store_.RegReadString("cu/software/KAVALONIX/77/consultant/konfigstring", "-"),
            "ulcs:1;");
}

// A sealed value is bound to its name, branch and prefix: moving it under another name or branch,
// or reading it with another prefix, must not yield the secret. EXPECT_NE accepts any other
// result, default or garbage.
TEST_F(FileSettingsStoreTest, EnvelopeCopiedElsewhereDoesNotReadThere) {
  ASSERT_TRUE(store_.RegWriteString("KXCU\\BeraterPwd", "geheim"));
  const StoredValue sealed = *UserTree().FindValue(kBranchKey, "BeraterPwd");
  PutRaw(UserFile(), kBranchKey, "BeraterKng", sealed);
  PutRaw(UserFile(), "Software\\Kavalonix\\78\\Consultant", "BeraterPwd", sealed);

  EXPECT_NE(store_.RegReadString("KXCU\\BeraterKng", "-"), "geheim");
  EXPECT_NE(store_.RegReadString("CU\\Software\\Kavalonix\\78\\Consultant\\BeraterPwd", "-"),
            "geheim");
  FileSettingsStore other_deployment(user_, machine_, "AndererMond");
  other_deployment.SetBranchPaths(std::string(kUserBranch), "");
  EXPECT_NE(other_deployment.RegReadString("KXCU\\BeraterPwd", "-"), "geheim");
}

// Plain strings are read with or without a trailing NUL, and a lone NUL reads as empty. A DWORD
// serves as an integer, and a DWORD of 1 as true.
TEST_F(FileSettingsStoreTest, ReadsPlainValuesWrittenByOthersUnchanged) {
  PutRaw(UserFile(), kBranchKey, "Text", {kRegSz, TextToData("Grüße")});
  PutRaw(UserFile(), kBranchKey, "OhneNull", {kRegSz, "abc"});
  PutRaw(UserFile(), kBranchKey, "Leer", {kRegSz, std::string(1, '\0')});
  PutRaw(UserFile(), kBranchKey, "Pfad", {kRegExpandSz, TextToData("%HOME%/x")});
  PutRaw(UserFile(), kBranchKey, "Zahl", {kRegDword, IntegerToData(123456)});
  PutRaw(UserFile(), kBranchKey, "Wahr", {kRegDword, IntegerToData(1)});

  EXPECT_EQ(store_.RegReadString("KXCU\\Text", "-"), "Grüße");
  EXPECT_EQ(store_.RegReadString("KXCU\\OhneNull", "-"), "abc");
  EXPECT_EQ(store_.RegReadString("KXCU\\Leer", "-"), "");
  EXPECT_EQ(store_.RegReadExpandString("KXCU\\Pfad", "-"), "%HOME%/x");
  EXPECT_EQ(store_.RegReadInteger("KXCU\\Zahl", 0), 123456);
  EXPECT_TRUE(store_.RegReadBoolean("KXCU\\Wahr", false));
}

// Each mismatch yields the caller's default. Text "5" is not an integer, and a DWORD is not a
// string. A DWORD of 2 counts as neither boolean, so each default comes back unchanged. Two-byte
// DWORDs, cut envelopes and unmarked binary data are also refused.
TEST_F(FileSettingsStoreTest, MissingMistypedAndUnreadableValuesGiveTheDefault) {
  PutRaw(UserFile(), kBranchKey, "Text", {kRegSz, TextToData("5")});
  PutRaw(UserFile(), kBranchKey, "Zwei", {kRegDword, IntegerToData(2)});
  PutRaw(UserFile(), kBranchKey, "Kurz", {kRegDword, "\x01\x02"});
  PutRaw(UserFile(), kBranchKey, "Huelle", {kRegBinary, "KXCR\x01"});
  PutRaw(UserFile(), kBranchKey, "Binaer", {kRegBinary, "\x01\x02\x03\x04"});
  const std::string before = ReadBytes(UserFile());

  EXPECT_EQ(store_.RegReadString("KXCU\\Fehlt", "def"), "def");
  EXPECT_EQ(store_.RegReadInteger("KXCU\\Text", 9), 9);
  EXPECT_EQ(store_.RegReadExpandString("KXCU\\Text", "def"), "def");
  EXPECT_EQ(store_.RegReadString("KXCU\\Zwei", "def"), "def");
  EXPECT_TRUE(store_.RegReadBoolean("KXCU\\Zwei", true));
  EXPECT_FALSE(store_.RegReadBoolean("KXCU\\Zwei", false));
  EXPECT_EQ(store_.RegReadInteger("KXCU\\Kurz", 9), 9);
  EXPECT_EQ(store_.RegReadString("KXCU\\Huelle", "def"), "def");
  EXPECT_EQ(store_.RegReadInteger("KXCU\\Binaer", 9), 9);
  EXPECT_EQ(ReadBytes(UserFile()), before);  // reads never write
}

// Neither reads nor listings of an absent store create the file or any folder, up to the config
// folder above the user folder.
TEST_F(FileSettingsStoreTest, ReadsCreateNothingOnDisk) {
  EXPECT_EQ(store_.RegReadString("KXCU\\KonfigString", "def"), "def");
  EXPECT_FALSE(store_.RegKeyExists("KXCU\\"));
  EXPECT_TRUE(store_.RegListSubKeys("CU\\").empty());
  EXPECT_FALSE(fs::exists(user_.parent_path()));
}

// The machine file can be read and listed, but every write and delete is refused. No lock file
// appears beside it, and the user folder is not created as a side effect.
TEST_F(FileSettingsStoreTest, MachineRootIsReadOnly) {
  PutRaw(MachineFile(), kBranchKey, "Vorgabe", {kRegSz, TextToData("vom Admin")});
  const std::string before = ReadBytes(MachineFile());
  EXPECT_EQ(store_.RegReadString("KXLM\\Vorgabe", "-"), "vom Admin");
  EXPECT_TRUE(store_.RegKeyExists("KXLM\\"));

  EXPECT_FALSE(store_.RegWriteString("KXLM\\Vorgabe", "neu"));
  EXPECT_FALSE(store_.RegWritePlainString("LM\\Software\\X\\Y", "neu"));
  EXPECT_FALSE(store_.RegDeleteValue("KXLM\\Vorgabe"));
  EXPECT_FALSE(store_.RegDeleteKeyTree("KXLM\\"));
  EXPECT_EQ(ReadBytes(MachineFile()), before);
  EXPECT_FALSE(fs::exists(machine_ / "settings.lock"));
  EXPECT_FALSE(fs::exists(user_));
}

// CR and CC roots have no backing file, so reads give defaults and all changes fail.
TEST_F(FileSettingsStoreTest, RootsWithoutAStoreGiveDefaultsAndRefuseWrites) {
  for (const char* root : {"CR\\", "CC\\"}) {
    SCOPED_TRACE(root);
    const std::string path = std::string(root) + "Software\\Wert";
    EXPECT_FALSE(store_.RegWriteString(path, "x"));
    EXPECT_FALSE(store_.RegWriteInteger(path, 1));
    EXPECT_EQ(store_.RegReadString(path, "def"), "def");
    EXPECT_FALSE(store_.RegKeyExists(root));
    EXPECT_FALSE(store_.RegDeleteKeyTree(std::string(root) + "Software"));
  }
  EXPECT_FALSE(fs::exists(user_));
}

// Branch paths that name KX roots themselves cannot be expanded. A 300-character key name is
// refused too, and neither case creates a folder.
TEST_F(FileSettingsStoreTest, UnresolvablePathsGiveDefaultsAndRefuseWrites) {
  store_.SetBranchPaths("KXLM\\", "KXCU\\");
  EXPECT_FALSE(store_.RegWriteString("KXCU\\Wert", "x"));
  EXPECT_EQ(store_.RegReadString("KXCU\\Wert", "def"), "def");
  EXPECT_FALSE(store_.RegWriteString("CU\\" + std::string(300, 'k') + "\\Wert", "x"));
  EXPECT_FALSE(fs::exists(user_));
}

// The second write, spelled differently, overwrites the same value. Listings keep the case in
// which "Sub", "Wert" and "Software" were first written.
TEST_F(FileSettingsStoreTest, NamesMatchWithoutRegardToCaseAndKeepTheirFirstCase) {
  ASSERT_TRUE(store_.RegWriteString("KXCU\\Sub\\Wert", "eins"));
  EXPECT_EQ(store_.RegReadString("kxcu\\SUB\\wERT", "-"), "eins");
  ASSERT_TRUE(store_.RegWriteString("CU\\SOFTWARE\\kavalonix\\77\\consultant\\sub\\WERT", "zwei"));
  EXPECT_EQ(store_.RegReadString("KXCU\\Sub\\Wert", "-"), "zwei");
  EXPECT_EQ(store_.RegListSubKeys("KXCU\\"), std::vector<std::string>{"Sub"});
  EXPECT_EQ(store_.RegListValueNames("KXCU\\sub"), std::vector<std::string>{"Wert"});
  EXPECT_EQ(store_.RegListSubKeys("CU\\"), std::vector<std::string>{"Software"});
}

// Only direct children are listed, so "Tief" and "X" stay hidden. The name "@" stores the unnamed
// value, which is listed as "" and read through a path ending in a backslash. Missing keys list as
// empty.
TEST_F(FileSettingsStoreTest, ListsDirectSubKeysAndValueNames) {
  ASSERT_TRUE(store_.RegWriteInteger("KXCU\\b\\Tief\\X", 1));
  ASSERT_TRUE(store_.RegWriteInteger("KXCU\\A\\Y", 1));
  ASSERT_TRUE(store_.RegWriteInteger("KXCU\\Zwei", 2));
  ASSERT_TRUE(store_.RegWriteInteger("KXCU\\Eins", 1));
  ASSERT_TRUE(store_.RegWriteInteger("KXCU\\@", 0));

  EXPECT_EQ(store_.RegListSubKeys("KXCU\\"), (std::vector<std::string>{"A", "b"}));
  EXPECT_EQ(store_.RegListValueNames("KXCU\\"), (std::vector<std::string>{"", "Eins", "Zwei"}));
  EXPECT_EQ(store_.RegReadInteger("KXCU\\", 9), 0);
  EXPECT_TRUE(store_.RegListSubKeys("KXCU\\Fehlt").empty());
  EXPECT_TRUE(store_.RegListValueNames("KXCU\\Fehlt").empty());
}

TEST_F(FileSettingsStoreTest, DeletesValuesAndKeyTrees) {
  ASSERT_TRUE(store_.RegWriteInteger("KXCU\\Baum\\Ast\\Blatt", 1));
  ASSERT_TRUE(store_.RegWriteInteger("KXCU\\Baum\\Wert", 1));
  ASSERT_TRUE(store_.RegWriteInteger("KXCU\\Bleibt", 1));

  // A second delete of the same value fails because it is already gone.
  EXPECT_TRUE(store_.RegDeleteValue("KXCU\\Baum\\Wert"));
  EXPECT_FALSE(store_.RegDeleteValue("KXCU\\Baum\\Wert"));
  EXPECT_TRUE(store_.RegKeyExists("KXCU\\Baum"));  // the key outlives its last value

  // Tree deletion also matches the key without regard to case and removes everything below it.
  EXPECT_TRUE(store_.RegDeleteKeyTree("kxcu\\baum"));
  EXPECT_FALSE(store_.RegKeyExists("KXCU\\Baum"));
  EXPECT_FALSE(store_.RegKeyExists("KXCU\\Baum\\Ast"));
  EXPECT_FALSE(store_.RegDeleteKeyTree("KXCU\\Baum"));
  EXPECT_EQ(store_.RegReadInteger("KXCU\\Bleibt", 0), 1);

  // A root itself cannot be deleted, and its content stays.
  EXPECT_FALSE(store_.RegDeleteKeyTree("CU\\"));
  EXPECT_TRUE(store_.RegKeyExists("CU\\Software"));
}

// Each case first leaves an empty key "Sub" under the branch, made by a write then a delete.
// RegRemoveEmptyBranch must remove CU\\Software\\Kavalonix only when no value sits anywhere under
// it, including that key's own unnamed value.
TEST_F(FileSettingsStoreTest, RemovesTheProductBranchOnlyWhenNoKeyUnderItHoldsAValue) {
  const struct {
    const char* name;
    const char* value_path;  // a value left in place; nullptr for none
    bool removed;
  } cases[] = {
      {"only empty keys", nullptr, true},
      {"value deep below", "CU\\Software\\Kavalonix\\77\\Consultant\\Sub\\Wert", false},
      {"value at the branch key", "CU\\Software\\Kavalonix\\Wert", false},
      {"default value of the branch key", "CU\\Software\\Kavalonix\\", false},
      {"value only outside the branch", "CU\\Software\\Anderes\\Wert", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(store_.RegWriteInteger("KXCU\\Sub\\Leer", 1));
    ASSERT_TRUE(store_.RegDeleteValue("KXCU\\Sub\\Leer"));
    if (c.value_path != nullptr) {
      ASSERT_TRUE(store_.RegWriteInteger(c.value_path, 1));
    }

    store_.RegRemoveEmptyBranch();
    EXPECT_EQ(store_.RegKeyExists("CU\\Software\\Kavalonix"), !c.removed);
    if (c.value_path != nullptr) {
      EXPECT_EQ(store_.RegReadInteger(c.value_path, 0), 1);
    }
    // CU\\Software itself survives in every case.
    EXPECT_TRUE(store_.RegKeyExists("CU\\Software"));

    // Clears the case's keys so the next case starts empty. The result is not checked.
    store_.RegDeleteKeyTree("CU\\Software");
  }
}

// Two stores share one file from two threads, 25 writes each. Every name must survive, 2 × 25 = 50
// in all, so no write may replace the file from a stale copy. The cross reads show each store sees
// the other's writes on disk.
TEST_F(FileSettingsStoreTest, TwoStoresWritingTheSameFileKeepEachOthersValues) {
  constexpr int kWrites = 25;
  FileSettingsStore second(user_, machine_, std::string(kPrefix));
  second.SetBranchPaths(std::string(kUserBranch), std::string(kMachineBranch));
  auto write_all = [](FileSettingsStore& store, std::string prefix) {
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_TRUE(store.RegWriteInteger("KXCU\\" + prefix + std::to_string(i), i));
    }
  };
  std::thread first_writer(write_all, std::ref(store_), "A");
  std::thread second_writer(write_all, std::ref(second), "B");
  first_writer.join();
  second_writer.join();

  EXPECT_EQ(store_.RegListValueNames("KXCU\\").size(), 2u * kWrites);
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_EQ(second.RegReadInteger("KXCU\\A" + std::to_string(i), -1), i);
    EXPECT_EQ(store_.RegReadInteger("KXCU\\B" + std::to_string(i), -1), i);
  }
}

// The settings file and its lock must be 0600 and both folders 0700. The secret must not appear in
// plain text in the file.
TEST_F(FileSettingsStoreTest, KeepsFilesPrivate) {
  ASSERT_TRUE(store_.RegWriteString("KXCU\\BeraterPwd", "geheim"));
  EXPECT_EQ(ModeOf(UserFile()), 0600u);
  EXPECT_EQ(ModeOf(user_ / "settings.lock"), 0600u);
  EXPECT_EQ(ModeOf(user_), 0700u);
  EXPECT_EQ(ModeOf(user_.parent_path()), 0700u);
  EXPECT_EQ(ReadBytes(UserFile()).find("geheim"), std::string::npos);
  // Only the store and its lock file: no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(user_), fs::directory_iterator()), 2);
}

// A damaged file reads as empty and is left untouched by reads and failed changes. The first
// successful write moves its bytes to settings.txt.damaged-1. A later damaged file goes to
// damaged-2, so earlier copies are kept.
TEST_F(FileSettingsStoreTest, DamagedFileReadsAsEmptyAndIsKeptAsideOnWrite) {
  const std::string damaged = "kavalonix-settings 1\nK\tSoftware\nV\tbroken";
  WriteBytes(UserFile(), damaged);

  EXPECT_EQ(store_.RegReadString("CU\\Software\\broken", "def"), "def");
  EXPECT_FALSE(store_.RegKeyExists("CU\\Software"));
  EXPECT_FALSE(store_.RegDeleteValue("CU\\Software\\broken"));
  EXPECT_FALSE(store_.RegDeleteKeyTree("CU\\Software"));
  EXPECT_EQ(ReadBytes(UserFile()), damaged);  // neither reads nor failed changes touch it
  EXPECT_FALSE(fs::exists(user_ / "settings.txt.damaged-1"));

  ASSERT_TRUE(store_.RegWriteInteger("KXCU\\Neu", 1));
  EXPECT_EQ(ReadBytes(user_ / "settings.txt.damaged-1"), damaged);
  EXPECT_EQ(store_.RegReadInteger("KXCU\\Neu", 0), 1);
  EXPECT_EQ(store_.RegListSubKeys("CU\\"), std::vector<std::string>{"Software"});

  WriteBytes(UserFile(), "garbage");
  ASSERT_TRUE(store_.RegWriteInteger("KXCU\\Neu", 2));
  EXPECT_EQ(ReadBytes(user_ / "settings.txt.damaged-1"), damaged);
  EXPECT_EQ(ReadBytes(user_ / "settings.txt.damaged-2"), "garbage");
}

// A valid header padded past the size limit counts as damaged: it reads as empty and is set aside
// whole on the next write.
TEST_F(FileSettingsStoreTest, OversizedFileReadsAsEmptyAndIsKeptAside) {
  fs::create_directories(user_);
  {
    std::ofstream out(UserFile(), std::ios::binary);
    out << kSettingsFileHeader << "\n";
  }
  fs::resize_file(UserFile(), kMaxSettingsFileSize + 1);
  EXPECT_FALSE(store_.RegKeyExists("CU\\Software"));
  ASSERT_TRUE(store_.RegWriteInteger("KXCU\\Neu", 1));
  EXPECT_EQ(fs::file_size(user_ / "settings.txt.damaged-1"), kMaxSettingsFileSize + 1);
}

// A file with a newer version number is never written or replaced, and neither is a directory
// sitting in the file's place.
TEST_F(FileSettingsStoreTest, NeverOverwritesANewerFormatOrAnUnreadableFile) {
  const std::string newer = "kavalonix-settings 2\nsomething new\n";
  WriteBytes(UserFile(), newer);
  EXPECT_FALSE(store_.RegWriteInteger("KXCU\\Neu", 1));
  EXPECT_EQ(store_.RegReadInteger("KXCU\\Neu", 0), 0);
  EXPECT_EQ(ReadBytes(UserFile()), newer);

  fs::remove(UserFile());
  fs::create_directory(UserFile());  // not a regular file
  EXPECT_FALSE(store_.RegWriteInteger("KXCU\\Neu", 1));
  EXPECT_TRUE(fs::is_directory(UserFile()));
}

// 300000 letters plus a non-ASCII character must round trip both sealed and plain, so values have
// no size cap of their own.
TEST_F(FileSettingsStoreTest, LargeValuesRoundTripWithoutACap) {
  std::string large;
  for (int i = 0; i < 300000; ++i) large += static_cast<char>('a' + i % 26);
  large += "ä";
  ASSERT_TRUE(store_.RegWriteString("KXCU\\KonfigString", large));
  ASSERT_TRUE(store_.RegWritePlainString("KXCU\\Klartext", large));
  EXPECT_EQ(store_.RegReadString("KXCU\\KonfigString", ""), large);
  EXPECT_EQ(store_.RegReadString("KXCU\\Klartext", ""), large);
}

// Value data is stored as two hex digits per byte, so half the limit in bytes alone fills the
// whole file limit. The write is refused and the file stays as it was.
TEST_F(FileSettingsStoreTest, RefusesAWriteThatWouldOverfillTheFile) {
  ASSERT_TRUE(store_.RegWriteInteger("KXCU\\Alt", 1));
  const std::string before = ReadBytes(UserFile());
  EXPECT_FALSE(
      store_.RegWritePlainString("KXCU\\Riesig", std::string(kMaxSettingsFileSize / 2, 'x')));
  EXPECT_EQ(ReadBytes(UserFile()), before);
}

}  // namespace
}  // namespace kx::store
