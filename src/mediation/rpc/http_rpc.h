#pragma once
// One remote call: a command number with numbered text parameters, and the numbered text
// results its answer brought.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/int_string_map.h"

namespace kx::mediation {

class THttpRpc {
 public:
  explicit THttpRpc(std::int32_t command) : command_(command) {}

  std::int32_t command() const { return command_; }
  void set_command(std::int32_t command) { command_ = command; }

  void SetParameter(std::int32_t number, std::string text) { parameters_.Put(number, std::move(text)); }
  // The result's text, or "" when the answer did not hold it.
  std::string Result(std::int32_t number) const { return results_.Lookup(number); }

  const foundation::TIntStringMap& parameters() const { return parameters_; }
  const foundation::TIntStringMap& results() const { return results_; }
  foundation::TIntStringMap& results() { return results_; }

 private:
  std::int32_t command_;
  foundation::TIntStringMap parameters_;
  foundation::TIntStringMap results_;
};

}  // namespace kx::mediation
