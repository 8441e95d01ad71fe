/*
 * Holds every setting in arrays indexed by each key's slot, and fills them from configuration
 * strings. Each string is split by SplitConfigString and SplitEntry. ApplyEntry then finds the
 * key's row and checks the source mask. It decodes a kx64 value and passes integers and booleans
 * to Store, and texts, maps and lists to StoreText. ReloadSteps fixes the order of the sources, so
 * a later source overrides an earlier one and the fixed string comes last. Integers and booleans
 * are atomics; texts, maps, lists and the values set by code share text_mutex_, which each method
 * holds only around its own copy or store.
 */
#include "config/client_programm_konfig.h"

#include <algorithm>
#include <vector>

#include "config/ascii_case.h"
#include "config/command_line_reader.h"
#include "config/config_string.h"
#include "config/ini_reader.h"
#include "config/program_name_reader.h"
#include "config/secret_mask.h"
#include "foundation/int_text.h"
#include "foundation/kx64.h"
#include "foundation/parse_errors.h"
#include "foundation/quoting.h"

namespace kx::config {
namespace {

// KonfigString is read by ApplyUserStoreString and rewritten by StoreEntry; the BeraterKng and
// BeraterPwd values are read only, as bkng and bpwd entries.
constexpr std::string_view kKonfigStringPath = "KXCU\\KonfigString";
constexpr std::string_view kKonfigStringName = "KonfigString";
constexpr std::string_view kUserBranch = "KXCU\\";
constexpr std::string_view kBeraterKngPath = "KXCU\\BeraterKng";
constexpr std::string_view kBeraterPwdPath = "KXCU\\BeraterPwd";
// A value starting with this prefix is decoded with the environment's key text before its row
// reads it.
constexpr std::string_view kKx64Prefix = "kx64";

// The code relies on a key's underlying value being the same index as its row's slot, since Get
// uses Slot(key) while ApplyDefaults and Store use row.slot.
template <class Key>
std::size_t Slot(Key key) {
  return static_cast<std::size_t>(key);
}

// The row of each integer setting, for the code paths that start from an IntKey.
const KeyDef& IntRow(IntKey key) {
  // Built once, on first use, by a static initialisation the language makes thread-safe; each
  // integer row is filed under its slot.
  static const auto rows = [] {
    std::array<const KeyDef*, KeyCount<IntKey>()> by_slot{};
    for (const KeyDef& row : KeyTable()) {
      if (row.field == FieldKind::kInt) by_slot[row.slot] = &row;
    }
    return by_slot;
  }();
  // Dereferenced without a check, so every IntKey needs a kInt row in the table.
  return *rows[Slot(key)];
}

// Example: RegistryPath("CU", 4711) gives "CU\Software\Kavalonix\4711\Consultant\"; a contract
// number of 0 gives the same path with "0".
std::string RegistryPath(std::string_view root, std::int32_t contract_number) {
  return std::string(root) + "\\Software\\Kavalonix\\" + foundation::IntToStr(contract_number) +
         "\\Consultant\\";
}

}  // namespace

TClientProgrammKonfig::TClientProgrammKonfig(ConfigEnvironment environment)
    : environment_(std::move(environment)) {
  ApplyDefaults();
}

// The lock is held for the whole pass because texts are written. A boolean's default is true for
// any non-zero int_default; map and list rows have no default and stay empty.
void TClientProgrammKonfig::ApplyDefaults() {
  std::lock_guard lock(text_mutex_);
  for (const KeyDef& row : KeyTable()) {
    switch (row.field) {
      case FieldKind::kInt:
        ints_[row.slot] = row.int_default;
        break;
      case FieldKind::kBool:
        bools_[row.slot] = row.int_default != 0;
        break;
      case FieldKind::kText:
        texts_[row.slot] = std::string(row.text_default);
        break;
      case FieldKind::kMap:
      case FieldKind::kList:
      case FieldKind::kNone:
        break;
    }
  }
  // Set after the loop, so the computer name replaces whatever default the table gives bntl.
  texts_[Slot(TextKey::bntl)] = environment_.computer_name;
}

// ---- Reading and setting by key ----

std::int32_t TClientProgrammKonfig::Get(IntKey key) const { return ints_[Slot(key)]; }

bool TClientProgrammKonfig::Get(BoolKey key) const { return bools_[Slot(key)]; }

std::string TClientProgrammKonfig::Get(TextKey key) const {
  std::lock_guard lock(text_mutex_);
  return texts_[Slot(key)];
}

foundation::TStringStringMap TClientProgrammKonfig::Get(MapKey key) const {
  std::lock_guard lock(text_mutex_);
  return maps_[Slot(key)];
}

foundation::TSStringList TClientProgrammKonfig::Get(ListKey key) const {
  std::lock_guard lock(text_mutex_);
  return lists_[Slot(key)];
}

// Integers go through Store, so the compression clamp and mask apply; booleans are written
// directly.
void TClientProgrammKonfig::Set(IntKey key, std::int32_t value) { Store(IntRow(key), value); }

void TClientProgrammKonfig::Set(BoolKey key, bool value) { bools_[Slot(key)] = value; }

void TClientProgrammKonfig::Set(TextKey key, std::string value) {
  std::lock_guard lock(text_mutex_);
  texts_[Slot(key)] = std::move(value);
}

// ---- Configuration strings ----

void TClientProgrammKonfig::ApplyConfigString(std::uint32_t source_mask, std::string_view text,
                                              std::string_view /*source_name*/) {
  std::vector<std::string> entries;
  try {
    entries = SplitConfigString(text);
  } catch (const std::exception&) {
    Log("Bad Options:<tab>'" + MaskSecrets(text) + "'");
    return;
  }
  for (const std::string& entry : entries) {
    try {
      const auto key_value = SplitEntry(entry);
      // A missing ':' becomes an exception so that it reaches the same "Bad Option" log line as
      // conversion errors.
      if (!key_value) throw foundation::EParseException("entry without ':'");
      ApplyEntry(source_mask, key_value->key, key_value->value);
    } catch (const std::exception&) {
      Log("Bad Option:<tab>'" + MaskSecrets(entry) + "'");
    }
  }
}

void TClientProgrammKonfig::ApplyEntry(std::uint32_t source_mask, std::string_view key,
                                       std::string_view value) {
  const KeyDef* row = FindKey(key);
  // An unknown key or a key this source may not set is dropped without any log line.
  if (row == nullptr || !SourceAllowed(*row, source_mask)) return;

  // decoded owns the plain text, so value, a view into it, stays valid after the branch.
  std::string decoded;
  if (value.starts_with(kKx64Prefix)) {
    auto text = foundation::DecodeKx64(value, environment_.kx64_key_text);
    if (!text) throw foundation::EParseException("kx64 value is not hexadecimal");
    decoded = std::move(*text);
    value = decoded;
  }
  // Booleans are read as integers too, so any non-zero number means true; a non-numeric value
  // throws from StrToInt and is logged by ApplyConfigString.
  if (row->type == ValueType::kInteger || row->type == ValueType::kBoolean) {
    Store(*row, foundation::StrToInt(value));
  } else {
    StoreText(*row, value);
  }
}

void TClientProgrammKonfig::Store(const KeyDef& row, std::int32_t number) {
  switch (row.field) {
    case FieldKind::kInt:
      // Example: a value below kf_AUTO_TRUE_COLOR becomes kf_AUTO_TRUE_COLOR, and one above kf_KN1
      // becomes kf_KN1.
      if (row.special == Special::kClampCompression) {
        number = std::clamp<std::int32_t>(number, kf_AUTO_TRUE_COLOR, kf_KN1);
      } else if (row.special == Special::kDecodableCompression) {
        // Clears every bit that is not in kDecodableCompressions.
        number &= kDecodableCompressions;
      }
      ints_[row.slot] = number;
      break;
    case FieldKind::kBool:
      bools_[row.slot] = number != 0;
      break;
    // Rows of other kinds ignore a number.
    case FieldKind::kText:
    case FieldKind::kMap:
    case FieldKind::kList:
    case FieldKind::kNone:
      break;
  }
}

void TClientProgrammKonfig::StoreText(const KeyDef& row, std::string_view value) {
  if (row.type == ValueType::kList) {
    // The list is parsed before the field check, so a parse error still throws for a row that has
    // no list field.
    auto list = foundation::TSStringList::CreateFromString(value);
    if (row.field != FieldKind::kList) return;
    std::lock_guard lock(text_mutex_);
    lists_[row.slot] = std::move(list);
    return;
  }
  // kWholeText rows take the whole value unquoted; the others stop at the first ';' outside
  // quotes.
  std::string text =
      row.type == ValueType::kWholeText ? foundation::UnquoteField(value) : TextValue(value);
  switch (row.field) {
    case FieldKind::kText: {
      std::lock_guard lock(text_mutex_);
      texts_[row.slot] = std::move(text);
      break;
    }
    case FieldKind::kMap: {
      // Splits at the first colon: "a:b:c" gives the map key "a" and the value "b:c".
      const std::size_t colon = text.find(':');
      if (colon == std::string::npos) throw foundation::EParseException("map value without ':'");
      std::lock_guard lock(text_mutex_);
      maps_[row.slot].Put(text.substr(0, colon), text.substr(colon + 1));
      break;
    }
    case FieldKind::kInt:
    case FieldKind::kBool:
    case FieldKind::kList:
    case FieldKind::kNone:
      break;
  }
}

// ---- Reload ----

void TClientProgrammKonfig::Reload(int level) {
  // An exception ends the reload at the step that threw. Sources applied before it stay, and
  // PostProcess and PublishBranchPaths do not run.
  try {
    ReloadSteps(level);
  } catch (const std::exception& e) {
    Log("AktualisiereProgrammKonfig(datenquelle=" + foundation::IntToStr(level) + ") Error:<tab>" +
        MaskSecrets(e.what()));
  }
}

void TClientProgrammKonfig::ReloadSteps(int level) {
  const ConfigSources* sources = environment_.sources;

  // The fixed string is applied first and again at the end, so no source in between can leave one
  // of its values changed.
  ApplyConfigString(source::kFixed, kFixedConfigString, "fixed");
  // Each source runs only when level is at or below its threshold. Reload(0) runs all of them;
  // Reload(4) skips only the deployment string.
  if (level <= 2 && sources != nullptr) {
    ApplyConfigString(source::kDeployment, sources->DeploymentString(), "deployment");
  }

  // A personalised program file may name its own contract, and with it the registry branch
  // that the stored values below come from. The probe logs nothing: the same string is applied
  // and reported below.
  SetRegistryPaths(Get(IntKey::vtnr));
  if (sources != nullptr) {
    // A throwaway object with no sources, store or log reads the program-name string only to learn
    // the contract (vtnr) it names, leaving this object's settings untouched.
    TClientProgrammKonfig probe(
        ConfigEnvironment{environment_.computer_name, environment_.kx64_key_text, {}});
    probe.ApplyConfigString(static_cast<std::uint32_t>(level),
                            ProgramNameConfigString(sources->ProgramPath()), "program name");
    const std::int32_t contract = probe.Get(IntKey::vtnr);
    // The branch switches only for a non-zero contract that differs from the current one.
    if (contract != 0 && contract != Get(IntKey::vtnr)) SetRegistryPaths(contract);
  }

  // Copied once under the lock, because the same text may be applied at either of two points
  // below.
  const std::string server = [&] {
    std::lock_guard lock(text_mutex_);
    return server_string_;
  }();
  // sopt decides where the server string ranks. When sopt is off, it comes early and later sources
  // override it; when on, it comes after the program name and only the fixed string follows.
  if (level <= 4 && !Get(BoolKey::sopt)) ApplyConfigString(source::kServer, server, "server");
  if (level <= 16) ApplyUserStoreString();
  // The machine branch (source bit 32) carries no configuration string in this version.
  if (level <= 256 && sources != nullptr) {
    ApplyIniFile(*sources);
    ApplyConfigString(source::kCommandLine, CommandLineConfigString(sources->Arguments()),
                      "command line");
  }
  // The program name comes after the command line and so overrides it, although its threshold is
  // lower.
  if (level <= 128 && sources != nullptr) {
    ApplyConfigString(source::kProgramName, ProgramNameConfigString(sources->ProgramPath()),
                      "program name");
  }
  if (level <= 4 && Get(BoolKey::sopt)) ApplyConfigString(source::kServer, server, "server");
  ApplyConfigString(source::kFixed, kFixedConfigString, "fixed");
  // Runs after the last source, so its derived values override anything a source set.
  PostProcess();
  // Publishes the paths as they stand after all sources.
  PublishBranchPaths();
}

void TClientProgrammKonfig::ApplyUserStoreString() {
  store::SettingsStore* store = environment_.store;
  if (store == nullptr) return;
  std::string text;
  // The stored id and password are wrapped by MakeEntry, so quotes or ';' in them survive
  // splitting. They come first, so a bkng or bpwd entry in the stored string overrides them.
  if (const std::string id = store->RegReadString(kBeraterKngPath, ""); !id.empty()) {
    text += MakeEntry("bkng", id) + ";";
  }
  if (const std::string password = store->RegReadString(kBeraterPwdPath, ""); !password.empty()) {
    text += MakeEntry("bpwd", password) + ";";
  }
  // The trailing ';' closes the last entry; a missing or empty stored string adds only empty
  // entries, which splitting skips.
  text += store->RegReadString(kKonfigStringPath, "") + ";";
  ApplyConfigString(source::kUserStore, text, "user store");
}

void TClientProgrammKonfig::ApplyIniFile(const ConfigSources& sources) {
  const std::optional<std::string> file_text = sources.IniText();
  if (!file_text) return;
  const std::optional<std::string> text = IniConfigString(*file_text);
  // A nullopt from IniConfigString is logged and skips only the INI source; the reload goes on.
  if (!text) {
    Log("LeseKonfigStringIni Error:<tab>Ungerade Anzahl '\"' in ini-Datei");
    return;
  }
  ApplyConfigString(source::kCommandLine, *text, "ini");
}

void TClientProgrammKonfig::PostProcess() {
  // azaa on forces azim on; azaa off forces azip and azig off. flog on forces loer on.
  if (Get(BoolKey::azaa)) {
    Set(BoolKey::azim, true);
  } else {
    Set(BoolKey::azip, false);
    Set(BoolKey::azig, false);
  }
  if (Get(BoolKey::flog)) Set(BoolKey::loer, true);
}

void TClientProgrammKonfig::ApplyServerConfig(std::string text) {
  {
    // The lock is released before Reload, which takes text_mutex_ again; std::mutex is not
    // recursive, so holding it here would deadlock.
    std::lock_guard lock(text_mutex_);
    server_string_ = std::move(text);
  }
  Reload(4);
}

void TClientProgrammKonfig::SetRegistryPaths(std::int32_t contract_number) {
  {
    std::lock_guard lock(text_mutex_);
    texts_[Slot(TextKey::rglm)] = RegistryPath("LM", contract_number);
    texts_[Slot(TextKey::rgcu)] = RegistryPath("CU", contract_number);
  }
  // Tells the store at once, so the stored values read later in the same reload come from the new
  // branch.
  PublishBranchPaths();
}

void TClientProgrammKonfig::PublishBranchPaths() {
  // Does nothing without a store; Get takes the lock separately for each path.
  if (environment_.store == nullptr) return;
  environment_.store->SetBranchPaths(Get(TextKey::rgcu), Get(TextKey::rglm));
}

// ---- The stored configuration string ----

bool TClientProgrammKonfig::StoreKey(std::string_view key, std::string_view text) {
  return StoreEntry(key, MakeEntry(key, text));
}

bool TClientProgrammKonfig::StoreKeyInt(std::string_view key, std::int32_t value) {
  return StoreEntry(key, MakeEntry(key, foundation::IntToStr(value)));
}

bool TClientProgrammKonfig::StoreEntry(std::string_view key, std::string entry) {
  store::SettingsStore* store = environment_.store;
  if (store == nullptr) return false;

  // A NUL byte cannot be part of a stored text, so getting it back means "no value read".
  const std::string kNotRead(1, '\0');
  const std::string stored = store->RegReadString(kKonfigStringPath, kNotRead);
  std::vector<std::string> entries;
  if (stored == kNotRead) {
    // Missing is fine; present but unreadable must not be overwritten with just this entry.
    const std::vector<std::string> names = store->RegListValueNames(kUserBranch);
    // Value names compare without regard to case, like the keys.
    if (std::any_of(names.begin(), names.end(), [](const std::string& name) {
          return EqualsNoCase(name, kKonfigStringName);
        })) {
      return false;
    }
  } else {
    try {
      // A stored string that cannot be split is left as it is, not rewritten.
      entries = SplitConfigString(stored);
    } catch (const foundation::EParseException&) {
      return false;
    }
  }

  // Example: stored "a:1;b:2" with key "B" and entry "B:3" gives "a:1;B:3;". A key not present is
  // appended, so entry "c:4" gives "a:1;b:2;c:4;". Every entry matching the key is replaced, so
  // duplicates all become the new entry.
  std::string text;
  bool replaced = false;
  for (const std::string& existing : entries) {
    const auto key_value = SplitEntry(existing);
    if (key_value && EqualsNoCase(key_value->key, key)) {
      text += entry;
      replaced = true;
    } else {
      // Splitting removed the entries' enclosing quotes, so each is quoted again before being
      // joined.
      text += foundation::QuoteField(existing, foundation::kSemicolon);
    }
    text += ';';
  }
  if (!replaced) text += entry + ";";
  return store->RegWriteString(kKonfigStringPath, text);
}

// ---- Derived tests ----

bool TClientProgrammKonfig::ShowKeyCombinationAllowed(int i) const {
  // Example: pmbm = 5 (binary 101) allows combinations 0 and 2. The range test comes before the
  // shift, so i outside 0..15 is refused.
  return i >= 0 && i <= 15 && ((Get(IntKey::pmbm) >> i) & 1) != 0;
}

bool TClientProgrammKonfig::SecondKeyCombinationAllowed(int i) const {
  return i >= 0 && i <= 15 && ((Get(IntKey::fmbm) >> i) & 1) != 0;
}

bool TClientProgrammKonfig::CommentsWanted() const {
  std::lock_guard lock(text_mutex_);
  return !texts_[Slot(TextKey::kom1)].empty() || !texts_[Slot(TextKey::kom2)].empty();
}

// ---- Published properties ----

std::optional<ConfigValue> TClientProgrammKonfig::ReadProperty(std::string_view name) const {
  const KeyDef* row = FindProperty(name);
  if (row == nullptr) return std::nullopt;
  // Map and list rows, and rows without a field, give nullopt even though their name is known.
  switch (row->field) {
    case FieldKind::kInt:
      return ConfigValue(ints_[row->slot].load());
    case FieldKind::kBool:
      return ConfigValue(bools_[row->slot].load());
    case FieldKind::kText: {
      std::lock_guard lock(text_mutex_);
      return ConfigValue(texts_[row->slot]);
    }
    case FieldKind::kMap:
    case FieldKind::kList:
    case FieldKind::kNone:
      break;
  }
  return std::nullopt;
}

bool TClientProgrammKonfig::WriteProperty(std::string_view name, const ConfigValue& value) {
  const KeyDef* row = FindProperty(name);
  if (row == nullptr) return false;
  // Text rows store the string as given, without the quote handling that configuration strings
  // get.
  if (row->field == FieldKind::kText) {
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr) return false;
    std::lock_guard lock(text_mutex_);
    texts_[row->slot] = *text;
    return true;
  }
  // A string is refused for a number row; a bool becomes 0 or 1. Store then applies the row's
  // rules, so the clamp or mask applies, and any non-zero number sets a boolean.
  if (std::holds_alternative<std::string>(value)) return false;
  const std::int32_t number = std::holds_alternative<bool>(value) ? (std::get<bool>(value) ? 1 : 0)
                                                                  : std::get<std::int32_t>(value);
  Store(*row, number);
  return true;
}

// ---- Values set by code ----

std::array<std::string, 2> TClientProgrammKonfig::SessionComments() const {
  std::lock_guard lock(text_mutex_);
  return session_comments_;
}

void TClientProgrammKonfig::SetSessionComments(std::string first, std::string second) {
  std::lock_guard lock(text_mutex_);
  session_comments_ = {std::move(first), std::move(second)};
}

std::string TClientProgrammKonfig::RecordingDirectory() const {
  std::lock_guard lock(text_mutex_);
  return recording_directory_;
}

std::string TClientProgrammKonfig::RecordingFileName() const {
  std::lock_guard lock(text_mutex_);
  return recording_file_name_;
}

void TClientProgrammKonfig::SetRecordingFile(std::string directory, std::string file_name) {
  std::lock_guard lock(text_mutex_);
  recording_directory_ = std::move(directory);
  recording_file_name_ = std::move(file_name);
}

void TClientProgrammKonfig::Log(const std::string& line) const {
  // An empty sink drops the line.
  if (environment_.log) environment_.log(line);
}

}  // namespace kx::config
