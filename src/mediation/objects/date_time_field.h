#pragma once
// The text form of a date-time value (platform/date_time.h: days since 1899-12-30 with the time
// of day as the fraction) inside the mediation data objects.
//
// Written as the integer part in decimal and, when there is a fraction, "." and at most ten
// fraction digits without trailing zeros: 45000.5 is "45000.5", 45000 is "45000", -1.25 is
// "-1.25". The writer takes the shortest such text that reads back as exactly the same value;
// when ten digits cannot hold the value (about 9 microseconds resolve), it cuts after the tenth.
// So a text read and written again stays the same. The text is built digit by digit here, so
// neither the C locale nor the user's locale can change it.

#include <string>
#include <string_view>

namespace kx::mediation {

// Throws std::invalid_argument for a value that is not a date-time of the years 1 to 9999.
std::string DateTimeFieldText(double date_time);

// Accepts an optional "-", one to seven digits and optionally "." with one to seventeen digits,
// naming a date-time of the years 1 to 9999. Anything else (blanks, ",", exponents, empty text)
// throws foundation::EConvertError.
double DateTimeFieldValue(std::string_view text);

}  // namespace kx::mediation
