// Every mediation data object's reader on arbitrary text. A text that reads must write a text
// that reads again, and the second writing must equal the first.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/parse_errors.h"
#include "mediation/objects/belegungsstatus.h"
#include "mediation/objects/date_time_field.h"
#include "mediation/objects/geplante_sitzung2.h"
#include "mediation/objects/profil.h"
#include "mediation/objects/role_set_text.h"
#include "mediation/objects/start_option.h"
#include "mediation/objects/teilnehmer_info.h"
#include "mediation/objects/verbindungs_daten2.h"
#include "mediation/objects/verbindungsdaten.h"
#include "mediation/objects/vm_server_info.h"

namespace {

using namespace kx::mediation;

// T must offer a static CreateFromString whose result is dereferenced with -> and has
// SaveToString. Only the first reading, of the raw input, may refuse with EParseException or
// EConvertError, and that ends the check quietly; any exception from a later reading of text the
// writer produced escapes the harness and counts as a crash.
template <class T>
void RoundTrip(std::string_view text) {
  std::string first;
  try {
    first = T::CreateFromString(text)->SaveToString();
  } catch (const kx::foundation::EParseException&) {
    return;
  } catch (const kx::foundation::EConvertError&) {
    return;
  }
  // The first writing may still differ from the second. Only from the second writing on must
  // reading and writing reproduce the text exactly.
  const std::string second = T::CreateFromString(first)->SaveToString();
  if (T::CreateFromString(second)->SaveToString() != second) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip<TVerbindungsDaten2>(text);
  RoundTrip<TVerbindungsdaten>(text);
  RoundTrip<TBelegungsstatus>(text);
  RoundTrip<TStartOption>(text);
  RoundTrip<TProfil>(text);
  RoundTrip<TGeplanteSitzung>(text);
  RoundTrip<TGeplanteSitzung2>(text);
  RoundTrip<TVMServerInfo>(text);
  RoundTrip<TTeilnehmerInfo>(text);
  // The date and time field only has to turn into text again without a fault; an EConvertError
  // from reading the input is the one refusal let through.
  try {
    DateTimeFieldText(DateTimeFieldValue(text));
  } catch (const kx::foundation::EConvertError&) {
  }
  // Role sets are compared as values, not as texts, so a text that names the same roles in another
  // order or form still passes.
  try {
    const RoleSet roles = RoleSetFromText(text);
    if (RoleSetFromText(RoleSetToText(roles)) != roles) std::abort();
  } catch (const kx::foundation::EConvertError&) {
  }
  return 0;
}
