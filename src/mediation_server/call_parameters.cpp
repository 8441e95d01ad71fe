/*
 * Reads typed values out of a call's numbered parameters and builds its result map; each failure
 * is thrown as a refusal from refusals.h rather than returned.
 */
#include "mediation_server/call_parameters.h"

#include "foundation/int_text.h"

namespace kx::mediation_server {

foundation::TIntStringMap MakeResults(
    std::initializer_list<std::pair<std::int32_t, std::string>> results) {
  foundation::TIntStringMap map;
  for (const auto& [number, text] : results) map.Put(number, text);
  return map;
}

std::int32_t IntParameter(const foundation::TIntStringMap& params, std::int32_t number) {
  if (!params.Contains(number)) throw refusal::MissingParameter(number);
  const auto value = foundation::TryStrToInt(params.Lookup(number));
  if (!value) throw refusal::BadData("Parameter " + foundation::IntToStr(number));
  return *value;
}

std::int32_t IntParameterOr(const foundation::TIntStringMap& params, std::int32_t number,
                            std::int32_t absent) {
  // Lookup gives empty text for a missing number, so missing and empty both count as absent; a
  // present non-numeric value still refuses the call.
  if (params.Lookup(number).empty()) return absent;
  return IntParameter(params, number);
}

std::string TextParameter(const foundation::TIntStringMap& params, std::int32_t number,
                          std::size_t max_size) {
  std::string text = params.Lookup(number);
  // The limit counts bytes of the stored text.
  if (text.size() > max_size) {
    throw refusal::BadData("Parameter " + foundation::IntToStr(number) + " ist zu lang");
  }
  return text;
}

}  // namespace kx::mediation_server
