#pragma once
// TStartOption: one start option the server offers at sign-in; the start screen turns it into an
// entry.
//
// Text form, fields separated by ":" (texts quoted for ":"):
//   kind code; second text; caption; target (a document or web address opened for link entries);
//   first flag (0/1, default 1); focus flag (0/1, default 0: the entry takes the focus); value
//   (a profile name or a planned session number).
// The start screen uses neither the second text nor the first flag; both are carried.
//
// Value type; not shared between threads.

#include <memory>
#include <string>
#include <string_view>

#include "foundation/s_object.h"

namespace kx::mediation {

class TStartOption final : public foundation::TSObject {
 public:
  std::string kind;
  std::string second_text;
  std::string caption;
  std::string target;
  bool first_flag = true;
  bool focus = false;
  std::string value;

  std::string SaveToString() const override;
  // Throws EParseException or EConvertError for a malformed text. A flag is true for any
  // number but 0.
  static std::unique_ptr<TStartOption> CreateFromString(std::string_view text);
  std::unique_ptr<foundation::TSObject> Clone() const override;
  std::string DisplayText() const override { return caption; }
};

}  // namespace kx::mediation
