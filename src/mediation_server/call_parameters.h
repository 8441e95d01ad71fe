#pragma once
// Reading the numbered parameters of a call. A parameter that is missing where the operation
// needs it, or that does not read as what it should be, refuses the call with the service's
// "bad data" answer instead of failing inside the operation.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/int_string_map.h"
#include "foundation/parse_errors.h"
#include "mediation_server/refusals.h"

namespace kx::mediation_server {

inline constexpr std::size_t kMaxTextParameter = 256 * 1024;
inline constexpr std::size_t kMaxShortText = 1024;  // names, passwords, tickets

// The results of an operation in the order given (the order the client reads them).
foundation::TIntStringMap MakeResults(
    std::initializer_list<std::pair<std::int32_t, std::string>> results);

// The decimal value of a parameter the call must carry.
std::int32_t IntParameter(const foundation::TIntStringMap& params, std::int32_t number);

// The decimal value, or `absent` when the parameter is missing or empty.
std::int32_t IntParameterOr(const foundation::TIntStringMap& params, std::int32_t number,
                            std::int32_t absent);

// A text parameter; missing is empty. Longer than max_size refuses the call.
std::string TextParameter(const foundation::TIntStringMap& params, std::int32_t number,
                          std::size_t max_size = kMaxTextParameter);

// Reads a data object with T::CreateFromString; `what` names it in the refusal.
template <class T>
T ParseObject(std::string_view text, std::string_view what) {
  try {
    return *T::CreateFromString(text);
  } catch (const foundation::EParseException&) {
  } catch (const foundation::EConvertError&) {
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
  throw refusal::BadData(what);
}

// The data object in a parameter the call must carry.
template <class T>
T ObjectParameter(const foundation::TIntStringMap& params, std::int32_t number,
                  std::string_view what) {
  if (!params.Contains(number)) throw refusal::MissingParameter(number);
  return ParseObject<T>(TextParameter(params, number), what);
}

}  // namespace kx::mediation_server
