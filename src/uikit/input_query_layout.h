#pragma once
// Where the framed input dialog puts its prompts, fields and buttons. Everything is measured in
// dialog units taken from the average letter of the dialog font, so the dialog grows with the
// font as the platform's own input dialogs do.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "uikit/rect.h"
#include "uikit/text_metrics.h"

namespace kx::uikit {

// Tahoma, 11 pixels high.
TextFont StandardDialogFont();

// number * numerator / denominator in 64 bits, rounded to the nearest with halves away from zero;
// -1 for a zero denominator, as the platform's multiply-divide answers.
int MultiplyDivide(int number, int numerator, int denominator);

struct DialogUnits {
  int cx = 0;  // the average width of the 52 letters, truncated
  int cy = 0;  // their height

  friend bool operator==(const DialogUnits&, const DialogUnits&) = default;
};
DialogUnits MeasureDialogUnits(const TextMetrics& metrics, const TextFont& font);

// Parallel arrays as the caller keeps them; field i uses entry i of each.
struct InputQueryFields {
  std::vector<std::string> prompts;
  std::vector<std::string> values;
  std::vector<int> max_lengths;
  std::vector<bool> passwords;
};

struct InputQueryFieldLayout {
  Rect label;  // sized to its one-line prompt
  int edit_left = 0;
  int edit_top = 0;
  int edit_width = 0;  // the height is the platform's default for a text field

  friend bool operator==(const InputQueryFieldLayout&, const InputQueryFieldLayout&) = default;
};

struct InputQueryLayout {
  int client_width = 0;
  int client_height = 0;
  std::vector<InputQueryFieldLayout> fields;
  Rect ok;      // default button
  Rect cancel;  // cancel button, ending where the fields end
};

// More fields than this make no dialog that fits a screen; such a call is refused like a short
// array.
inline constexpr int kMaxInputQueryLastIndex = 31;

// Lays out fields 0..last_index; none when last_index is negative or too large, or when an array
// holds fewer than last_index + 1 entries.
std::optional<InputQueryLayout> LayOutInputQuery(int last_index, const InputQueryFields& fields,
                                                 const TextMetrics& metrics);

}  // namespace kx::uikit
