/*
 * Converts a start option to and from its ":"-separated text. The writer and the reader walk the
 * seven fields in the same order.
 */
#include "mediation/objects/start_option.h"

#include "foundation/quoting.h"
#include "foundation/s_fields.h"

namespace kx::mediation {

std::string TStartOption::SaveToString() const {
  return foundation::SFieldWriter(foundation::kColon)
      .Text(kind)
      .Text(second_text)
      .Text(caption)
      .Text(target)
      .Bool(first_flag)
      .Bool(focus)
      .Text(value)
      .Finish();
}

std::unique_ptr<TStartOption> TStartOption::CreateFromString(std::string_view text) {
  foundation::SFieldReader in(text, foundation::kColon);
  auto option = std::make_unique<TStartOption>();
  // The reads must stay in the write order above; a field moved on one side only shifts every
  // later value into the wrong member.
  option->kind = in.Text();
  option->second_text = in.Text();
  option->caption = in.Text();
  option->target = in.Text();
  option->first_flag = in.Bool();
  option->focus = in.Bool();
  option->value = in.Text();
  in.Finish();
  return option;
}

std::unique_ptr<foundation::TSObject> TStartOption::Clone() const {
  return std::make_unique<TStartOption>(*this);
}

}  // namespace kx::mediation
