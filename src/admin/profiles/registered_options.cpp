/*
 * Holds the fixed tables of the program's options. These are the registered key/property pairs,
 * the pairs of visibility and steering keys, and the lock switches. Two key sets are built once on
 * first use. RegisterProgramOptions feeds the registry from these tables in order and adds the
 * value rules that map one key's value onto another key. Everything here is constant after start.
 */
#include "admin/profiles/registered_options.h"

namespace kx::profiles {

// Registration follows this array's order.
const std::array<RegisteredOption, 37> kRegisteredOptions{{
    {"ftks", "FachTelefonkonferenzSichtbar"},
    {"fasb", "FachAudioSichtbar"},
    {"faws", "FachApplikationsWahlSichtbar"},
    {"fmos", "FachMonitorSichtbar"},
    {"fcsb", "FachChatSichtbar"},
    {"ffls", "FachFavoritenlisteSichtbar"},
    {"ffts", "FachFiletransferSichtbar"},
    {"fzsi", "FachZwischenablageSichtbar"},
    {"fabs", "FachAboutSichtbar"},
    {"fwbs", "FachWhiteboardSichtbar"},
    {"fvsi", "FachVideoSichtbar"},
    {"azim", "AufzeichnungVerfuegbar"},
    {"sixl", "SysInfoXMLString"},
    {"fsys", "FachSysInfoSichtbar"},
    {"ftst", "FachTelefonkonferenzSteuerbar"},
    {"fast", "FachAudioSteuerbar"},
    {"fawt", "FachApplikationsWahlSteuerbar"},
    {"fmot", "FachMonitorSteuerbar"},
    {"fcst", "FachChatSteuerbar"},
    {"fflt", "FachFavoritenlisteSteuerbar"},
    {"fftt", "FachFiletransferSteuerbar"},
    {"fzas", "FachZwischenablageSteuerbar"},
    {"fabt", "FachAboutSteuerbar"},
    {"fwbt", "FachWhiteboardSteuerbar"},
    {"fvst", "FachVideoSteuerbar"},
    {"azsb", "AufzeichnungSteuerbar"},
    {"inbs", "InitialeBlickrichtungShower"},
    {"infs", "InitialFernsteuerung"},
    {"npiu", "KXPanelInitialUebertragen"},
    {"syiu", "SystemInitialUebertragen"},
    {"diue", "DesktopInitialUebertragen"},
    {"apiu", "InitialAppsUebertragen"},
    {"ingz", "InitialGezoomt"},
    {"easc", "InitialAutoScroll"},
    {"ikvf", "InitialesKompressverfahren"},
    {"tmsf", "TotmannShowerFlag"},
    {"tmwf", "TotmannWatcherFlag"},
}};

// Each pair feeds both SteeringKeys and the two value rules per compartment in
// RegisterProgramOptions.
const std::array<CompartmentKeys, 11> kCompartmentKeys{{
    {"ftks", "ftst"},
    {"fasb", "fast"},
    {"faws", "fawt"},
    {"fmos", "fmot"},
    {"fcsb", "fcst"},
    {"ffls", "fflt"},
    {"ffts", "fftt"},
    {"fzsi", "fzas"},
    {"fabs", "fabt"},
    {"fwbs", "fwbt"},
    {"fvsi", "fvst"},
}};

// Each listed option stays locked while its boolean setting is off.
const std::array<LockSwitch, 9> kLockSwitches{{
    {"inbs", config::BoolKey::abmg},
    {"infs", config::BoolKey::afmg},
    {"npiu", config::BoolKey::npaa},
    {"syiu", config::BoolKey::sywm},
    {"diue", config::BoolKey::diaa},
    {"ingz", config::BoolKey::agmg},
    {"easc", config::BoolKey::aasm},
    {"ikvf", config::BoolKey::kvfa},
    {"azim", config::BoolKey::azip},
}};

// A function-local static is built once on the first call; it holds the 11 visible compartment
// keys and the other local-only keys.
const KeySet& LocalOnlyKeys() {
  static const KeySet keys{"inbs", "infs", "ingz", "easc", "npiu", "syiu", "diue",
                           "apiu", "azim", "fsys", "ftks", "fasb", "faws", "fmos",
                           "fcsb", "ffls", "ffts", "fzsi", "fabs", "fwbs", "fvsi"};
  return keys;
}

// Derived from kCompartmentKeys, so a compartment added there is steered here too; the result is
// azsb plus the 11 steerable keys.
const KeySet& SteeringKeys() {
  static const KeySet keys = [] {
    KeySet made{"azsb"};
    for (const CompartmentKeys& compartment : kCompartmentKeys) {
      made.emplace(compartment.steerable);
    }
    return made;
  }();
  return keys;
}

void RegisterProgramOptions(OptionRegistry& registry) {
  for (const RegisteredOption& option : kRegisteredOptions) {
    registry.RegisterOption(option.key, option.property);
  }
  for (const CompartmentKeys& compartment : kCompartmentKeys) {
    // Example: ftst with 1 is written as ftks with 0, and ftst with 2 as ftks with 1; no rule
    // covers any other value.
    registry.AddValueRule({std::string(compartment.steerable), std::int32_t{1}},
                          {std::string(compartment.visible), std::int32_t{0}});
    registry.AddValueRule({std::string(compartment.steerable), std::int32_t{2}},
                          {std::string(compartment.visible), std::int32_t{1}});
  }
  // azsb and azim carry the same boolean, both ways round.
  registry.AddValueRule({"azsb", false}, {"azim", false});
  registry.AddValueRule({"azsb", true}, {"azim", true});
}

}  // namespace kx::profiles
