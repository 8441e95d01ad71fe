#pragma once
// The program's live options: the 37 keys registered at start, in their order, with the
// properties they are bound to; the value rules that write a compartment's participant setting
// as that compartment's visibility on the other side; the keys that never leave this program;
// and the switches without which an option stays as the start configuration set it.

#include <array>
#include <string_view>

#include "admin/profiles/option_registry.h"

namespace kx::profiles {

struct RegisteredOption {
  std::string_view key;
  std::string_view property;
};

extern const std::array<RegisteredOption, 37> kRegisteredOptions;

// A compartment's key for this side (its visibility) and the key that steers it on the
// participant's side.
struct CompartmentKeys {
  std::string_view visible;
  std::string_view steerable;
};
extern const std::array<CompartmentKeys, 11> kCompartmentKeys;

// Never sent to the other side: the viewing direction, remote control, the transmission items,
// zoom and scrolling, this side's recording and compartments.
const KeySet& LocalOnlyKeys();

// What this side decides for the peer: the steering keys of the compartments and azsb. The
// peer never sets them.
const KeySet& SteeringKeys();

// An option locked while the switch (a boolean setting) is off.
struct LockSwitch {
  std::string_view key;
  config::BoolKey switch_key;
};
extern const std::array<LockSwitch, 9> kLockSwitches;

// Registers kRegisteredOptions in order and adds the value rules: a steerable key with 1 is
// written as its visible key with 0, with 2 as the visible key with 1; azsb as azim.
void RegisterProgramOptions(OptionRegistry& registry);

}  // namespace kx::profiles
