#pragma once
// Expansion of the folder and file names of session record files.
//
// A name between "<" and ">" (trimmed, compared without regard to case) is replaced by its value:
//   exename     the program's file name           user      the user's name (trimmed)
//   exepfad     the program's folder               computer  the computer's name
//   vertragsnr  the contract number in decimal     kennung   the consultant's user id
//   zeit        the time as YYYYMMDDhhmmsszzz      domaene   the user's domain
//   zeit_       the time as "YYYY_MM_DD hh_mm_ss_zzz"
// Any other name vanishes with its brackets. A "<" without a later ">" opens nothing; it is
// dropped like the characters below and the rest is plain text.
//
// Outside placeholders some characters are dropped: in folder mode < > * ? " |, in file-name mode
// also : \ and /. In file-name mode a "/" inside a value is dropped as well, so that neither a
// placeholder nor an environment variable can add a path component to a file name.
//
// Then every %NAME% whose variable is set is replaced by its value; a name that is not set stays
// as written. Finally the result is trimmed of blanks and control characters at both ends.

#include <string>
#include <string_view>

#include "log/placeholder_values.h"
#include "platform/date_time.h"

namespace kx::log {

enum class PlaceholderMode { kDirectory, kFileName };

// now is the moment that "zeit" and "zeit_" spell.
std::string ExpandPlaceholders(std::string_view text, PlaceholderMode mode,
                               const PlaceholderValues& values, const platform::DateTimeParts& now);

}  // namespace kx::log
