/*
 * Computes the input dialog's geometry from the measured dialog font. MeasureDialogUnits gives the
 * unit sizes, and LayOutInputQuery converts fixed dialog-unit positions to pixels with
 * MultiplyDivide, one row of 27 vertical units per field.
 */
#include "uikit/input_query_layout.h"

namespace kx::uikit {

TextFont StandardDialogFont() { return TextFont{"Tahoma", 8}; }

int MultiplyDivide(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  const std::int64_t magnitude = product < 0 ? -product : product;
  const std::int64_t divisor = denominator < 0 ? -static_cast<std::int64_t>(denominator)
                                               : static_cast<std::int64_t>(denominator);
  // Rounds the magnitude, then restores the sign, so halves go away from zero: 5 * 1 / 2 gives 3,
  // and -5 * 1 / 2 gives -3.
  const std::int64_t rounded = (magnitude + divisor / 2) / divisor;
  return static_cast<int>(negative ? -rounded : rounded);
}

DialogUnits MeasureDialogUnits(const TextMetrics& metrics, const TextFont& font) {
  const TextExtent extent =
      metrics.Measure("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", font);
  // 52 letters measuring 312 pixels wide give cx 6.
  return DialogUnits{extent.width / 52, extent.height};
}

std::optional<InputQueryLayout> LayOutInputQuery(int last_index, const InputQueryFields& fields,
                                                 const TextMetrics& metrics) {
  if (last_index < 0 || last_index > kMaxInputQueryLastIndex) return std::nullopt;
  const auto count = static_cast<std::size_t>(last_index) + 1;
  if (fields.prompts.size() < count || fields.values.size() < count ||
      fields.max_lengths.size() < count || fields.passwords.size() < count) {
    return std::nullopt;
  }

  const TextFont font = StandardDialogFont();
  const DialogUnits units = MeasureDialogUnits(metrics, font);
  // A horizontal unit is a quarter of cx and a vertical one an eighth of cy.
  const auto across = [&](int n) { return MultiplyDivide(n, units.cx, 4); };
  const auto down = [&](int n) { return MultiplyDivide(n, units.cy, 8); };

  InputQueryLayout layout;
  layout.client_width = across(220);
  layout.client_height = down(27 * last_index + 63);

  const int left = across(8);
  const int field_width = across(204);
  for (int i = 0; i <= last_index; ++i) {
    const TextExtent prompt = metrics.Measure(fields.prompts[static_cast<std::size_t>(i)], font);
    const int label_top = down(27 * i + 8);
    layout.fields.push_back({Rect{left, label_top, left + prompt.width, label_top + prompt.height},
                             left, down(27 * i + 19), field_width});
  }

  // With cx 6, cy 13 and one field: left is 12, fields are 306 wide, and buttons are 75 wide at
  // top 67 (533/8 rounded). Cancel spans 243 to 318 and OK spans 158 to 233; the 10-pixel gap
  // between them is not scaled.
  const int button_top = down(27 * last_index + 41);
  const int button_width = across(50);
  const int button_bottom = button_top + down(14);
  const int cancel_right = left + field_width;
  layout.cancel = Rect{cancel_right - button_width, button_top, cancel_right, button_bottom};
  const int ok_right = layout.cancel.left - 10;
  layout.ok = Rect{ok_right - button_width, button_top, ok_right, button_bottom};
  return layout;
}

}  // namespace kx::uikit
