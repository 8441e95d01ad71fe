#pragma once
// The header lines one request sends, from the caller's lines and accept types. Private to the
// http module.
//
// The caller's lines come first, in order; empty lines are skipped. Then, for fields the caller
// did not name (compared without regard to case): "Accept: " with the accept types joined by
// ", " (empty ones skipped, at most 100, none when there are none), "Cache-Control: no-cache",
// "Pragma: no-cache", and the empty "Content-Type:" and "Expect:" lines that tell libcurl to
// send none of its own.
//
// A caller's line or accept type holding CR, LF or a zero byte could smuggle a header or a
// second request into the stream, and a line without ":" is no header: either gives
// std::nullopt, and the request fails before anything is sent.

#include <optional>
#include <string>
#include <vector>

namespace kx::http {

std::optional<std::vector<std::string>> CompleteRequestHeaders(
    const std::vector<std::string>& headers, const std::vector<std::string>& accept_types);

}  // namespace kx::http
