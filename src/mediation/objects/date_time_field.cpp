#include "mediation/objects/date_time_field.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "foundation/int_text.h"
#include "foundation/parse_errors.h"
#include "mediation/rpc/call_texts.h"
#include "platform/date_time.h"

namespace kx::mediation {
namespace {

constexpr int kWrittenFractionDigits = 10;
constexpr std::int64_t kWrittenFractionScale = 10'000'000'000;
constexpr std::size_t kMaxIntegerDigits = 7;    // 2958465 is 9999-12-31
constexpr std::size_t kMaxFractionDigits = 17;  // what fits an int64 with room to spare

bool IsDateTime(double value) { return platform::DecodeDateTime(value).has_value(); }

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::int64_t DigitsValue(std::string_view digits) {
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// "-"whole"."digits with `digits` fraction digits taken from `fraction`, trailing zeros dropped; a
// fraction of 10^digits carries into the whole days.
std::string FieldText(bool negative, std::int64_t whole, std::int64_t fraction, int digits) {
  std::int64_t scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;
  if (fraction >= scale) {
    ++whole;
    fraction = 0;
  }
  std::string text;
  if (negative && (whole != 0 || fraction != 0)) text += '-';
  text += foundation::IntToStr(whole);
  if (fraction != 0) {
    std::string fraction_digits = foundation::IntToStr(fraction);
    fraction_digits.insert(0, static_cast<std::size_t>(digits) - fraction_digits.size(), '0');
    fraction_digits.erase(fraction_digits.find_last_not_of('0') + 1);
    text += '.';
    text += fraction_digits;
  }
  return text;
}

[[noreturn]] void NotADateTime(std::string_view text) {
  throw foundation::EConvertError(texts::NotADateTime(text.substr(0, 40)));
}

}  // namespace

std::string DateTimeFieldText(double date_time) {
  if (!IsDateTime(date_time)) throw std::invalid_argument("DateTimeFieldText: not a date-time");
  const double magnitude = std::fabs(date_time);
  const double whole = std::floor(magnitude);
  const double fraction = magnitude - whole;  // exact in binary floating point
  const bool negative = date_time < 0;

  // The shortest text of up to ten fraction digits that reads back as this very value, so that
  // reading and writing again gives the same text.
  std::int64_t scale = 1;
  for (int digits = 0; digits <= kWrittenFractionDigits; ++digits, scale *= 10) {
    const std::int64_t rounded = std::llround(fraction * static_cast<double>(scale));
    const std::string text = FieldText(negative, static_cast<std::int64_t>(whole), rounded, digits);
    try {
      if (DateTimeFieldValue(text) == date_time) return text;
    } catch (const foundation::EConvertError&) {
      // Rounded up past the last day; a text with more digits may still fit.
    }
  }
  // Ten digits do not hold the value exactly: cut it (never round up past the range).
  const auto cut =
      std::min(static_cast<std::int64_t>(fraction * static_cast<double>(kWrittenFractionScale)),
               kWrittenFractionScale - 1);
  return FieldText(negative, static_cast<std::int64_t>(whole), cut, kWrittenFractionDigits);
}

double DateTimeFieldValue(std::string_view text) {
  std::string_view rest = text;
  const bool negative = !rest.empty() && rest.front() == '-';
  if (negative) rest.remove_prefix(1);
  const std::size_t dot = rest.find('.');
  const std::string_view whole = rest.substr(0, dot);
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  if (whole.empty() || whole.size() > kMaxIntegerDigits || !AllDigits(whole)) NotADateTime(text);
  if (dot != std::string_view::npos &&
      (fraction.empty() || fraction.size() > kMaxFractionDigits || !AllDigits(fraction))) {
    NotADateTime(text);
  }
  double value = static_cast<double>(DigitsValue(whole));
  if (!fraction.empty()) {
    value += static_cast<double>(DigitsValue(fraction)) /
             std::pow(10.0, static_cast<double>(fraction.size()));
  }
  if (negative) value = -value;
  if (!IsDateTime(value)) NotADateTime(text);
  return value;
}

}  // namespace kx::mediation
