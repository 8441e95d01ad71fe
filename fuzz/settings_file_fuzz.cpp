// Feeds arbitrary bytes to the settings store as its store file, then reads and lists whatever
// it finds there. A file that parses must come back unchanged from its own text, and that text
// must not outgrow the file; any crash or sanitizer report is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/private_temp_dir.h"
#include "store/file_settings_store.h"
#include "store/settings_file_format.h"

using namespace kx::store;

namespace {

// Bounds the walk over a planted tree: every call parses the file afresh.
constexpr std::size_t kMaxKeysVisited = 8;
constexpr std::size_t kMaxValuesPerKey = 4;

void CheckFormatRoundTrip(std::string_view bytes) {
  const auto parsed = ParseSettingsFile(bytes);
  if (parsed.status != SettingsFileStatus::kOk) return;
  const std::string text = FormatSettingsFile(parsed.tree);
  if (!bytes.empty() && text.size() > bytes.size() + 1) std::abort();
  const auto again = ParseSettingsFile(text);
  if (again.status != SettingsFileStatus::kOk || FormatSettingsFile(again.tree) != text) {
    std::abort();
  }
}

void ReadEverything(FileSettingsStore& store) {
  std::vector<std::string> keys{"CU\\"};
  for (std::size_t i = 0; i < keys.size() && i < kMaxKeysVisited; ++i) {
    const std::string key = keys[i];
    const auto names = store.RegListValueNames(key);
    for (std::size_t n = 0; n < names.size() && n < kMaxValuesPerKey; ++n) {
      const std::string path = key + names[n];
      // Every read takes the text or the integer path; the other two only add a type test.
      store.RegReadString(path, "");
      store.RegReadInteger(path, 0);
    }
    for (const auto& sub : store.RegListSubKeys(key)) keys.push_back(key + sub + "\\");
    store.RegKeyExists(key);
  }
  store.RegReadString("KXCU\\KonfigString", "");
}

// A store on a private folder of its own, whose store file each input replaces.
struct Harness {
  Harness() { store.SetBranchPaths("CU\\Software\\Kavalonix\\1\\Consultant\\", ""); }

  kx::platform::PrivateTempDir folder{"kx-settings-fuzz-"};
  FileSettingsStore store{folder.Path(), folder.Path() / "machine", "fuzz"};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness harness;  // a function static: its folder goes when the fuzzer exits normally
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckFormatRoundTrip(bytes);
  std::ofstream(harness.folder.Path() / "settings.txt", std::ios::binary | std::ios::trunc)
      << bytes;
  ReadEverything(harness.store);
  return 0;
}
