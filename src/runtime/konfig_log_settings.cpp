/*
 * Adapts the program configuration to the log writer's settings interface; each call reads the
 * configuration's current value, so changes there show on the next call, and set_loer writes back
 * the one value it may change.
 */
#include "runtime/konfig_log_settings.h"

namespace kx::runtime {

using config::BoolKey;
using config::TextKey;

bool KonfigLogSettings::loer() const { return konfig_.Get(BoolKey::loer); }

void KonfigLogSettings::set_loer(bool on) { konfig_.Set(BoolKey::loer, on); }

bool KonfigLogSettings::flog() const { return konfig_.Get(BoolKey::flog); }

log::SessionRecordSettings KonfigLogSettings::session_record() const {
  return {konfig_.Get(BoolKey::bzpe), konfig_.Get(TextKey::zlds), konfig_.Get(TextKey::zlsd),
          konfig_.Get(BoolKey::bzle), konfig_.Get(TextKey::zlcv), konfig_.Get(TextKey::zlcd)};
}

}  // namespace kx::runtime
