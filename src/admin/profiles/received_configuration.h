#pragma once
// The check a configuration string from the peer passes before anything of it is applied. The
// peer may set only the registered options, never one this side has locked and never one this
// side decides for the peer (which compartments the peer gets); each entry for
// any other key, and each compression method given by a name this program does not know, is
// refused on its own. A string that cannot be read (broken quoting, an entry without ":", a
// number that is not one, a text with a lone double quote) is refused whole: nothing of it
// counts. Values are converted as the option's property keeps them (option_property.h).
//
// Pure text work on untrusted input, bounded by its length; main thread only because the
// registry is.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "admin/profiles/option_registry.h"

namespace kx::profiles {

enum class EntryRefusal : std::uint8_t {
  kNotLiveOption,  // no registered option of that key
  kLocked,         // registered, but locked on this side
  kUnknownName,    // a compression method name this program does not know
  kDecidedHere,    // what this side decides for the peer (a steering key): not the peer's to set
};
std::string_view ToString(EntryRefusal refusal);

struct RefusedEntry {
  std::string key;  // printable, at most kMaxLoggedKey characters
  EntryRefusal reason;
};

struct ReceivedConfiguration {
  bool malformed = false;                    // refused whole; the lists below are empty
  std::vector<TKXOptionValuePair> accepted;  // in the order received, values as kept
  std::vector<RefusedEntry> refused;
};

inline constexpr std::size_t kMaxLoggedKey = 16;

// decided_here: registered options the peer may not set although they are not locked.
ReceivedConfiguration CheckReceivedConfiguration(std::string_view text,
                                                 const OptionRegistry& registry,
                                                 const KeySet& locked,
                                                 const KeySet& decided_here = {});

// One log line per refusal, and one for a string refused whole.
std::vector<std::string> RefusalLogLines(const ReceivedConfiguration& checked);

}  // namespace kx::profiles
