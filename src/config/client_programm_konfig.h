#pragma once
// TClientProgrammKonfig: every switch, text, time-out and identity of the program, filled from
// configuration strings of several sources by one key table (key_list.inc).
//
// Sources, in the order Reload applies them (later ones override earlier ones; each may set
// only the keys whose row mask holds its bit, see key_table.h):
//   fixed string, deployment string, (registry branch from the contract number), server string
//   when sopt is off, user store string, INI file, command line, program file name, server
//   string when sopt is on, fixed string again, then post-processing.
//
// Threads: one object is created at start and handed to whoever needs it (profiles own further
// objects). Reload, ApplyConfigString, StoreKey and the setters run on the main thread. Any
// thread may read: integers and booleans are atomics, texts, maps and the list are copied out
// under a lock, so a reader sees each value whole (though a Reload in progress may show some
// values new and others old).
//
// Logging goes to the sink given in the environment; the lines are the log's own texts
// ("<tab>" marks the log's column), and every configuration text in them passes MaskSecrets.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "config/config_keys.h"
#include "config/config_sources.h"
#include "config/key_table.h"
#include "foundation/s_string_list.h"
#include "foundation/string_string_map.h"
#include "store/settings_store.h"

namespace kx::config {

using LogSink = std::function<void(std::string_view line)>;

// A setting's value as the option map handles it: by the kind of its field.
using ConfigValue = std::variant<std::int32_t, bool, std::string>;

// What a configuration object needs from outside. The pointers are not owned and must outlive
// every object made with them; either may be null (then Reload reads only the built-in and
// server strings, and StoreKey fails).
struct ConfigEnvironment {
  std::string computer_name;  // default of bntl
  std::string kx64_key_text;  // key text of "kx64" values, from the deployment file
  LogSink log;                // may be empty
  const ConfigSources* sources = nullptr;
  store::SettingsStore* store = nullptr;
};

class TClientProgrammKonfig {
 public:
  // Sets every setting to its default; reads no source (call Reload(0) for that).
  explicit TClientProgrammKonfig(ConfigEnvironment environment);

  TClientProgrammKonfig(const TClientProgrammKonfig&) = delete;
  TClientProgrammKonfig& operator=(const TClientProgrammKonfig&) = delete;

  const ConfigEnvironment& Environment() const { return environment_; }

  // ---- Reading and setting by key ----

  std::int32_t Get(IntKey key) const;
  bool Get(BoolKey key) const;
  std::string Get(TextKey key) const;
  foundation::TStringStringMap Get(MapKey key) const;
  foundation::TSStringList Get(ListKey key) const;

  // Set a value as a source would, without a source (the special rules of ikvf and skvf apply).
  void Set(IntKey key, std::int32_t value);
  void Set(BoolKey key, bool value);
  void Set(TextKey key, std::string value);

  // ---- Configuration strings ----

  // Splits text into entries and applies each with ApplyEntry. A text that cannot be split
  // logs "Bad Options:<tab>'text'" and changes nothing; an entry that fails logs
  // "Bad Option:<tab>'entry'" and the others still apply. An entry without ":" fails; a key
  // that is not in the table is ignored. source_name only labels the call.
  void ApplyConfigString(std::uint32_t source_mask, std::string_view text,
                         std::string_view source_name);

  // Applies one value to the key's row when source_mask allows it (see SourceAllowed); does
  // nothing for an unknown or refused key. A value starting with "kx64" is decoded first.
  // Throws foundation::EConvertError or EParseException for a value its row cannot read.
  void ApplyEntry(std::uint32_t source_mask, std::string_view key, std::string_view value);

  // Re-reads the sources from level on (0 at start, 4 when the server's string arrives). A
  // source that throws logs "AktualisiereProgrammKonfig(datenquelle=<level>) Error:<tab>..."
  // and ends the reload there, keeping what was applied.
  void Reload(int level);

  // Keeps text as the server string and reloads from level 4.
  void ApplyServerConfig(std::string text);

  // rgcu = "CU\Software\Kavalonix\<n>\Consultant\", rglm the same under "LM\"; the settings
  // store is told.
  void SetRegistryPaths(std::int32_t contract_number);

  // Replace or append key's entry in the user's stored configuration string
  // ("KXCU\KonfigString") and write it back; the setting itself is not changed. Every entry is
  // written quoted as needed, so values with ";" or double quotes survive. Returns false, and
  // writes nothing, when there is no store, the stored string exists but cannot be read or
  // split, or the write fails.
  bool StoreKey(std::string_view key, std::string_view text);
  bool StoreKeyInt(std::string_view key, std::int32_t value);

  // ---- Derived tests ----

  // Whether modifier combination i (0..15) is allowed for the show hot key (pmbm), resp. the
  // second hot key (fmbm); false outside 0..15.
  bool ShowKeyCombinationAllowed(int i) const;
  bool SecondKeyCombinationAllowed(int i) const;

  // Whether the session comment dialog has something to ask: kom1 or kom2 is not empty.
  bool CommentsWanted() const;

  // ---- Published properties (the option map) ----

  // The value of the setting published under name (compared without regard to case), or
  // std::nullopt for an unknown name. Integers and compartments give int32, booleans bool,
  // texts string.
  std::optional<ConfigValue> ReadProperty(std::string_view name) const;

  // Writes the setting published under name; integers and booleans accept either alternative
  // (a boolean is 0 or 1, a number is true when not 0), texts only a string. False for an
  // unknown name or a value of the wrong kind. InitialesKompressverfahren stores at most 2.
  bool WriteProperty(std::string_view name, const ConfigValue& value);

  // ---- Values set by code ----

  // The session's start time (a date-time, platform/date_time.h); 0 until the session starts.
  double SessionStartTime() const { return session_start_time_; }
  void SetSessionStartTime(double value) { session_start_time_ = value; }

  // Whether the server offered nothing to choose at sign-in.
  bool NothingToChoose() const { return nothing_to_choose_; }
  void SetNothingToChoose(bool value) { nothing_to_choose_ = value; }

  // The two comments of the last session, from the comment dialog.
  std::array<std::string, 2> SessionComments() const;
  void SetSessionComments(std::string first, std::string second);

  // The recording's directory and file name.
  std::string RecordingDirectory() const;
  std::string RecordingFileName() const;
  void SetRecordingFile(std::string directory, std::string file_name);

 private:
  void ApplyDefaults();
  void Store(const KeyDef& row, std::int32_t number);
  void StoreText(const KeyDef& row, std::string_view value);
  void ReloadSteps(int level);
  void ApplyUserStoreString();
  void ApplyIniFile(const ConfigSources& sources);
  void PostProcess();
  void PublishBranchPaths();
  bool StoreEntry(std::string_view key, std::string entry);
  void Log(const std::string& line) const;

  ConfigEnvironment environment_;

  std::array<std::atomic<std::int32_t>, KeyCount<IntKey>()> ints_{};
  std::array<std::atomic<bool>, KeyCount<BoolKey>()> bools_{};
  std::atomic<double> session_start_time_{0.0};
  std::atomic<bool> nothing_to_choose_{false};

  mutable std::mutex text_mutex_;  // guards everything below
  std::array<std::string, KeyCount<TextKey>()> texts_;
  std::array<foundation::TStringStringMap, KeyCount<MapKey>()> maps_;
  std::array<foundation::TSStringList, KeyCount<ListKey>()> lists_;
  std::string server_string_;
  std::array<std::string, 2> session_comments_;
  std::string recording_directory_;
  std::string recording_file_name_;
};

}  // namespace kx::config
