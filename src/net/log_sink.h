#pragma once
// Where the network layer writes its log lines ("junk from: ", "Code_Test from:", ...). The
// program passes a function that hands the line to the log writer; tests collect the lines.
// Called on the loop thread only.

#include <functional>
#include <string_view>

namespace kx::net {

using LogSink = std::function<void(std::string_view line)>;

}  // namespace kx::net
