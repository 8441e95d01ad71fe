#pragma once
// Reading environment variables through a function object, so that code which depends on the
// environment (the log folder, %NAME% expansion) can be tested without changing the process's own.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kx::log {

// The value of a variable, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process's environment (getenv). Like getenv, not safe against a concurrent setenv.
std::optional<std::string> ProcessEnvironment(std::string_view name);

}  // namespace kx::log
