/*
 * Builds the refusals both servers share; bad and missing data carry the same error name and
 * differ only in their message, such as "Der Parameter 110 fehlt.".
 */
#include "rpc_server/request_refusals.h"

#include <string>

#include "foundation/int_text.h"

namespace kx::rpc_server::refusal {

ServerError WrongSessionAccess() {
  return {"EFalscheSitzungsdatenException", "Sitzungsnummer oder Sitzungspasswort ist falsch."};
}

ServerError BadData(std::string_view what) {
  return {"EUngueltigeDatenException", "Ungültige Daten: " + std::string(what) + "."};
}

ServerError MissingParameter(std::int32_t number) {
  return {"EUngueltigeDatenException", "Der Parameter " + foundation::IntToStr(number) + " fehlt."};
}

}  // namespace kx::rpc_server::refusal
