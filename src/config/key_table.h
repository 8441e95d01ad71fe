#pragma once
// The key table: what every configuration key is, who may set it and where its value goes.
// One row per key (key_list.inc), in table order; the rows are constant and may be read from
// any thread.

#include <cstdint>
#include <span>
#include <string_view>

namespace kx::config {

// The source bits: a configuration string is applied with the bit of its source, and a key
// takes a value only when its row's mask holds that bit. Mask 0 is the program's fixed string,
// which may set every key.
namespace source {
inline constexpr std::uint32_t kFixed = 0;
inline constexpr std::uint32_t kDeployment = 0x2;
inline constexpr std::uint32_t kServer = 0x4;
inline constexpr std::uint32_t kUserStore = 0x10;
inline constexpr std::uint32_t kMachineStore = 0x20;
inline constexpr std::uint32_t kProgramName = 0x80;
inline constexpr std::uint32_t kCommandLine = 0x100;  // also the INI file
}  // namespace source

// The row masks in use. Bits 1 and 64 name no source; they are kept as the masks always had
// them.
inline constexpr std::uint32_t kOrdinary = 0x1F7;
inline constexpr std::uint32_t kNoServer = 0x1F3;
inline constexpr std::uint32_t kDeploymentOnly = 0x2;
inline constexpr std::uint32_t kNameOrCommandLine = 0x180;
inline constexpr std::uint32_t kCommandLineOrIni = 0x100;

// The compression methods (TKXKompressionsVerfahren) and the set of those this program can
// decode, as bits 1 << method.
enum TKXKompressionsVerfahren : std::int32_t {
  kf_AUTO_TRUE_COLOR = 0,
  kf_256_COLORS = 1,
  kf_KN1 = 2,
  kf_KN2 = 3,
};
inline constexpr std::int32_t kDecodableCompressions =
    (1 << kf_AUTO_TRUE_COLOR) | (1 << kf_256_COLORS) | (1 << kf_KN1);

// How a value is read: 'I' integer, 'B' boolean (an integer, 0 false), 'S' text up to the first
// ";" outside double quotes, 's' the whole value as text, 'L' a text list.
enum class ValueType : char {
  kInteger = 'I',
  kBoolean = 'B',
  kText = 'S',
  kWholeText = 's',
  kList = 'L',
};

// Where the value goes; slot is the enumerator of the matching key enumeration (config_keys.h).
enum class FieldKind : std::uint8_t { kInt, kBool, kText, kMap, kList, kNone };

// The few rows whose value is adjusted after it is stored.
enum class Special : std::uint8_t {
  kNone,
  kClampCompression,      // ikvf: kept within kf_AUTO_TRUE_COLOR .. kf_KN1
  kDecodableCompression,  // skvf: only the methods this program can decode
};

struct KeyDef {
  std::string_view key = {};  // four lower-case letters or digits (kom1)
  std::uint32_t mask = 0;
  ValueType type = ValueType::kText;
  FieldKind field = FieldKind::kNone;
  std::uint16_t slot = 0;
  std::int32_t int_default = 0;        // integer and boolean fields
  std::string_view text_default = {};  // text fields
  Special special = Special::kNone;
  std::string_view property = {};  // published property name for the option map, or empty
};

std::span<const KeyDef> KeyTable();

// The row of a key (compared without regard to case), or nullptr.
const KeyDef* FindKey(std::string_view key);

// The row whose published property has this name (compared without regard to case), or nullptr.
const KeyDef* FindProperty(std::string_view name);

// True when a string applied with source_mask may set this row.
constexpr bool SourceAllowed(const KeyDef& row, std::uint32_t source_mask) {
  return source_mask == source::kFixed || (source_mask & row.mask) != 0;
}

}  // namespace kx::config
